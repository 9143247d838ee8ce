// A visit to game1: what entry sets up, the back key, leaving while the reels
// turn or the count-up runs, and the controls through the coin flight of a
// reward, also one that arrives while the reels turn.
#include "tests/unit/engine_fixture.hpp"

#include "platform/store.hpp"

namespace {

using enginetest::EngineTest;
using Phase = engine::reelMachine::Phase;

bool called(const engine::standaloneHost& h, const std::string& line)
{
    return std::find(h.calls.begin(), h.calls.end(), line) != h.calls.end();
}

TEST_F(EngineTest, EntrySetsTheScreenUp)
{
    EXPECT_EQ(text("totalCredits"), "15,000");
    EXPECT_EQ(text("bet"), "50");
    EXPECT_EQ(text("levelNumberDisplay"), "LEVEL 1");
    EXPECT_EQ(machine->diamondRequired, 50);
    EXPECT_TRUE(called(*host, "test1"));
    // No frame has run since entry: the lights stand on their start frames.
    const int lightFrames[] = {35, 15, 17, 2, 20};
    for (int i = 0; i < 5; ++i) {
        auto* light = clip("light" + std::to_string(i + 1));
        EXPECT_EQ(light->currentFrame(), lightFrames[i]);
        EXPECT_TRUE(light->isPlaying());
        EXPECT_FALSE(light->mouseEnabled());
        EXPECT_FALSE(light->mouseChildren());
    }
    EXPECT_FALSE(child("doubleBtn")->visible());
    EXPECT_FALSE(child("lightBulb")->visible());
    for (int k = 1; k <= 3; ++k) {
        EXPECT_DOUBLE_EQ(child("animation" + std::to_string(k))->alpha(), 0.0);
        EXPECT_DOUBLE_EQ(child("blurStrip" + std::to_string(k))->alpha(), 0.0);
        EXPECT_FALSE(child("glaze" + std::to_string(k))->visible());
    }
    // Six reel windows, each 266 high on the sharp strip of its reel, blur ones too.
    for (int w = 1; w <= 6; ++w) {
        auto* window = dynamic_cast<platform::ReelWindow*>(child("reelWindow" + std::to_string(w)));
        ASSERT_NE(window, nullptr) << w;
        auto* sharp = child("strip" + std::to_string((w - 1) % 3 + 1));
        EXPECT_DOUBLE_EQ(window->rect().x, sharp->x());
        EXPECT_DOUBLE_EQ(window->rect().y, sharp->y());
        EXPECT_DOUBLE_EQ(window->rect().h, 266.0);
        EXPECT_DOUBLE_EQ(window->wrapLength(), 13 * 196.0);
    }
}

TEST_F(EngineTest, TheCommonRunAlignsABlurStripWithItsStrip)
{
    child("blurStrip1")->setY(1000.0);
    queueSpin({6, 3, 0});
    tap("spin_btn");
    frames(23); // the common run: three cells in 0.4 s
    EXPECT_DOUBLE_EQ(child("blurStrip1")->y(), child("strip1")->y());
    EXPECT_DOUBLE_EQ(child("strip1")->y(), 385.0 + 3 * 196.0);
    EXPECT_DOUBLE_EQ(child("blurStrip1")->alpha(), 1.0);
    EXPECT_DOUBLE_EQ(child("strip1")->alpha(), 0.0);
    // The windows stay where they were made; only the strips move.
    EXPECT_DOUBLE_EQ(dynamic_cast<platform::ReelWindow*>(child("reelWindow1"))->rect().y, 385.0);
}

struct ProfileCase {
    double diamond, level;
    double diamondAfter, levelAfter;
    int64_t requirement;
};

TEST_F(EngineTest, EntryMendsTheProfile)
{
    const ProfileCase cases[] = {
        {0.5, 1, 0, 1, 50}, {-3, 0, 0, 1, 50}, {12, 20, 12, 20, 900}, {3, 4, 3, 4, 200},
    };
    for (const auto& c : cases) {
        auto owned = std::make_unique<engine::standaloneHost>();
        owned->profile.set("score", platform::StoreValue::number(100));
        owned->profile.set("diamond", platform::StoreValue::number(c.diamond));
        owned->profile.set("levelNumber", platform::StoreValue::number(c.level));
        auto* h = owned.get();
        auto m = engine::reelMachine::make<engine::game1>(rt(), std::move(owned));
        rt().stage().addChild(m);
        EXPECT_DOUBLE_EQ(h->profile.get("diamond").asNumber(), c.diamondAfter) << c.diamond;
        EXPECT_DOUBLE_EQ(h->profile.get("levelNumber").asNumber(), c.levelAfter) << c.level;
        EXPECT_EQ(m->diamondRequired, c.requirement) << c.level;
        rt().stage().removeChild(m.get());
    }
}

TEST_F(EngineTest, KeysAskTheShellForTheLobby)
{
    platform::KeyEvent other;
    other.key = platform::Key::Other;
    rt().postKey(other);
    frames(1);
    EXPECT_FALSE(called(*host, "openLobby"));
    platform::KeyEvent back;
    back.key = platform::Key::Back;
    rt().postKey(back);
    frames(1);
    EXPECT_TRUE(called(*host, "openLobby"));
    tap("settingsBtn");
    EXPECT_TRUE(called(*host, "openSettingsPage"));
    tap("leaderBoardBtn");
    EXPECT_TRUE(called(*host, "showLeaderBoard"));
    tap("videoBtn");
    EXPECT_TRUE(called(*host, "displayIncentivizedAd 0 4999"));
}

TEST_F(EngineTest, ControlsFollowTheSpin)
{
    auto takes = [&](const char* name) { return child(name)->takesTaps(); };
    EXPECT_TRUE(takes("spin_btn"));
    EXPECT_TRUE(takes("lobbyBtn"));
    spinTo({6, 3, 0});
    for (const char* b : {"spin_btn", "betPlus", "betMinus", "betMax_btn", "lobbyBtn"}) EXPECT_FALSE(takes(b)) << b;
    // A tap on Spin while the reels turn takes no second bet.
    const int64_t spins = host->spins;
    const int64_t balance = host->balance;
    machine->spin();
    EXPECT_EQ(host->spins, spins);
    EXPECT_EQ(host->balance, balance);
    frames(kFramesToEvaluation - 1);
    EXPECT_TRUE(takes("spin_btn"));
    EXPECT_FALSE(takes("lobbyBtn"));
    finishSpin();
    for (const char* b : {"spin_btn", "betPlus", "betMinus", "betMax_btn", "lobbyBtn"}) EXPECT_TRUE(takes(b)) << b;
    EXPECT_TRUE(child("doubleBtn")->visible());
}

TEST_F(EngineTest, RewardCoinFliesThenCountsUp)
{
    machine->winMoney = 1000;
    machine->addOnEnterFrame();
    EXPECT_EQ(profileScore(), 16000); // decided: in the profile at once
    frames(1);
    auto* coin = child("coinOnStage");
    ASSERT_NE(coin, nullptr);
    EXPECT_EQ(machine->phase(), Phase::CoinFlight);
    EXPECT_FALSE(child("spin_btn")->takesTaps());
    EXPECT_FALSE(child("lobbyBtn")->takesTaps());
    // A second reward while the coin flies: no second coin; it joins the first, both are paid.
    machine->winMoney = 2000;
    machine->addOnEnterFrame();
    frames(58);
    EXPECT_EQ(machine->phase(), Phase::CoinFlight);
    frames(1);
    EXPECT_EQ(child("coinOnStage"), nullptr);
    EXPECT_EQ(machine->phase(), Phase::CountingUp);
    EXPECT_EQ(plays("winSound2"), 1);
    finishSpin();
    EXPECT_EQ(host->balance, 18000);
    EXPECT_EQ(profileScore(), 18000);
}

TEST_F(EngineTest, ARewardCountedWhileTheReelsTurnLeavesThemLocked)
{
    prepareFor({6, 3, 0});
    const int64_t balance = host->balance;
    queueSpin({6, 3, 0});
    tap("spin_btn");
    frames(5);
    machine->winMoney = 100; // a video's coins arriving mid-spin
    machine->addOnEnterFrame();
    // The coin lands after 1 s and its 100 credits count in 20 steps of 5,
    // ending while the reels still turn.
    frames(82);
    ASSERT_EQ(host->balance, balance - 50 + 100);
    EXPECT_EQ(machine->phase(), Phase::Spinning);
    for (const char* b : {"spin_btn", "lobbyBtn", "betPlus"}) EXPECT_FALSE(child(b)->takesTaps()) << b;
    machine->spin();
    EXPECT_EQ(host->spins, 1);
    finishSpin();
    EXPECT_EQ(host->balance, balance - 50 + 100 + 500);
    EXPECT_EQ(profileScore(), host->balance);
}

TEST_F(EngineTest, ARewardStillCountingJoinsTheSpinsWin)
{
    prepareFor({6, 3, 0});
    const int64_t balance = host->balance;
    queueSpin({6, 3, 0});
    tap("spin_btn");
    frames(30);
    machine->winMoney = 1000; // counts in 100 steps of 10: still running at the evaluation
    machine->addOnEnterFrame();
    frames(kFramesToEvaluation);
    EXPECT_EQ(machine->winMoney, 1500);
    finishSpin();
    EXPECT_EQ(host->balance, balance - 50 + 1000 + 500);
}

TEST_F(EngineTest, LeftWhileTheReelsTurnTheWinIsPaidOffScreen)
{
    prepareFor({6, 3, 0});
    const int64_t balance = host->balance;
    queueSpin({6, 3, 0});
    tap("spin_btn");
    frames(30);
    std::weak_ptr<engine::game1> alive = machine;
    int sounds = static_cast<int>(hp->audio().plays().total());
    rt().stage().removeChild(machine.get());
    EXPECT_TRUE(called(*host, "remove2xTimer"));
    machine.reset(); // only what still runs holds it now
    ASSERT_FALSE(alive.expired());
    frames(kFramesToEvaluation);
    ASSERT_FALSE(alive.expired());
    for (int i = 0; i < 300 && !alive.expired(); ++i) frames(1);
    EXPECT_EQ(host->balance, balance - 50 + 500);
    EXPECT_EQ(profileScore(), balance - 50 + 500);
    // Gone quiet: no reel stop, win sound or end sound after leaving.
    EXPECT_EQ(static_cast<int>(hp->audio().plays().total()), sounds);
    // Its presentation does not run off screen: once the count-up is over nothing holds it.
    EXPECT_TRUE(alive.expired());
    // The back key no longer reaches it.
    EXPECT_EQ(rt().keyListenerCount(), 0u);
}

// Left during its count-up, a machine keeps the decided win in the profile
// (a kill in that second loses nothing) and counts it into the balance.
TEST_F(EngineTest, LeftDuringTheCountUpThePendingWinStaysInTheProfile)
{
    spinTo({6, 3, 0});
    frames(kFramesToEvaluation - 1);
    const int64_t balance = host->balance;
    EXPECT_EQ(profileScore(), balance + 500);
    rt().stage().removeChild(machine.get());
    EXPECT_EQ(profileScore(), balance + 500);
    EXPECT_EQ(host->inFlight, 500);
    EXPECT_EQ(host->balance, balance);
    frames(60);
    EXPECT_EQ(host->balance, balance + 500);
    EXPECT_EQ(host->inFlight, 0);
    EXPECT_EQ(profileScore(), balance + 500);
    EXPECT_TRUE(called(*host, "creditsPaidOffScreen"));
}

// Left while its reels turn, a machine stores the win when it is decided,
// not when its count-up ends.
TEST_F(EngineTest, LeftMidSpinTheWinReachesTheProfileWhenDecided)
{
    const int64_t balance = host->balance;
    spinTo({6, 3, 0});
    frames(30);
    rt().stage().removeChild(machine.get());
    const int64_t afterBet = profileScore();
    EXPECT_EQ(afterBet, host->balance);
    frames(kFramesToEvaluation - 30);
    EXPECT_EQ(profileScore(), afterBet + 500);
    EXPECT_EQ(host->balance, afterBet); // not counted yet
    frames(60);
    EXPECT_EQ(host->balance, afterBet + 500);
    EXPECT_EQ(profileScore(), afterBet + 500);
    EXPECT_LT(afterBet, balance);
}

} // namespace
