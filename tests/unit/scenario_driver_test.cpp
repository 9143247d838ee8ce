// The scenario driver itself: taps reach only the screen, as a finger does;
// a bare point can be tapped; a text field's colour can be read; screenshots
// go to their own folder; a delayed reply of the stand-in score service
// never holds the driver's exit; draws aimed at one part of the game reach it
// alone; sound expectations count in windows; sizes and opacity are shown.
#include "tools/scenario/scenario.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <sstream>
#include <unistd.h>

namespace {

class ScenarioDriverTest : public testing::Test {
protected:
    void SetUp() override
    {
        root = std::filesystem::temp_directory_path() /
               ("quenmara-driver-test-" + std::to_string(::getpid()) + "-" +
                testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(root);
    }
    void TearDown() override { std::filesystem::remove_all(root); }
    // Runs a script; returns the failures and keeps what the driver printed.
    int run(const std::string& script)
    {
        scenario::Runner::Options o;
        o.dataDir = root / "data";
        o.shotDir = root / "shots";
        o.assetDir = QUENMARA_ASSET_DIR;
        o.fresh = true;
        o.out = &printed;
        scenario::Runner runner(o);
        std::istringstream in(script);
        return runner.run(in);
    }
    std::filesystem::path root;
    std::ostringstream printed;
};

// A lobby card on another room page lies off the screen: no player can tap it
// without paging first.
TEST_F(ScenarioDriverTest, TapsReachOnlyTheScreen)
{
    EXPECT_EQ(run("start\nwait 3.6\ntap lobby.iconHolder.closeSevenXMachineBtn\n"), 1);
    EXPECT_NE(printed.str().find("lies off the screen"), std::string::npos) << printed.str();
    printed.str("");
    EXPECT_EQ(run("start\nwait 3.6\ntap 500 400\ntap 240 -1\n"), 2);
    // A bare point on the screen: the room arrow at its place pages the lobby.
    EXPECT_EQ(run("start\nwait 3.6\ntap 240 400\nexpect screen lobby\n"), 0) << printed.str();
}

TEST_F(ScenarioDriverTest, LockedButtonsAreSeenUnwired)
{
    EXPECT_EQ(run("profile levelNumber 4\nprofile score 2000\nstart\n"
                  "expect lobby.iconHolder.twelveXDeluxeMachineBtn taps wired\n"
                  "expect lobby.iconHolder.doubleDiamondMachineBtn taps none\n"),
              0)
        << printed.str();
    EXPECT_EQ(run("start\nexpect lobby.iconHolder.doubleDiamondMachineBtn taps wired\n"), 1);
}

TEST_F(ScenarioDriverTest, TextColoursAreSeen)
{
    EXPECT_EQ(run("start\nexpect lobby.totalCredits color #123456\n"), 1);
    EXPECT_NE(printed.str().find("lobby.totalCredits is #"), std::string::npos) << printed.str();
}

TEST_F(ScenarioDriverTest, ScreenshotsGoToTheirFolder)
{
    EXPECT_EQ(run("start\nscreenshot lobby.png\n"), 0) << printed.str();
    EXPECT_TRUE(std::filesystem::exists(root / "shots" / "lobby.png"));
    EXPECT_FALSE(std::filesystem::exists("lobby.png"));
}

// The lobby's lights take the lobby's draws (a light every 3 s: floor(10 u) + 1),
// before the shared ones, and never the machine's; before start too.
TEST_F(ScenarioDriverTest, AimedDrawsReachTheirPartAlone)
{
    EXPECT_EQ(run("random 0.95\nrandom lobby 0.0\nstart\nwait 2.9\nexpect lobby.iconHolder.light1 stopped\n"
                  "wait 0.2\nexpect lobby.iconHolder.light1 playing\nexpect lobby.iconHolder.light10 stopped\n"
                  "random machine 0.3\nrandom tournament 0.3\nwait 3\nexpect lobby.iconHolder.light10 playing\n"
                  "random lobby 0.55\nwait 3\nexpect lobby.iconHolder.light6 playing\n"),
              0)
        << printed.str();
}

// The hourly bonus's count-up plays winSound2 (the lobby's draw 0.9) when the
// coin lands after 1 s, and winStop1 (0.2) at its end four frames later.
TEST_F(ScenarioDriverTest, SoundExpectationsOfOneFrameShareTheirWindow)
{
    const std::string collect = "start\nwait 3.6\nrandom lobby 0.9 0.2\ntap lobby.hourlyBonusMc.collectBtn\nwait 1.1\n";
    EXPECT_EQ(run(collect + "expect sound winSound2 played 1\nexpect sound winStop1 played 1\n"
                            "expect sound winSound2 played 1\nexpect sound winSound2 silent\n"
                            "frames 1\nexpect sound winSound2 played 0\n"
                            "restart\nexpect sound winStop1 played 0\n"),
              0)
        << printed.str();
    // The next frame's expectation counts from the previous one: the plays
    // before it are not counted again.
    printed.str("");
    EXPECT_EQ(run(collect + "expect sound winStop1 played 1\nframes 1\nexpect sound winSound2 played 1\n"), 1);
    EXPECT_NE(printed.str().find("winSound2 played 0 times since the previous sound expectation (plays: none)"),
              std::string::npos)
        << printed.str();
    // A play still running is heard; a count names the plays of its window.
    printed.str("");
    EXPECT_EQ(run("start\nwait 3.6\nrandom lobby 0.9\ntap lobby.hourlyBonusMc.collectBtn\nwait 1\n"
                  "expect sound winSound2 playing\nexpect sound winSound1 played 1\n"),
              1);
    EXPECT_NE(printed.str().find("winSound1 played 0 times since the previous sound expectation (plays: winSound2 at"),
              std::string::npos)
        << printed.str();
}

TEST_F(ScenarioDriverTest, MistakenStepsFailWithTheirReason)
{
    struct Case {
        const char* step;
        const char* reason;
    };
    const Case cases[] = {
        {"random machine", "usage: random [machine|lobby|tournament] V..."},
        {"random lobby 0.5 1", "a draw must be a number in [0, 1): 1"},
        {"expect sound winSund1 played 0", "there is no sound named winSund1"},
        {"expect sound winSound1 loud", "usage: expect sound NAME played N | expect sound NAME playing|silent"},
        {"expect sound winSound1 played many", "not a count: many"},
        {"expect machines alive 1", "0 machine screens are alive"},
        {"expect lobby.totalCredits width 3", "lobby.totalCredits width is "},
        {"expect lobby.totalCredits height 3", "lobby.totalCredits height is "},
    };
    for (const auto& c : cases) {
        printed.str("");
        EXPECT_EQ(run(std::string("start\n") + c.step + "\n"), 1) << c.step;
        EXPECT_NE(printed.str().find(c.reason), std::string::npos) << c.step << "\n" << printed.str();
    }
}

// The dump shows each object's place, size and opacity, as the expectations read them.
TEST_F(ScenarioDriverTest, TheDumpShowsSizesAndOpacity)
{
    EXPECT_EQ(run("start\ndump lobby.totalCredits\n"), 0) << printed.str();
    const std::string line = printed.str().substr(0, printed.str().find('\n'));
    const auto at = line.find(" width ");
    ASSERT_NE(at, std::string::npos) << line;
    double width = 0, height = 0, alpha = 0;
    ASSERT_EQ(std::sscanf(line.c_str() + at, " width %lf height %lf alpha %lf", &width, &height, &alpha), 3) << line;
    EXPECT_EQ(alpha, 1.0);
    printed.str("");
    std::ostringstream script;
    script << "start\nexpect lobby.totalCredits width " << width << "\nexpect lobby.totalCredits height " << height
           << "\nexpect lobby.totalCredits alpha 1\n";
    EXPECT_EQ(run(script.str()), 0) << printed.str();
}

TEST_F(ScenarioDriverTest, ADelayedReplyNeverHoldsTheExit)
{
    scenario::Runner::Options o;
    o.dataDir = root / "data";
    o.assetDir = QUENMARA_ASSET_DIR;
    o.fresh = true;
    o.out = &printed;
    auto runner = std::make_unique<scenario::Runner>(o);
    std::istringstream in("setting score-service loopback\nserver rank 200 \"7\" 8000\nprofile score 20000\nstart\nframes 10\n");
    EXPECT_EQ(runner->run(in), 0) << printed.str();
    // The rank reply is held back for 8 s; the driver's exit does not wait for it.
    const auto start = std::chrono::steady_clock::now();
    runner.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
}

} // namespace
