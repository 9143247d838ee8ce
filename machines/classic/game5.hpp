#pragma once
// game5: three reels, one line, twelve-cell strips. Its 4 is a wild that
// stands in without multiplying; three 0s pay the progressive jackpot as a
// flat amount at any bet. The jackpot grows while the screen is shown (see
// progressive_jackpot.hpp). Opens from level 80.
#include "engine/reelMachine.hpp"
#include "machines/classic/progressive_jackpot.hpp"

#include <memory>
#include <string>

namespace platform {
class Timer;
}

namespace classic {

class game5 : public engine::reelMachine {
public:
    game5(platform::Runtime& rt, std::unique_ptr<engine::machineHost> host);
    ~game5() override;
    static engine::machineDefinition definition();
    static bool suspenseTrigger(double a, double b);
    // Three 0s match the rule named kJackpotRule, which pays no multiple of the bet.
    static engine::PayTable payTable();
    static constexpr const char* kJackpotRule = "jackpot";

    void meOnStageNow() override;
    void meNotOnStageNow() override;
    // game5's own credit formatter: groups of three built by division, each step
    // written as a debug line; the text is the same as the shell's.
    void setText(platform::TextField& field, int64_t amount) override;
    static std::string creditText(int64_t amount);

    // The jackpot's tick handler: 0.01 more, stored, flushed and shown.
    void incrementProgressive();
    const platform::Timer& progressiveTimer() const { return *progressiveTimer_; }
    const char* kindName() const override { return "game5"; }

private:
    std::shared_ptr<platform::Timer> progressiveTimer_;
    platform::TextField* progressiveText_ = nullptr; // found once: the jackpot ticks 14 times a second
};

} // namespace classic
