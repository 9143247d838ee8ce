#include "tools/stats/simulate.hpp"

#include "machines/catalogue.hpp"
#include "engine/reelMachine.hpp"
#include "engine/standalone_host.hpp"

#include "platform/headless/headless_platform.hpp"

#include <stdexcept>
#include <string>

namespace stats {

namespace {
// Enough credits that the out-of-credits gate never opens.
constexpr int64_t kBankroll = int64_t{1} << 50;
constexpr int kMaxFramesPerSpin = 100000;
} // namespace

Simulator::Simulator(const std::string& machine, uint64_t seed, const std::filesystem::path& assetDir, int64_t bet)
{
    platform::HeadlessPlatform::Options o;
    o.assetDir = assetDir;
    o.seed = seed;
    platform_ = std::make_unique<platform::HeadlessPlatform>(o);
    platform_->log().setEcho(false);
    auto host = std::make_unique<engine::standaloneHost>();
    host->recordCalls = false;
    host->profile.set("score", platform::StoreValue::number(static_cast<double>(kBankroll)));
    host->profile.set("levelNumber", platform::StoreValue::number(1));
    host->profile.set("diamond", platform::StoreValue::number(0));
    host_ = host.get();
    machine_ = machines::makeMachine(machine, platform_->runtime(), std::move(host));
    if (!machine_) throw std::runtime_error("no machine called " + machine);
    // The screen is never placed: it is entered by hand and plays off stage.
    machine_->meOnStageNow();
    for (int taps = 0; bet > 0 && machine_->betMoney != bet && taps < 20; ++taps) machine_->changeTheBet("betPlus");
    if (bet > 0 && machine_->betMoney != bet) {
        throw std::runtime_error("Bet Plus does not reach a bet of " + std::to_string(bet) + " on " + machine);
    }
}

Simulator::~Simulator()
{
    machine_.reset();
    platform_.reset();
}

void Simulator::spinOnce()
{
    using Phase = engine::reelMachine::Phase;
    auto& m = *machine_;
    host_->balance = kBankroll;
    int64_t before = host_->balance;
    m.spin();
    // The bet stays where it was set, so the bet taken is betMoney.
    int frames = 0;
    while (m.phase() == Phase::Spinning && frames < kMaxFramesPerSpin) {
        platform_->frames(1);
        ++frames;
    }
    int64_t win = m.winMoney;
    auto line = m.definition().payTable.evaluate(engine::ReelLine{{m.numOne, m.numTwo, m.numThree}});
    bool flat = !line.rule.empty() && !line.pays() && win > 0;
    for (double v : {m.numOne, m.numTwo, m.numThree}) {
        if (!engine::onHalfGrid(v)) ++totals_.offGrid;
    }
    bool suspense = m.thirdSpin;
    while (m.phase() != Phase::Idle && frames < kMaxFramesPerSpin) {
        if (m.phase() == Phase::CountingUp) m.stopCount();
        platform_->frames(1);
        ++frames;
    }
    // The empty count-up of a losing spin ends on the next frame.
    platform_->frames(1);
    ++frames;

    // A feature may pay the spin again after its count-up: the whole cycle's pay
    // is what reached the balance.
    int64_t paid = host_->balance - before + m.betMoney;
    ++totals_.spins;
    totals_.totalBet += m.betMoney;
    totals_.totalPaid += paid;
    totals_.hits += paid > 0;
    if (flat) {
        ++totals_.flatHits;
        totals_.flatPaid += win;
    }
    totals_.suspense += suspense;
    totals_.frames += frames;
}

int64_t Simulator::bet() const { return machine_->betMoney; }

void Simulator::run(int64_t spins)
{
    for (int64_t i = 0; i < spins; ++i) spinOnce();
}

} // namespace stats

namespace stats {


} // namespace stats
