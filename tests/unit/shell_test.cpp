// The shell on the headless backend: the lobby's art matches what the code
// names, the splash cover, and the lobby's listeners.
#include "shell/Main.hpp"
#include "shell/lobby.hpp"
#include "machines/catalogue.hpp"
#include "engine/machine_host.hpp"
#include "engine/reelMachine.hpp"

#include "platform/assets.hpp"
#include "platform/headless/headless_platform.hpp"
#include "platform/runtime.hpp"
#include "platform/store.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace {

using platform::Clip;
using platform::DisplayObject;
using platform::TextField;

// Fixture that gives a test its own data folder and, once the test calls startGame, a running
// shell on the headless platform. Tests of static functions such as levelRequirement leave
// startGame out, so hp and game stay null there.
class ShellTest : public testing::Test {
protected:
    void SetUp() override
    {
        options.assetDir = QUENMARA_ASSET_DIR;
        // The process id keeps two runs of the test binary apart and the test name keeps tests
        // within one run apart, so saved credits or settings cannot leak from one into another.
        // RandomRangeCoversBothEnds in process 4711 gets
        // quenmara-shell-test-4711-RandomRangeCoversBothEnds.
        options.dataDir = std::filesystem::temp_directory_path() /
                          ("quenmara-shell-test-" + std::to_string(::getpid()) + "-" +
                           testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids are reused, so a folder left by a run that was cut short could otherwise
        // supply old saves to this test.
        std::filesystem::remove_all(options.dataDir);
    }
    void TearDown() override
    {
        // The shell was built on hp's runtime, so its reference goes first. The folder is deleted
        // last, so that anything written while the platform shuts down goes with it.
        game.reset();
        hp.reset();
        std::filesystem::remove_all(options.dataDir);
    }
    // Builds the platform, then the shell with default settings, registers the machines and puts
    // the shell on the stage. Tests change `options` before this call if they need to, and
    // register machines of their own after it.
    void startGame()
    {
        hp = std::make_unique<platform::HeadlessPlatform>(options);
        // Captured lines are what log().contains searches later; echo is off to keep the test
        // output readable.
        hp->log().setEcho(false);
        hp->log().setCapture(true);
        game = std::make_shared<shell::Main>(hp->runtime(), shell::GameSettings{});
        machines::registerMachines(*game);
        hp->runtime().stage().addChild(game);
    }
    // Looks at the shell's direct children and compares the library name, not the instance name. A
    // pop-up that was opened twice by mistake shows up here as 2.
    int countChildren(const std::string& libraryName) const
    {
        int n = 0;
        for (auto& c : game->children()) n += c->libraryName() == libraryName ? 1 : 0;
        return n;
    }

    platform::HeadlessPlatform::Options options;
    // Declared before `game` so that, even without TearDown, members are destroyed in reverse
    // order and the shell's reference goes before the platform.
    std::unique_ptr<platform::HeadlessPlatform> hp;
    std::shared_ptr<shell::Main> game;
};

// Every child the lobby code looks up exists, with the kind the code expects.
TEST_F(ShellTest, LobbyArtHasEveryChildTheCodeNames)
{
    startGame();
    auto& lobby = *game->lobbyPage;
    // Dotted names are paths through nested children. The typed find also checks the kind, so a
    // clip under a text field's name fails here as well as a missing child.
    for (const char* text : {"totalCredits", "totalTicket", "levelNumberDisplay", "dummy",
                             "iconHolder.gladiatorMachineBtn.progressiveDummy"}) {
        EXPECT_NE(lobby.find<TextField>(text), nullptr) << text;
    }
    for (const char* clip : {"levelBar", "levelBar.levelMask", "hourlyBonusMc", "iconHolder", "lobbyBg", "flare"}) {
        EXPECT_NE(lobby.find<Clip>(clip), nullptr) << clip;
    }
    // These are looked up without a kind, so the art may use any display object for them.
    for (const char* button : {"nextRoom", "previousRoom", "lobbyLeaderBoard", "highButton", "settingsBtn", "videoBtn"}) {
        EXPECT_NE(lobby.findChild(button), nullptr) << button;
    }
    // Ties the machine table to the lobby art: a row whose button or lock clip has no counterpart
    // in iconHolder fails here, with its name in the message. A lock clip has exactly two frames.
    for (const auto& row : machines::catalogue()) {
        EXPECT_NE(lobby.findChild("iconHolder." + std::string(row.button)), nullptr) << row.button;
        auto* lock = lobby.find<Clip>("iconHolder." + std::string(row.lockClip));
        ASSERT_NE(lock, nullptr) << row.lockClip;
        EXPECT_EQ(lock->totalFrames(), 2) << row.lockClip;
    }
    for (int i = 1; i <= 10; ++i) {
        auto* light = lobby.find<Clip>("iconHolder.light" + std::to_string(i));
        // ASSERT rather than EXPECT, because the next lines dereference the pointer.
        ASSERT_NE(light, nullptr) << i;
        EXPECT_TRUE(light->hasLabel("empty")) << i;
        EXPECT_GT(light->totalFrames(), 1) << i;
    }
    auto* bg = lobby.find<Clip>("lobbyBg");
    EXPECT_EQ(bg->totalFrames(), 2);
    // The hourly bonus: the countdown text on frame 1, the collect button on frame 2.
    auto* bonus = lobby.find<Clip>("hourlyBonusMc");
    // Frames count from 1, and a lookup sees the children of the frame the clip stands on. That is
    // why the clip is moved before each lookup, and why the countdown text must be gone on frame
    // 2.
    ASSERT_TRUE(bonus->gotoAndStop(1));
    EXPECT_NE(bonus->find<TextField>("bonusTimeLeft"), nullptr);
    ASSERT_TRUE(bonus->gotoAndStop(2));
    EXPECT_NE(bonus->findChild("collectBtn"), nullptr);
    EXPECT_EQ(bonus->find<TextField>("bonusTimeLeft"), nullptr);
}

TEST_F(ShellTest, SplashCoverCoversTheWholeScreenAndBlocksTaps)
{
    startGame();
    ASSERT_TRUE(game->loadingPageScreen);
    ASSERT_NE(game->loadingPageScreen->findChild("loaderBar"), nullptr);
    // One point well inside the screen and, below, one close to its edge; a cover smaller than the
    // screen would let the second through to the lobby. The object hit may be a part of the cover,
    // hence contains rather than equality.
    auto* hit = hp->runtime().stage().hitTest({240, 400});
    ASSERT_NE(hit, nullptr);
    EXPECT_TRUE(game->loadingPageScreen->contains(hit));
    hit = hp->runtime().stage().hitTest({5, 795});
    ASSERT_NE(hit, nullptr);
    EXPECT_TRUE(game->loadingPageScreen->contains(hit));
}

// A cover laid while another is up replaces it, and the earlier cover's steps end with it.
TEST_F(ShellTest, SecondSplashCoverReplacesTheFirstAndItsSteps)
{
    startGame();
    // 60 frames make one second, so a step comes every half second.
    hp->frames(60); // two steps into the first cover
    auto first = game->loadingPageScreen;
    game->addSplashScreen();
    EXPECT_EQ(countChildren("splashScreenLoader"), 1);
    EXPECT_NE(game->loadingPageScreen, first);
    EXPECT_FALSE(first->onStage());
    auto* bar = game->loadingPageScreen->findChild("loaderBar");
    EXPECT_DOUBLE_EQ(bar->scaleX(), 0.0);
    // Only one timer steps the bar: after 3 s it reads 0.9, not more.
    hp->frames(180);
    // 180 frames hold six steps, and 0.9 / 6 gives 0.15 a step. If the first cover's timer were
    // still moving this bar, it would stand higher.
    EXPECT_NEAR(bar->scaleX(), 0.9, 1e-9);
    // The seventh step falls within these 30 frames; it would carry the bar past 1.0, and the
    // cover is gone after it.
    hp->frames(30);
    EXPECT_EQ(game->loadingPageScreen, nullptr);
    EXPECT_EQ(countChildren("splashScreenLoader"), 0);
}

TEST_F(ShellTest, RemovedLobbyDropsAllItsApplicationListeners)
{
    startGame();
    // This copy keeps the lobby alive after removeChild, so its timer can still be asked below.
    auto old = game->lobbyPage;
    size_t withLobby = hp->runtime().keyListenerCount();
    EXPECT_GE(withLobby, 1u);
    game->removeChild(old.get());
    // Compared with the count before removal, since objects other than the lobby may be listening
    // for keys too.
    EXPECT_EQ(hp->runtime().keyListenerCount(), withLobby - 1);
    // A removed lobby no longer answers the back key, and its counter stops.
    EXPECT_FALSE(old->progDummyTimer->running());
    // With a listener left behind, the back key would open a dialog. The key is posted to a queue,
    // so one frame has to run before the result means anything.
    hp->runtime().postKey({platform::Key::Back, 27});
    hp->frames(1);
    EXPECT_FALSE(hp->dialog().isOpen());
}

// Returning twice gives separate counters, each from 10,000,000; only the lobby on the screen counts.
TEST_F(ShellTest, EachLobbyHasItsOwnJackpotCounter)
{
    startGame();
    hp->frames(60);
    auto first = game->lobbyPage;
    // Sixty frames add 0.10. Neighbouring doubles near ten million lie about 2e-9 apart, so small
    // amounts do not add up exactly; the tolerance is far above that error and far below one cent.
    EXPECT_NEAR(first->progDummy, 10000000.10, 1e-6);
    game->removeChild(first.get());
    game->addLobby();
    auto second = game->lobbyPage;
    EXPECT_DOUBLE_EQ(second->progDummy, 10000000.0);
    hp->frames(60);
    EXPECT_NEAR(second->progDummy, 10000000.10, 1e-6);
    // The first lobby left the stage before the second 60 frames, so its counter still shows the
    // value from then.
    EXPECT_NEAR(first->progDummy, 10000000.10, 1e-6);
}

TEST_F(ShellTest, LevelRequirementCapsAt900)
{
    struct Case {
        int64_t level, need;
    };
    // 50 for each level up to the cap: level 17 needs 17 * 50 = 850, level 18 reaches 900, and
    // level 19 would need 950 but stays at 900.
    for (auto c : {Case{1, 50}, Case{2, 100}, Case{17, 850}, Case{18, 900}, Case{19, 900}, Case{125, 900}}) {
        EXPECT_EQ(shell::Main::levelRequirement(c.level), c.need) << c.level;
    }
}

TEST_F(ShellTest, RandomRangeCoversBothEnds)
{
    startGame();
    // Queues the draws that randomRange takes in this order. No frame may run between here and the
    // last call, as other game code could then use up a draw.
    for (double d : {0.0, 0.0999, 0.1, 0.5, 0.9999999}) hp->random().push(d);
    // A draw d in [0, 1) becomes 1 + floor(d * 10): 0.0999 gives 1, 0.1 gives 2, 0.5 gives 6, and
    // 0.9999999 still gives 10, not 11.
    EXPECT_EQ(game->randomRange(1, 10), 1);
    EXPECT_EQ(game->randomRange(1, 10), 1);
    EXPECT_EQ(game->randomRange(1, 10), 2);
    EXPECT_EQ(game->randomRange(1, 10), 6);
    EXPECT_EQ(game->randomRange(1, 10), 10);
}

TEST_F(ShellTest, SocialServiceIsInitialisedWithTheSettingAndNothingLogsIt)
{
    startGame();
    // Starting the shell makes exactly one initialisation call, which the headless service records
    // instead of contacting anyone.
    ASSERT_EQ(hp->social().facebookInits().size(), 1u);
    EXPECT_EQ(hp->social().facebookInits()[0].appId, shell::GameSettings{}.facebookAppId);
    EXPECT_EQ(hp->social().facebookInits()[0].second, "");
    EXPECT_FALSE(hp->log().contains(shell::GameSettings{}.facebookAppId));
}

TEST_F(ShellTest, NotificationEventCancelsBothIdentifiers)
{
    startGame();
    platform::LocalNotification n;
    n.id = shell::Main::DAILY_NOTIFICATION_ID;
    n.title = "Quenmara";
    n.firstAt = hp->calendar().now();
    // Due in one second, while the 120 frames below cover two, so it fires during the run.
    n.firstAt.epochMs += 1000;
    // With a daily repeat the entry would stay scheduled after firing, so an empty list shows that
    // the shell cancelled it.
    n.repeatMs = 24LL * 3600 * 1000;
    hp->notifications().schedule(n);
    hp->frames(120);
    EXPECT_TRUE(hp->notifications().scheduled().empty());
}

} // namespace

namespace {

// The smallest machine the shell can open, for tests that care about opening and closing and not
// about play.
class StandinMachine : public shell::machineSurface {
public:
    void addOnEnterFrame() override {}
    void openLevelBoost() override {}
    const char* kindName() const override { return "testMachine"; }
};

// Two machine buttons tapped in one frame open one machine: the second tap finds
// no lobby under it.
TEST_F(ShellTest, TwoMachineTapsInOneFrameOpenOneMachine)
{
    startGame();
    int made = 0;
    // Counts how often the shell builds a machine. It holds a reference to the local `made`, so it
    // must not be called after this test body ends.
    auto factory = [&made](platform::Runtime&, shell::Main&) {
        ++made;
        return std::make_shared<StandinMachine>();
    };
    game->registerMachine("game13", factory);
    game->registerMachine("game10", factory);
    // The splash cover takes seven steps of 30 frames, 210 in all; until it is gone it would catch
    // the taps.
    hp->frames(220);
    auto* a = game->lobbyPage->findChild("iconHolder.twelveXDeluxeMachineBtn");
    auto* b = game->lobbyPage->findChild("iconHolder.double50XMachineBtn");
    // Both positions are read before the frame runs, because the buttons belong to the lobby,
    // which the first tap takes away.
    hp->runtime().postTap(a->stageBounds().centre());
    hp->runtime().postTap(b->stageBounds().centre());
    hp->frames(1);
    EXPECT_EQ(made, 1);
    ASSERT_TRUE(game->currentMachine());
    EXPECT_EQ(game->currentMachine()->name(), "game13");
}

// A machine screen whose art lacks a strip or its marker cannot be built: the
// reason goes to the log and the player stays in a lobby that still works.
TEST_F(ShellTest, AMachineThatCannotBeBuiltLeavesThePlayerInTheLobby)
{
    startGame();
    game->registerMachine("game13", [](platform::Runtime& rt, shell::Main& m) -> std::shared_ptr<shell::machineSurface> {
        // A copy, so changing its screen leaves the shared definition of game1 as it was for later
        // tests.
        auto def = *machines::definitionOf("game1");
        def.screen = "lobby"; // no reel strips there
        return std::make_shared<engine::reelMachine>(rt, machines::mainHost(m), def);
    });
    hp->frames(220);
    auto* button = game->lobbyPage->findChild("iconHolder.twelveXDeluxeMachineBtn");
    hp->runtime().postTap(button->stageBounds().centre());
    hp->frames(1);
    EXPECT_FALSE(game->currentMachine());
    ASSERT_TRUE(game->lobbyPage);
    EXPECT_TRUE(game->lobbyPage->onStage());
    // The line names the machine, then the screen, then the first part that was not found.
    EXPECT_TRUE(hp->log().contains("warning: game13 cannot be opened: lobby: the screen has no strip1"));
    // The lobby goes on: another machine opens.
    game->openMachine("game22");
    ASSERT_TRUE(game->currentMachine());
    EXPECT_EQ(game->currentMachine()->name(), "game22");
}

TEST_F(ShellTest, PopUpsExistOnceAndRemovingAGoneOneIsQuiet)
{
    startGame();
    game->openLobbySettingsPage();
    game->openLobbySettingsPage();
    EXPECT_EQ(countChildren("lobbySettings"), 1);
    game->removeLobbySettingsPage();
    game->removeLobbySettingsPage();
    EXPECT_EQ(countChildren("lobbySettings"), 0);

    // The settings page receives a plain pointer, so this shared pointer has to stay in scope
    // until the page is removed.
    auto machine = std::make_shared<StandinMachine>();
    game->openSettingsPage(machine.get());
    game->openSettingsPage(machine.get());
    EXPECT_EQ(countChildren("settingsMc"), 1);
    EXPECT_TRUE(game->settingsOn);
    game->removeSettings();
    game->removeSettings();
    EXPECT_FALSE(game->settingsOn);
    EXPECT_EQ(countChildren("settingsMc"), 0);
}

// The backdrop of an earlier pop-up closes that pop-up, not a later one.
TEST_F(ShellTest, BackdropClosesItsOwnPopUp)
{
    startGame();
    game->openLobbySettingsPage();
    auto first = game->lobbySettingsPage;
    auto* backdrop = first->findChild("blackArea");
    ASSERT_NE(backdrop, nullptr);
    // The tap is handed straight to the backdrop. A posted tap would go through hit testing, where
    // the splash cover is still in the way.
    platform::Event e{platform::EventType::Tap, backdrop, backdrop, {}};
    platform::bubble(*backdrop, e);
    EXPECT_FALSE(first->onStage());
    EXPECT_EQ(countChildren("lobbySettings"), 0);
}

TEST_F(ShellTest, StorePageAddressEncodesTheIdentifier)
{
    shell::GameSettings s;
    s.storeHost = "https://store.example";
    s.storeId = "com.game&x=1 y";
    // A bare & would end the id parameter and start another, so & becomes %26, = becomes %3D and a
    // space becomes %20 rather than +.
    EXPECT_EQ(shell::storePageUrl(s), "https://store.example/store/apps/details?id=com.game%26x%3D1%20y");
}

TEST_F(ShellTest, ShellCountUpSteps)
{
    struct Case {
        int64_t left, step;
    };
    // The pairs sit on both sides of the band limits: 99 left steps by 50, 100 by 100, 499 still
    // by 100, 500 by 250. The step can exceed what is left, as 1 left still gives 50.
    for (auto c : {Case{1, 50}, Case{99, 50}, Case{100, 100}, Case{499, 100}, Case{500, 250}, Case{999, 250},
                   Case{1000, 500}, Case{4999, 1000}, Case{9999, 2500}, Case{10000, 5000}, Case{99999, 10000},
                   Case{999999, 50000}, Case{9999999, 100000}, Case{99999999, 5000000}, Case{100000000, 10000000}}) {
        EXPECT_EQ(shell::Main::shellCountStep(c.left), c.step) << c.left;
    }
}

} // namespace
