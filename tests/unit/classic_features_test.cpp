// game5's progressive jackpot and game19's crazy re-spin, on box-art screens
// run headless with a stand-alone host; reel outcomes are forced through the
// scripted random source.
#include "engine_fixture.hpp"

#include "machines/classic/game19.hpp"
#include "machines/classic/game5.hpp"
#include "machines/classic/progressive_jackpot.hpp"

#include "platform/timer.hpp"

#include <limits>
#include <sstream>

namespace {

using classic::ProgressiveJackpot;
using platform::StoreValue;

// ------------------------------------------------------------ the jackpot alone

TEST(ProgressiveJackpot, UnusableStoredValueStartsFromTheBase)
{
    const std::optional<StoreValue> stored[] = {std::nullopt,
                                                StoreValue::text("lots"),
                                                StoreValue::number(-5.0),
                                                StoreValue::number(std::numeric_limits<double>::quiet_NaN()),
                                                StoreValue::number(std::numeric_limits<double>::infinity())};
    for (const auto& v : stored) {
        engine::MemoryStore profile;
        if (v) profile.set("progressive", *v);
        ProgressiveJackpot jackpot(profile);
        EXPECT_FALSE(jackpot.enter());
        EXPECT_EQ(profile.get("progressive").asNumber(), 10'000'000.0);
        EXPECT_EQ(profile.flushes, 1);
    }
    engine::MemoryStore profile;
    profile.set("progressive", StoreValue::number(12'345'678.9));
    EXPECT_TRUE(ProgressiveJackpot(profile).enter());
    EXPECT_EQ(profile.flushes, 0);
}

TEST(ProgressiveJackpot, HundredTicksAddExactlyOne)
{
    engine::MemoryStore profile;
    profile.set("progressive", StoreValue::number(10'000'000.0));
    ProgressiveJackpot jackpot(profile);
    for (int i = 0; i < 100; ++i) jackpot.tick();
    EXPECT_EQ(profile.get("progressive").asNumber(), 10'000'001.0);
    EXPECT_EQ(profile.flushes, 0); // a tick's write waits for the store's owner
    for (int i = 0; i < 7 * 100; ++i) jackpot.tick();
    EXPECT_EQ(jackpot.hundredths(), 1'000'000'000 + 800);
}

TEST(ProgressiveJackpot, PaysWholeCreditsAndResetsWithoutFlushing)
{
    struct Case {
        double stored;
        int64_t paid;
    };
    for (auto c : {Case{10'000'123.45, 10'000'123}, Case{10'000'123.50, 10'000'124}, Case{10'000'000.0, 10'000'000}}) {
        engine::MemoryStore profile;
        profile.set("progressive", StoreValue::number(c.stored));
        EXPECT_EQ(ProgressiveJackpot(profile).pay(), c.paid) << c.stored;
        EXPECT_EQ(profile.get("progressive").asNumber(), 10'000'000.0);
        // The reset waits for the save of the win, so both are flushed at once.
        EXPECT_EQ(profile.flushes, 0);
    }
    EXPECT_EQ(ProgressiveJackpot::plainText(1'234'567'890), "12345678.9");
    EXPECT_EQ(ProgressiveJackpot::plainText(1'000'000'001), "10000000.01");
    EXPECT_EQ(ProgressiveJackpot::plainText(1'000'000'000), "10000000");
}

// ------------------------------------------------------------ on the screen

// The engine's test screen under another machine's name, with a jackpot field.
const std::filesystem::path& classicAssetDir()
{
    static const enginetest::ScratchDir scratch{[] {
        const auto& base = enginetest::testAssetDir();
        auto d = std::filesystem::temp_directory_path() / ("classic-test-assets-" + std::to_string(::getpid()));
        std::filesystem::remove_all(d);
        std::filesystem::create_directories(d / "screens");
        std::filesystem::copy(base / "clips", d / "clips", std::filesystem::copy_options::recursive);
        std::filesystem::create_symlink(std::filesystem::path(QUENMARA_ASSET_DIR) / "sounds", d / "sounds");
        std::stringstream game1;
        game1 << std::ifstream(base / "screens" / "game1.json").rdbuf();
        for (const char* name : {"game5", "game19"}) {
            std::string s = game1.str();
            const std::string from = "\"name\":\"game1\"";
            s.replace(s.find(from), from.size(), std::string("\"name\":\"") + name + "\"");
            s.replace(s.rfind("]}"), 2,
                      R"(,{"name":"progressiveText","text":{"w":200,"h":30,"text":"0"},"x":140,"y":280}]})");
            std::ofstream(d / "screens" / (std::string(name) + ".json")) << s;
        }
        return d;
    }()};
    return scratch.path;
}

template <class M>
class ClassicTest : public enginetest::MachineTest<M> {
protected:
    std::filesystem::path assetDir() const override { return classicAssetDir(); }
    bool enabled(const std::string& name) { return this->child(name)->mouseEnabled(); }
    double stored(const std::string& key) { return this->host->profile.get(key).asNumber(); }
};

using Game5Test = ClassicTest<classic::game5>;
using Game19Test = ClassicTest<classic::game19>;

constexpr int kFramesPerSecond = 60;

TEST_F(Game5Test, JackpotGrowsOnlyWhileShownAndSurvivesAVisit)
{
    EXPECT_EQ(stored("progressive"), 10'000'000.0);
    frames(5); // the first tick, 70 ms after entry
    EXPECT_EQ(stored("progressive"), 10'000'000.01);
    EXPECT_EQ(text("progressiveText"), "10,000,000.01");
    double before = stored("progressive");
    frames(7 * kFramesPerSecond);
    EXPECT_EQ(std::llround((stored("progressive") - before) * 100), 100);
    leave();
    double left = stored("progressive");
    frames(3 * kFramesPerSecond);
    EXPECT_EQ(stored("progressive"), left);
    EXPECT_FALSE(machine->progressiveTimer().running());

    // The next visit shows the stored value as it is, then counts on from it.
    visit();
    EXPECT_EQ(text("progressiveText"), ProgressiveJackpot::plainText(std::llround(left * 100)));
    frames(7 * kFramesPerSecond);
    EXPECT_EQ(std::llround((stored("progressive") - left) * 100), 100);
}

TEST_F(Game5Test, ThreeZerosPayTheJackpotThenItStartsAgain)
{
    host->profile.set("progressive", StoreValue::number(12'000'000.49));
    // Reels 1 and 2 on 0-0 run the suspense spin; its outcome puts reel 3 on 0 too
    // (draws: tint, third-reel sound, outcome onto reel 2).
    queueSpin({0, 0, 11}, {0.95, 0.1, 0.9});
    tap("spin_btn");
    int64_t jackpot = 0;
    for (int i = 0; i < 600 && jackpot == 0; ++i) {
        frames(1);
        if (machine->phase() == engine::reelMachine::Phase::CountingUp) jackpot = machine->winMoney;
    }
    ASSERT_EQ(machine->numThree, 0);
    // A tick or so ran during the spin before the evaluation paid the whole amount.
    EXPECT_GE(jackpot, 12'000'000);
    EXPECT_LE(jackpot, 12'000'006);
    // The reset and the win are in the profile together.
    EXPECT_EQ(stored("score"), double(15000 - 50 + jackpot));
    EXPECT_EQ(stored("progressive"), 10'000'000.0);
    frames(5);
    EXPECT_TRUE(text("progressiveText").rfind("10,000,000.0", 0) == 0) << text("progressiveText");
    machine->stopCount();
    frames(3);
    EXPECT_EQ(host->balance, 15000 - 50 + jackpot);
}

TEST_F(Game19Test, CrazyRespinPaysTheSameLineAgainWithControlsHeld)
{
    // 1-1-1 (positions 1, 1, 6) pays twice the bet with chance value 30; the draw 0 makes a re-spin due.
    queueSpin({1, 1, 6}, {0.0});
    tap("spin_btn");
    for (int i = 0; i < 300 && machine->phase() != engine::reelMachine::Phase::CountingUp; ++i) frames(1);
    ASSERT_EQ(machine->winMoney, 100);
    EXPECT_TRUE(machine->shouldShiver);
    EXPECT_EQ(plays("crazyPayout"), 1);
    int64_t spins = host->totalSpins();
    machine->stopCount();
    frames(2);
    EXPECT_EQ(host->balance, 15000 - 50 + 100);
    // The shiver runs: bet and lobby stay disabled, Spin only finishes count-ups, no double-up.
    EXPECT_EQ(plays("crazySound"), 1);
    EXPECT_FALSE(enabled("lobbyBtn"));
    EXPECT_FALSE(enabled("betPlus"));
    EXPECT_FALSE(enabled("betMax_btn"));
    EXPECT_FALSE(child("doubleBtn")->visible());
    tap("spin_btn");
    EXPECT_EQ(host->balance, 15000 - 50 + 100); // no bet taken
    hp->random().push(0.99); // the re-spin's draw: no further re-spin

    bool sawRespin = false;
    for (int i = 0; i < 8 * kFramesPerSecond && machine->winMoney == 0; ++i) {
        frames(1);
        sawRespin = sawRespin || machine->inRespin();
        if (machine->inRespin()) {
            EXPECT_FALSE(enabled("lobbyBtn"));
            EXPECT_FALSE(enabled("betMinus"));
        }
    }
    ASSERT_TRUE(sawRespin);
    EXPECT_EQ(plays("spinSoundCrazy"), 1);
    EXPECT_EQ(machine->winMoney, 100);
    EXPECT_EQ(machine->numOne, 1);
    EXPECT_EQ(machine->numTwo, 1);
    EXPECT_EQ(machine->numThree, 1);
    EXPECT_FALSE(machine->shouldShiver);
    machine->stopCount();
    frames(2);
    EXPECT_EQ(host->balance, 15000 - 50 + 200);
    EXPECT_EQ(host->totalSpins(), spins);
    EXPECT_TRUE(enabled("lobbyBtn"));
    EXPECT_TRUE(enabled("betPlus"));
    EXPECT_TRUE(child("doubleBtn")->visible());
    EXPECT_EQ(plays("crazySound"), 1);
}

TEST_F(Game19Test, RespinAfterASuspenseSpinStopsReelThreeWhereItWas)
{
    // 2-2 on reels 1 and 2 runs the suspense spin, whose outcome puts reel 3 on 2:
    // three 2s, 30 times the bet, chance value 20; the draw 0 makes a re-spin due.
    queueSpin({2, 2, 11}, {0.95, 0.1, 0.9, 0.0});
    tap("spin_btn");
    for (int i = 0; i < 600 && machine->phase() != engine::reelMachine::Phase::CountingUp; ++i) frames(1);
    ASSERT_TRUE(machine->thirdSpin);
    ASSERT_EQ(machine->winMoney, 1500);
    machine->stopCount();
    frames(2);
    ASSERT_TRUE(machine->shouldShiver);
    // Were the suspense outcome drawn again at the re-spin's reel 3, 0.5 would put it
    // half a cell below; here 0.5 is the re-spin's own draw (no further re-spin).
    hp->random().push(0.5);
    for (int i = 0; i < 8 * kFramesPerSecond && machine->winMoney == 0; ++i) frames(1);
    EXPECT_EQ(machine->winMoney, 1500);
    EXPECT_EQ(machine->numThree, 2);
    EXPECT_FALSE(machine->shouldShiver);
    EXPECT_EQ(hp->random().pending(), 0u);
}

TEST_F(Game19Test, ThreeZerosNeverArmTheRespin)
{
    // Reels 1 and 2 on 0-0 run the suspense spin, whose outcome puts reel 3 on 0.
    queueSpin({0, 0, 11}, {0.95, 0.1, 0.9, 0.0});
    tap("spin_btn");
    for (int i = 0; i < 600 && machine->phase() != engine::reelMachine::Phase::CountingUp; ++i) frames(1);
    EXPECT_EQ(machine->winMoney, 300 * 50);
    EXPECT_FALSE(machine->crazyCanHappen);
    EXPECT_FALSE(machine->shouldShiver);
}

} // namespace
