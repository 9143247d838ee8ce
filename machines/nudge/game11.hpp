#pragma once
// game11: the twelve-stop nudge machine. Twelve-cell strips of 176 units, no
// snap; on 70 % of spins reels 1 and 2 are forced onto entries of its stop list;
// reels resting on a nudge half-stop are nudged after reel 3's settle; the 0
// doubles a win and the 9 pays alone. Wins pulse until the next spin; a losing
// spin starts no count-up. A small debug panel steps three readouts. Opens from
// level 60.
#include "engine/reelMachine.hpp"

#include <array>
#include <string>

namespace nudge {

class game11 : public engine::reelMachine {
public:
    game11(platform::Runtime& rt, std::unique_ptr<engine::machineHost> host);
    static engine::machineDefinition definition();
    static engine::StripMap stripMap();
    static engine::PayTable payTable();
    // On reels 1 and 2 after the strip map (9 and gaps count as no symbol): the
    // same symbol other than 3, or a 0 beside any symbol.
    static bool suspenseTrigger(double a, double b);
    static engine::TintTable tints();
    // The forced stops' list (whole entries; the half-stop form is entry - 0.5).
    static constexpr std::array<double, 6> kStopList{1, 5, 6, 7, 9, 10};
    // The `dummy` readout of the mapped values: "N1:a   N2:b   N3:c".
    static std::string dummyText(double a, double b, double c);
    const char* kindName() const override { return "game11"; }

    void meOnStageNow() override;
    // The debug panel's steppers: the tapped button's readout gains or loses 0.5.
    void changeNumber(const std::string& buttonName);

protected:
    // After the evaluation: the mapped values in `dummy`.
    void evaluated() override;
};

} // namespace nudge
