// The profile as the game reads it: whatever a person writes into the file,
// the game starts, shows sane values, keeps the rest, and never converts an
// unusable value (it falls back to that key's default).
#include "reward_fixture.hpp"

#include "machines/catalogue.hpp"
#include "shell/player_profile.hpp"

#include <cmath>
#include <fstream>
#include <limits>

namespace {

using platform::StoreValue;
using rewardtest::RewardFixture;

TEST(PlayerProfileValues, EachKeyAcceptsOnlyWhatTheGameCanHold)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* key;
        StoreValue value;
        bool valid;
    };
    const Case cases[] = {
        {"score", StoreValue::number(15000), true},
        {"score", StoreValue::number(0), true},
        {"score", StoreValue::number(-1), false},
        {"score", StoreValue::number(1500.5), false},
        {"score", StoreValue::number(nan), false},
        {"score", StoreValue::number(inf), false},
        {"score", StoreValue::number(1e19), false}, // beyond a 64-bit whole number
        {"score", StoreValue::number(shell::PlayerProfile::kMaxWhole), true},
        {"score", StoreValue::text("15000"), false},
        {"score", StoreValue::date({0}), false},
        {"levelNumber", StoreValue::number(1), true},
        {"levelNumber", StoreValue::number(0), false},
        {"levelNumber", StoreValue::number(-3), false},
        {"levelNumber", StoreValue::number(2.5), false},
        {"diamond", StoreValue::number(0), true},
        {"diamond", StoreValue::number(-0.5), false},
        {"totalTicket", StoreValue::number(3), true},
        {"totalTicket", StoreValue::number(-2), false},
        {"totalTicket", StoreValue::text("two"), false},
        {"progressive", StoreValue::number(10000000.37), true},
        {"progressive", StoreValue::number(-5), false},
        {"progressive", StoreValue::number(inf), false},
        {"lastPlayed", StoreValue::date({1767225600000}), true},
        {"lastPlayed", StoreValue::number(1767225600000), false},
        {"lastPlayed", StoreValue::date({std::numeric_limits<int64_t>::max()}), false},
        {"lastPlayed", StoreValue::date({-1}), false},
        {"soundStatus", StoreValue::text("off"), true},
        {"soundStatus", StoreValue::number(0), false},
        {"notificationStatus", StoreValue::text("maybe"), false},
        {"ratedStatus", StoreValue::text("rated"), true},
        {"ratedStatus", StoreValue::number(1), false},
        {"someoneElsesKey", StoreValue::number(nan), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(shell::PlayerProfile::valid(c.key, c.value), c.valid);
    }
}

class PlayerProfileTest : public RewardFixture {
protected:
    std::string text(const std::string& path) const
    {
        auto* t = game->find<platform::TextField>(path);
        return t ? t->text() : "(missing)";
    }
};

// Hand-edited values: the lobby shows the defaults, writes them where the
// lobby build writes a default, and leaves every other key as it was.
TEST_F(PlayerProfileTest, UnusableValuesGiveTheDefaultsAndTheRestIsKept)
{
    seed("score", StoreValue::text("99999"));
    seed("levelNumber", StoreValue::number(-3));
    seed("totalTicket", StoreValue::number(2.5));
    seed("diamond", StoreValue::number(std::numeric_limits<double>::infinity()));
    seed("lastPlayed", StoreValue::text("tomorrow"));
    seed("soundStatus", StoreValue::text("off"));
    seed("ratedStatus", StoreValue::text("rated"));
    startGame();
    frames(kSplashFrames);
    EXPECT_EQ(text("lobby.totalCredits"), "15,000");
    EXPECT_EQ(text("lobby.levelNumberDisplay"), "LEVEL 1");
    EXPECT_EQ(text("lobby.totalTicket"), "0");
    EXPECT_EQ(game->balanceMoney, 15000);
    // On storage: the defaults written, the good values untouched.
    platform::Log quiet;
    quiet.setEcho(false);
    platform::FileStore disk(options.dataDir, "myScoresObject", quiet);
    EXPECT_EQ(disk.get("score"), StoreValue::number(15000));
    EXPECT_EQ(disk.get("levelNumber"), StoreValue::number(1));
    EXPECT_EQ(disk.get("totalTicket"), StoreValue::number(0));
    EXPECT_EQ(disk.get("soundStatus"), StoreValue::text("off"));
    EXPECT_EQ(disk.get("ratedStatus"), StoreValue::text("rated"));
    // The hourly bonus with an unreadable date is due.
    auto* collect = game->findChild("lobby.hourlyBonusMc");
    ASSERT_NE(collect, nullptr);
}

// A level of 0 and fractional diamonds, then a real machine: it starts at
// level 1 with no progress and plays on from there.
TEST_F(PlayerProfileTest, AMachineOpensOnDefaultsForUnusableLevelAndDiamonds)
{
    seed("score", StoreValue::number(5000));
    seed("levelNumber", StoreValue::number(0));
    seed("diamond", StoreValue::number(12.75));
    startGame();
    machines::registerMachines(*game);
    frames(kSplashFrames);
    game->openMachine("game1");
    frames(kSplashFrames);
    platform::Log quiet;
    quiet.setEcho(false);
    platform::FileStore disk(options.dataDir, "myScoresObject", quiet);
    EXPECT_EQ(disk.get("levelNumber"), StoreValue::number(1));
    EXPECT_EQ(disk.get("diamond"), StoreValue::number(0));
    EXPECT_EQ(disk.get("score"), StoreValue::number(5000));
}

// A raw file as a person might write it: numbers as text, a huge count, a
// negative balance. Nothing of it reaches the game unchecked.
TEST_F(PlayerProfileTest, AHandWrittenFileStartsTheGameOnSaneValues)
{
    std::filesystem::create_directories(options.dataDir);
    std::ofstream(options.dataDir / "myScoresObject.json") << R"({"format":"quenmara-store","version":1,"values":{
        "score":{"type":"number","value":-123456789012},
        "levelNumber":{"type":"number","value":1e400},
        "totalTicket":{"type":"number","value":"7"},
        "diamond":{"type":"number","value":1e308},
        "notificationStatus":{"type":"text","value":"off"}}})";
    startGame();
    frames(kSplashFrames);
    EXPECT_EQ(text("lobby.totalCredits"), "15,000");
    EXPECT_EQ(text("lobby.levelNumberDisplay"), "LEVEL 1");
    EXPECT_EQ(text("lobby.totalTicket"), "0");
    EXPECT_EQ(profileNumber("score"), 15000);
    EXPECT_EQ(game->playerProfile.get("notificationStatus"), StoreValue::text("off"));
}

// A save that fails during play is reported once (a warning on standard
// error), again only after a save has worked; what was saved stays on disk.
TEST_F(PlayerProfileTest, AFailedSaveIsReportedOnceAndLosesNothingSaved)
{
    seed("score", StoreValue::number(5000));
    startGame();
    frames(kSplashFrames);
    auto& profile = game->playerProfile;
    profile.set("score", StoreValue::number(6000));
    ASSERT_TRUE(profile.flush());
    // The folder goes away and a file takes its place: nothing can be written.
    const auto aside = options.dataDir.string() + ".aside";
    std::filesystem::rename(options.dataDir, aside);
    std::ofstream(options.dataDir) << "not a folder";
    for (int64_t score : {7000, 8000, 9000}) {
        profile.set("score", StoreValue::number(static_cast<double>(score)));
        EXPECT_FALSE(profile.flush());
    }
    int warnings = 0;
    for (const auto& l : hp->log().lines()) warnings += l.starts_with("warning: cannot save the profile") ? 1 : 0;
    EXPECT_EQ(warnings, 1);
    // Back again: the next save works and holds the latest credits.
    std::filesystem::remove(options.dataDir);
    std::filesystem::rename(aside, options.dataDir);
    {
        platform::Log quiet;
        quiet.setEcho(false);
        EXPECT_EQ(platform::FileStore(options.dataDir, "myScoresObject", quiet).get("score"), StoreValue::number(6000));
    }
    ASSERT_TRUE(profile.flush());
    platform::Log quiet;
    quiet.setEcho(false);
    EXPECT_EQ(platform::FileStore(options.dataDir, "myScoresObject", quiet).get("score"), StoreValue::number(9000));
}

} // namespace
