// The scenario driver itself: taps reach only the screen, as a finger does;
// a bare point can be tapped; a text field's colour can be read; screenshots
// go to their own folder; and a delayed reply of the stand-in score service
// never holds the driver's exit.
#include "tools/scenario/scenario.hpp"

#include <gtest/gtest.h>

#include <chrono>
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
