#include "tools/stats/simulate.hpp"

#include "machines/catalogue.hpp"
#include "engine/reelMachine.hpp"
#include "engine/standalone_host.hpp"

#include "platform/headless/headless_platform.hpp"

#include <cmath>
#include <stdexcept>

namespace stats {

namespace {
// Enough credits that the out-of-credits gate never opens.
constexpr int64_t kBankroll = int64_t{1} << 50;
constexpr int kMaxFramesPerSpin = 100000;
} // namespace

Simulator::Simulator(const std::string& machine, uint64_t seed, const std::filesystem::path& assetDir)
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
    // The bet ladder stays at its entry rung, so the bet taken is betMoney.
    int frames = 0;
    while (m.phase() == Phase::Spinning && frames < kMaxFramesPerSpin) {
        platform_->frames(1);
        ++frames;
    }
    int64_t win = m.winMoney;
    auto line = m.definition().payTable.evaluate(engine::ReelLine{{m.numOne, m.numTwo, m.numThree}});
    const auto& prize = m.definition().storedPrize;
    bool flat = prize && line.rule == prize->rule && win > 0;
    for (double v : {m.numOne, m.numTwo, m.numThree}) {
        if (!engine::onHalfGrid(v)) ++totals_.offGrid;
    }
    // Each reel as it rests: a reel showing a symbol is read as that symbol; a
    // gap keeps its stop position, on the strip.
    const auto& g = m.definition().geometry;
    for (int k = 1; k <= 3; ++k) {
        double p = std::fmod((g.anchor - m.reelStrip(k)->y()) / g.cellHeight, double(g.maxSegments));
        if (p < 0) p += g.maxSegments;
        p = std::round(2.0 * p) / 2.0;
        if (p >= g.maxSegments) p -= g.maxSegments;
        double v = m.reelValue(k);
        if (engine::isWhole(p)) {
            auto symbol = m.definition().stripMaps[static_cast<size_t>(k - 1)].symbolAt(p);
            if (m.definition().stripMapMoment != engine::StripMapMoment::Never && symbol && v != *symbol) {
                ++totals_.symbolReadAsNone;
            }
        } else if (!(v >= 0 && v < g.maxSegments)) {
            ++totals_.offStrip;
        }
    }
    bool suspense = m.thirdSpin;
    const auto& def = m.definition();
    if (def.forcedStops && def.forcedStops->roll == engine::ForcedStops::Roll::PerSpin && !m.winSomething) {
        ++totals_.forcedSpins;
        for (int k : def.forcedStops->reels) {
            ++totals_.forcedReels;
            if (!engine::isWhole(m.stopPosition(k))) ++totals_.forcedHalfStops;
        }
    }
    while (m.phase() != Phase::Idle && frames < kMaxFramesPerSpin) {
        if (m.phase() == Phase::CountingUp) m.stopCount();
        platform_->frames(1);
        ++frames;
    }
    // The empty count-up of a losing spin ends on the next frame.
    platform_->frames(1);
    ++frames;

    for (int k = 1; k <= 3; ++k) {
        if (restingPosition(k) != m.stopPosition(k)) ++totals_.misread;
    }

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

double Simulator::restingPosition(int k) const
{
    // A settled strip rests at anchor - p * cell height, modulo the strip length;
    // counted in hundredths of a unit so the place itself carries no noise.
    const auto& g = machine_->definition().geometry;
    const int64_t cell = std::llround(g.cellHeight * 100.0);
    const int64_t length = cell * g.maxSegments;
    int64_t r = std::llround(g.anchor * 100.0) - std::llround(machine_->reelStrip(k)->y() * 100.0);
    r %= length;
    if (r < 0) r += length;
    // In half cells when it is on the half grid; else a value no stop equals.
    if ((2 * r) % cell != 0) return -1.0;
    return static_cast<double>(2 * r / cell) / 2.0;
}

int64_t Simulator::bet() const { return machine_->betMoney; }

bool Simulator::chooseBet(int64_t bet)
{
    for (int i = 0; i < 16 && machine_->betMoney != bet; ++i) machine_->changeTheBet("betPlus");
    return machine_->betMoney == bet;
}

void Simulator::run(int64_t spins)
{
    for (int64_t i = 0; i < spins; ++i) spinOnce();
}

} // namespace stats

namespace stats {

int64_t Simulator::entryBet() const { return machine_->betMoney; }

} // namespace stats
