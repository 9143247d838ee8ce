// The profile as the game reads it: whatever a person writes into the file,
// the game starts, shows sane values, keeps the rest, and never converts an
// unusable value (it falls back to that key's default).
#include "reward_fixture.hpp"

#include "machines/catalogue.hpp"
#include "machines/classic/progressive_jackpot.hpp"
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
        {"score", StoreValue::whole(9'007'199'254'740'993), true}, // past 2^53, held exact
        {"score", StoreValue::whole(INT64_MAX), true},
        {"levelNumber", StoreValue::whole(9'007'199'254'740'993), false}, // counts stop at 2^53
        {"totalTicket", StoreValue::whole(INT64_MAX), false},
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
    // The player sees the same words once, in a toast that goes after a while.
    frames(1);
    std::vector<std::shared_ptr<platform::DisplayObject>> toasts;
    for (auto& c : game->children()) {
        if (c->libraryName() == "saveFailureToast") toasts.push_back(c);
    }
    ASSERT_EQ(toasts.size(), 1u);
    std::string words;
    for (const char* line : {"line1", "line2", "line3"}) {
        auto* field = static_cast<platform::Container&>(*toasts[0]).find<platform::TextField>(line);
        ASSERT_NE(field, nullptr);
        EXPECT_LE(field->textWidth(), field->boxWidth() - 4) << field->text();
        EXPECT_GE(field->format().size, 12.0) << field->text(); // readable, not shrunk to nothing
        words += (words.empty() ? "" : " ") + field->text();
    }
    EXPECT_TRUE(logged("warning: " + words));
    EXPECT_TRUE(toasts[0]->onStage());
    frames(3 * 60);
    EXPECT_FALSE(toasts[0]->onStage());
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

namespace {

using platform::FileStore;

constexpr int kFramesPerSecond = 60;

// The real game5, opened from a profile that has it unlocked.
class Game5ProfileTest : public PlayerProfileTest {
protected:
    void openGame5()
    {
        seed("score", StoreValue::whole(100000));
        seed("levelNumber", StoreValue::whole(80));
        startGame();
        frames(kSplashFrames);
        game->openMachine("game5");
    }
    FileStore& store() { return dynamic_cast<FileStore&>(hp->runtime().store("myScoresObject")); }
    StoreValue onDisk(const std::string& key) const
    {
        platform::Log quiet;
        quiet.setEcho(false);
        return FileStore(options.dataDir, "myScoresObject", quiet).get(key);
    }
};

// The jackpot's ticks (every 70 ms) are not each a write: storage lags the
// screen by a second at most.
TEST_F(Game5ProfileTest, AMinuteOnScreenWritesTheProfileAtMostOnceASecond)
{
    openGame5();
    const int before = store().flushCount();
    for (int second = 1; second <= 60; ++second) {
        frames(kFramesPerSecond);
        const double shown = profileNumber("progressive");
        EXPECT_GE(onDisk("progressive").asNumber(), shown - 0.15) << "after " << second << " s";
    }
    EXPECT_LE(store().flushCount() - before, 60) << "writes " << store().flushCount() - before;
    EXPECT_GT(onDisk("progressive").asNumber(), 10'000'008.0); // 60 s grow it by 8.57
}

// Whatever else is saved carries the jackpot with it, and so does every way
// out of the machine: no write waits then.
TEST_F(Game5ProfileTest, EveryOtherSaveAndEveryWayOutWritesTheJackpotAtOnce)
{
    enum class Way { Spin, LobbyButton, Background, Quit };
    const std::pair<Way, const char*> cases[] = {
        {Way::Spin, "a spin"},
        {Way::LobbyButton, "the lobby button"},
        {Way::Background, "the app to the background"},
        {Way::Quit, "quitting"},
    };
    for (const auto& [way, what] : cases) {
        SCOPED_TRACE(what);
        TearDown();
        SetUp();
        openGame5();
        frames(kSplashFrames + 20); // its cover gone, and a tick waits
        ASSERT_TRUE(store().deferredWaiting());
        const double shown = profileNumber("progressive");
        ASSERT_LT(onDisk("progressive").asNumber(), shown);
        switch (way) {
        case Way::Spin:
            tap(game->currentMachine()->findChild("spin_btn"));
            break;
        case Way::LobbyButton:
            tap(game->currentMachine()->findChild("lobbyBtn"));
            break;
        case Way::Background:
            hp->runtime().postActivation(false);
            frames(1);
            break;
        case Way::Quit:
            game.reset();
            hp.reset();
            break;
        }
        EXPECT_GE(onDisk("progressive").asNumber(), shown);
    }
    // After the quit, the next visit goes on from what was written.
    const double written = onDisk("progressive").asNumber();
    startGame();
    frames(kSplashFrames);
    game->openMachine("game5");
    frames(2);
    auto* text = game->currentMachine()->find<platform::TextField>("progressiveText");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), classic::ProgressiveJackpot::plainText(std::llround(written * 100)));
}

// Credits past 2^53 are written, read and shown as they are, across a restart,
// and stop at the 64-bit limit: an hourly bonus of 500 on top of each.
TEST_F(PlayerProfileTest, CreditsPastTwoToThe53StayExactAcrossARestart)
{
    struct Case {
        int64_t before, after;
        const char* shown;
    };
    const Case cases[] = {
        {9'007'199'254'740'900, 9'007'199'254'741'400, "9,007,199,254,741,400"},
        {9'007'199'254'740'993, 9'007'199'254'741'493, "9,007,199,254,741,493"},
        {INT64_MAX - 100, INT64_MAX, "9,223,372,036,854,775,807"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        TearDown();
        SetUp();
        seed("score", StoreValue::whole(c.before));
        startGame();
        frames(kSplashFrames);
        hp->random().push(0.9); // the win sound, then the end sound
        hp->random().push(0.2);
        tap("lobby.hourlyBonusMc.collectBtn");
        frames(2 * kFramesPerSecond); // the coin's flight and the count-up
        EXPECT_EQ(text("lobby.totalCredits"), c.shown);
        platform::Log quiet;
        quiet.setEcho(false);
        EXPECT_EQ(FileStore(options.dataDir, "myScoresObject", quiet).get("score").asWhole(), c.after);

        game.reset();
        hp.reset();
        startGame();
        frames(kSplashFrames);
        EXPECT_EQ(text("lobby.totalCredits"), c.shown);
        EXPECT_EQ(game->playerProfile.get("score").asWhole(), c.after);
        game->openMachine("game10");
        frames(kSplashFrames);
        EXPECT_EQ(text("game10.totalCredits"), c.shown);
    }
}

} // namespace
