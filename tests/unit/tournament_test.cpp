// The tournament panel: its rules (increments, prize, clock text, ties, the
// name list) and the panel itself on a bare runtime with a scripted random
// source, placed in a small test machine.
#include "tournament/fakeTourny.hpp"
#include "tournament/player_names.hpp"

#include "shell/machine_surface.hpp"

#include "platform/assets.hpp"
#include "platform/random.hpp"
#include "platform/render/font_engine.hpp"
#include "platform/runtime.hpp"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <deque>
#include <ostream>
#include <set>

namespace {

using tournament::fakeTourny;
using tournament::nameOfPlayer;

// ------------------------------------------------------------------ rules

struct IncrementCase {
    double r, u;
    int64_t increment;
};

TEST(TournamentRules, IncrementTableMapsDrawsToIncrements)
{
    const IncrementCase cases[] = {
        {0.0, 0.0, 50},           {29.999, 0.999999, 59},  {30.0, 0.0, 100},       {49.99, 0.5, 105},
        {50.0, 0.0, 500},         {59.99, 0.999999, 599},  {60.0, 0.0, 1000},      {69.99, 0.25, 1025},
        {70.0, 0.0, 5000},        {77.99, 0.999999, 5499}, {78.0, 0.0, 10000},     {84.99, 0.5, 10500},
        {85.0, 0.0, 25000},       {90.99, 0.999999, 27499}, {91.0, 0.0, 50000},    {94.99, 0.1, 50500},
        {95.0, 0.0, 100000},      {96.99, 0.999999, 109999}, {97.0, 0.0, 1000000}, {99.9999, 0.999999, 1099999},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(tournament::incrementFor(c.r, c.u), c.increment) << "r=" << c.r << " u=" << c.u;
    }
    // The largest draw below 1 stays inside the row.
    EXPECT_EQ(tournament::incrementFor(99.999999, std::nextafter(1.0, 0.0)), 1099999);
}

struct PrizeCase {
    int64_t pool;
    int rank;
    int64_t prize;
};

TEST(TournamentRules, PrizeIsPoolOverRankPlusThreeForTheTopThirty)
{
    const PrizeCase cases[] = {
        {1000, 1, 250}, {1002, 1, 251}, // 250.5 rounds up
        {1001, 1, 250},                 // 250.25
        {1016, 30, 31},                 // 30.79
        {1006, 30, 30},                 // 30.48
        {77650, 2, 15530},
        {1016, 31, 0}, {100000, 250, 0}, {1000, 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(tournament::prizeFor(c.pool, c.rank), c.prize) << c.pool << " at rank " << c.rank;
    }
}

TEST(TournamentRules, ClockTextIsTwoDigitMinutesAndSeconds)
{
    EXPECT_EQ(tournament::clockText(360), "06:00");
    EXPECT_EQ(tournament::clockText(359), "05:59");
    EXPECT_EQ(tournament::clockText(61), "01:01");
    EXPECT_EQ(tournament::clockText(30), "00:30");
    EXPECT_EQ(tournament::clockText(0), "00:00");
}

TEST(TournamentRules, EqualScoresRankByTheNameListWithThePlayerBelow)
{
    tournament::playerRecord early{"a", 100, 3}, late{"b", 100, 7}, you{"You", 100, tournament::kYouIndex};
    tournament::playerRecord higher{"c", 101, 200};
    EXPECT_TRUE(tournament::ranksBelow(late, early));
    EXPECT_FALSE(tournament::ranksBelow(early, late));
    EXPECT_TRUE(tournament::ranksBelow(you, early));
    EXPECT_TRUE(tournament::ranksBelow(early, higher));
    EXPECT_FALSE(tournament::ranksBelow(early, early));
}

TEST(TournamentRules, NameListHasItsThreeFormsThenYou)
{
    ASSERT_EQ(nameOfPlayer.size(), 250u);
    EXPECT_EQ(nameOfPlayer[tournament::kYouIndex], "You");
    std::set<std::string_view> distinct(nameOfPlayer.begin(), nameOfPlayer.end());
    EXPECT_EQ(distinct.size(), nameOfPlayer.size());
    auto lowerWord = [](std::string_view s) {
        for (char c : s) {
            if (!std::islower(static_cast<unsigned char>(c))) return false;
        }
        return !s.empty();
    };
    for (size_t i = 0; i < tournament::kYouIndex; ++i) {
        const auto name = nameOfPlayer[i];
        EXPECT_GE(name.size(), 3u) << name;
        EXPECT_LE(name.size(), 17u) << name;
        if (i < 50) {
            auto space = name.find(' ');
            ASSERT_NE(space, std::string_view::npos) << name;
            EXPECT_EQ(name.find(' ', space + 1), std::string_view::npos) << name;
            EXPECT_TRUE(std::isupper(static_cast<unsigned char>(name[0])) &&
                        std::isupper(static_cast<unsigned char>(name[space + 1])))
                << name;
        } else if (i < 152) {
            EXPECT_TRUE(lowerWord(name)) << name;
        } else {
            EXPECT_EQ(name, std::to_string(i - 151) + "spinner");
        }
    }
}

// ------------------------------------------------------------------ the panel

// Scripted draws first, then one constant value for every further draw.
class ConstantTailRandom final : public platform::RandomSource {
public:
    double draw(std::string_view) override
    {
        ++draws;
        if (queue.empty()) return tail;
        double v = queue.front();
        queue.pop_front();
        return v;
    }
    void push(double v, int times = 1)
    {
        for (int i = 0; i < times; ++i) queue.push_back(v);
    }
    std::deque<double> queue;
    double tail = 0.0;
    uint64_t draws = 0;
};

// A machine screen reduced to what the panel meets: the surface fields and a
// plain placeholder `fakeTournyPage` between two other children.
class testMachine final : public shell::machineSurface {
public:
    void addOnEnterFrame() override {}
    void openLevelBoost() override {}
};

class TournamentPanel : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        library = std::make_shared<platform::AssetLibrary>(QUENMARA_ASSET_DIR,
                                                           std::make_shared<platform::FontEngine>());
    }
    static void TearDownTestSuite() { library.reset(); }

    void SetUp() override
    {
        platform::Services services;
        services.random = &random;
        services.assets = library.get();
        rt = std::make_unique<platform::Runtime>(services);
        machine = newMachine();
        panel = tournament::attachPanel(*rt, *machine);
        ASSERT_NE(panel, nullptr);
        rt->stage().addChild(machine);
    }
    void TearDown() override
    {
        panel.reset();
        machine.reset();
        rt.reset();
    }

    std::shared_ptr<testMachine> newMachine() const
    {
        auto m = std::make_shared<testMachine>();
        auto below = std::make_shared<platform::Container>();
        below->setName("below");
        auto placeholder = library->create("fakeTourny");
        placeholder->setName("fakeTournyPage");
        placeholder->setPosition(210, 182);
        auto above = std::make_shared<platform::Container>();
        above->setName("above");
        m->addChild(below);
        m->addChild(placeholder);
        m->addChild(above);
        return m;
    }
    // Steps the clock to this many seconds after the panel was placed.
    void runTo(double seconds)
    {
        const auto frame = static_cast<int64_t>(std::llround(seconds * platform::Runtime::kFramesPerSecond));
        while (rt->frameCount() < frame) rt->step();
    }
    std::string text(const std::string& path) const
    {
        auto* f = panel->find<platform::TextField>(path);
        return f != nullptr ? f->text() : "<no " + path + ">";
    }
    unsigned color(const std::string& path) const
    {
        auto* f = panel->find<platform::TextField>(path);
        return f != nullptr ? f->format().color : 0xDEADBEEF;
    }
    int photoFrame(int row) const
    {
        auto* p = panel->find<platform::Clip>("tournyInside.photo" + std::to_string(row));
        return p != nullptr ? p->currentFrame() : -1;
    }
    // One row as "#rank name PTS: score".
    std::string row(int k) const
    {
        const std::string n = std::to_string(k);
        return text("tournyInside.rank" + n) + " " + text("tournyInside.name" + n) + " " +
               text("tournyInside.score" + n);
    }
    static std::string name(size_t i) { return std::string(nameOfPlayer[i]); }

    // Scripts the update 5 s into the first round: the first `big` players in
    // the name list gain 1,000,000, the others 50, the pool grows by `poolGain`.
    // Every later draw is 0: 50 per player per update, no pool growth.
    void scriptFirstIncrements(int big, int poolGain)
    {
        random.tail = 0.0;
        for (int i = 0; i < 249; ++i) {
            random.push(i < big ? 0.99 : 0.0);
            random.push(0.0);
        }
        random.push(poolGain / 2100.0);
    }

    static inline std::shared_ptr<platform::AssetLibrary> library;
    ConstantTailRandom random;
    std::unique_ptr<platform::Runtime> rt;
    std::shared_ptr<testMachine> machine;
    std::shared_ptr<fakeTourny> panel;
};

// Every child the panel writes exists on its frames, with the kind it needs;
// the tab is one and the same object on every frame, so a machine's tap
// handler on it survives the frame changes.
TEST_F(TournamentPanel, ArtHasEveryChildOnItsFrames)
{
    auto art = library->create("fakeTourny");
    ASSERT_EQ(art->totalFrames(), 3);
    auto* mover = art->find<platform::Clip>("mover");
    ASSERT_NE(mover, nullptr);
    const std::vector<std::vector<std::string>> texts = {
        {"firstSeconds"},
        {"endsIn", "totalPlayers", "firstScore", "secondScore", "thirdScore"},
        {"firstSeconds", "totalPlayers", "firstScore", "secondScore", "thirdScore", "finalRankText", "finalPrize"},
    };
    for (int frame = 1; frame <= 3; ++frame) {
        art->gotoAndStop(frame);
        EXPECT_EQ(art->find<platform::Clip>("mover"), mover) << "frame " << frame;
        EXPECT_NE(art->findChild("submit"), nullptr) << "frame " << frame;
        EXPECT_NE(art->find<platform::TextField>("winMoney"), nullptr) << "frame " << frame;
        for (const auto& t : texts[static_cast<size_t>(frame - 1)]) {
            EXPECT_NE(art->find<platform::TextField>(t), nullptr) << t << " on frame " << frame;
        }
        EXPECT_EQ(art->findChild("tournyInside") != nullptr, frame == 2) << "frame " << frame;
        EXPECT_EQ(art->findChild("endsIn") != nullptr, frame == 2) << "frame " << frame;
    }
    art->gotoAndStop(2);
    for (int k = 1; k <= 3; ++k) {
        const std::string n = std::to_string(k);
        for (const char* t : {"rank", "name", "score"}) {
            EXPECT_NE(art->find<platform::TextField>("tournyInside." + std::string(t) + n), nullptr) << t << n;
        }
        auto* photo = art->find<platform::Clip>("tournyInside.photo" + n);
        ASSERT_NE(photo, nullptr);
        EXPECT_EQ(photo->totalFrames(), 2);
    }
}

TEST_F(TournamentPanel, AttachReplacesThePlaceholderInPlace)
{
    ASSERT_EQ(machine->numChildren(), 3u);
    EXPECT_EQ(machine->childAt(1), panel.get());
    EXPECT_EQ(panel->name(), "fakeTournyPage");
    EXPECT_DOUBLE_EQ(panel->x(), 210);
    EXPECT_DOUBLE_EQ(panel->y(), 182);
    EXPECT_EQ(machine->findChild("fakeTournyPage.mover"), panel->findChild("mover"));
    EXPECT_EQ(tournament::panelOf(*machine), panel.get());
    EXPECT_EQ(panel->prntMainGame, machine.get());
    // A second call keeps the real panel; a machine without one gets none.
    EXPECT_EQ(tournament::attachPanel(*rt, *machine), panel);
    EXPECT_EQ(machine->numChildren(), 3u);
    testMachine bare;
    EXPECT_EQ(tournament::attachPanel(*rt, bare), nullptr);
    EXPECT_EQ(tournament::panelOf(bare), nullptr);
}

struct PhaseCase {
    double at; // seconds after placement
    int frame;
    const char* field;
    const char* shows;
    bool red = false; // `endsIn` in red (frame 2 only)
};

// 30 s wait, 360 s round, 30 s result, the next round; the clock turns red
// from "00:30" and starts the next round in its own colour again.
TEST_F(TournamentPanel, PhasesFollowTheirTimings)
{
    random.tail = 0.5;
    const unsigned design = 0xFFE680;
    const PhaseCase cases[] = {
        {0.0, 1, "firstSeconds", "30"},   {1.5, 1, "firstSeconds", "29"},        {29.5, 1, "firstSeconds", "1"},
        {30.5, 2, "endsIn", "06:00"},     {31.5, 2, "endsIn", "05:59"},          {359.5, 2, "endsIn", "00:31"},
        {360.5, 2, "endsIn", "00:30", true}, {389.5, 2, "endsIn", "00:01", true}, {390.5, 3, "firstSeconds", "30"},
        {391.5, 3, "firstSeconds", "29"}, {419.5, 3, "firstSeconds", "1"},       {420.5, 2, "endsIn", "06:00"},
        {421.5, 2, "endsIn", "05:59"},    {749.5, 2, "endsIn", "00:31"},         {750.5, 2, "endsIn", "00:30", true},
        {779.5, 2, "endsIn", "00:01", true}, {780.5, 3, "firstSeconds", "30"},   {810.5, 2, "endsIn", "06:00"},
    };
    for (const auto& c : cases) {
        runTo(c.at);
        EXPECT_EQ(panel->currentFrame(), c.frame) << "at " << c.at << " s";
        EXPECT_FALSE(panel->isPlaying()) << "at " << c.at << " s";
        EXPECT_EQ(text(c.field), c.shows) << "at " << c.at << " s";
        if (c.frame == 2) {
            EXPECT_EQ(color("endsIn"), c.red ? fakeTourny::kEndsInRed : design) << "at " << c.at << " s";
        }
    }
}

// Every draw 0.5: each increment is 550, the pool grows by 1050, and the shown
// player count is 255 whenever the player is not last.
TEST_F(TournamentPanel, ARoundHasSeventyThreeScoreUpdates)
{
    random.tail = 0.5;
    runTo(30.5);
    // The panel's very first update gives no increments: all 250 at 0, the player last.
    EXPECT_EQ(row(1), "#248 " + name(247) + " PTS: 0");
    EXPECT_EQ(row(2), "#249 " + name(248) + " PTS: 0");
    EXPECT_EQ(row(3), "#250 You PTS: 0");
    EXPECT_EQ(photoFrame(1), 1);
    EXPECT_EQ(photoFrame(3), 2);
    EXPECT_EQ(text("totalPlayers"), "250");
    EXPECT_EQ(text("firstScore"), "1000"); // shown before the pool grows
    EXPECT_EQ(random.draws, 1u);           // only the pool

    runTo(35.5);
    EXPECT_EQ(row(1), "#248 " + name(247) + " PTS: 550");
    EXPECT_EQ(text("firstScore"), "2050");
    EXPECT_EQ(row(3), "#250 You PTS: 0");
    EXPECT_EQ(text("secondScore"), "550");
    EXPECT_EQ(random.draws, 1u + 2 * 249 + 1);

    runTo(390.5);
    EXPECT_EQ(panel->currentFrame(), 3);
    EXPECT_EQ(text("firstScore"), std::to_string(1000 + 73 * 1050));
    EXPECT_EQ(text("secondScore"), std::to_string(72 * 550));
    EXPECT_EQ(text("thirdScore"), std::to_string(72 * 550));
    EXPECT_EQ(text("finalRankText"), "250");
    EXPECT_EQ(text("finalPrize"), "0");
    EXPECT_EQ(machine->poolPrize, 0);
    EXPECT_EQ(random.draws, 1u + 72u * (2 * 249 + 1));
    EXPECT_TRUE(panel->playerNames.empty());

    // Every later round starts afresh but with one increment already given.
    runTo(420.5);
    EXPECT_EQ(text("secondScore"), "550");
    EXPECT_EQ(text("firstScore"), "1000");
    EXPECT_EQ(row(3), "#250 You PTS: 0");
}

TEST_F(TournamentPanel, PlayerWinsCountOnlyWhileARoundRuns)
{
    random.tail = 0.5;
    runTo(10);
    tournament::submitScore(*machine, 5000); // waiting: dropped
    runTo(36);                               // every other player has 550
    EXPECT_EQ(row(3), "#250 You PTS: 0");
    tournament::submitScore(*machine, 400);
    EXPECT_EQ(row(3), "#250 You PTS: 400");
    EXPECT_EQ(text("totalPlayers"), "250");
    tournament::submitScore(*machine, 100000000);
    EXPECT_EQ(row(1), "#1 You PTS: 100000400");
    EXPECT_EQ(row(2), "#2 " + name(0) + " PTS: 550");
    EXPECT_EQ(row(3), "#3 " + name(1) + " PTS: 550");
    EXPECT_EQ(photoFrame(1), 2);
    EXPECT_EQ(photoFrame(2), 1);
    EXPECT_EQ(photoFrame(3), 1);
    EXPECT_EQ(text("totalPlayers"), "255");
    EXPECT_EQ(panel->finalRank, 1);

    runTo(389.5);
    EXPECT_EQ(machine->poolPrize, 0); // nothing is handed over before the round ends
    runTo(390.5);
    EXPECT_EQ(machine->poolPrize, 19413); // 77650 / 4 = 19412.5
    runTo(395);
    tournament::submitScore(*machine, 1000000000); // result frame: dropped
    runTo(420.5);
    EXPECT_EQ(row(3), "#250 You PTS: 0");
    EXPECT_EQ(machine->poolPrize, 19413);
}

struct RankCase {
    int big;      // players far ahead
    int64_t win;  // the player's total
    int poolGain; // the pool is 1000 plus this
    int rank;
    int64_t prize;
};

void PrintTo(const RankCase& c, std::ostream* os)
{
    *os << c.big << " far ahead, a total of " << c.win << ": rank " << c.rank << ", prize " << c.prize;
}

class TournamentRank : public TournamentPanel, public testing::WithParamInterface<RankCase> {};

// The 29 (or 30) players far ahead get 1,000,000 in the first update and 50
// after; the rest 50 per update; the player wins once.
TEST_P(TournamentRank, PrizeFollowsTheFinalRank)
{
    const RankCase c = GetParam();
    runTo(31);
    scriptFirstIncrements(c.big, c.poolGain);
    runTo(36);
    tournament::submitScore(*machine, c.win);
    runTo(390.5);
    EXPECT_EQ(text("finalRankText"), std::to_string(c.rank));
    EXPECT_EQ(text("finalPrize"), std::to_string(c.prize));
    EXPECT_EQ(text("secondScore"), "1003550");
    EXPECT_EQ(machine->poolPrize, c.prize);
    EXPECT_EQ(machine->finalRank, c.prize > 0 ? c.rank : 0);
}

INSTANTIATE_TEST_SUITE_P(Ranks, TournamentRank,
                         testing::Values(RankCase{29, 2000000, 2, 1, 251}, // 1002 / 4 = 250.5
                                         RankCase{29, 5000, 16, 30, 31},   // 1016 / 33 = 30.79
                                         RankCase{30, 5000, 16, 31, 0},    // no prize, nothing written
                                         RankCase{29, 3601, 0, 30, 30},
                                         RankCase{29, 3600, 0, 250, 0}), // tied with all behind: below them
                         [](const auto& info) {
                             return "rank" + std::to_string(info.param.rank) + "_prize" + std::to_string(info.param.prize);
                         });

// Equal scores rank in the documented order: among the 29 tied ahead the
// later name ranks lower, among the 220 tied behind the earlier name higher.
TEST_F(TournamentPanel, TiesRankInNameListOrder)
{
    runTo(31);
    scriptFirstIncrements(29, 0);
    runTo(36);
    tournament::submitScore(*machine, 5000);
    EXPECT_EQ(panel->finalRank, 30);
    EXPECT_EQ(row(1), "#29 " + name(28) + " PTS: 1000000");
    EXPECT_EQ(row(2), "#30 You PTS: 5000");
    EXPECT_EQ(row(3), "#31 " + name(29) + " PTS: 50");
    EXPECT_EQ(photoFrame(2), 2);
    tournament::submitScore(*machine, 995000); // level with the leaders: still below them all
    EXPECT_EQ(row(2), "#30 You PTS: 1000000");
    tournament::submitScore(*machine, 1);
    EXPECT_EQ(row(1), "#1 You PTS: 1000001");
    EXPECT_EQ(row(2), "#2 " + name(0) + " PTS: 1000000");
}

TEST_F(TournamentPanel, APrizeAddsToOneStillWaiting)
{
    machine->poolPrize = 100;
    machine->finalRank = 12;
    runTo(31);
    scriptFirstIncrements(0, 2);
    runTo(36);
    tournament::submitScore(*machine, 10000000); // leads: 1002 / 4 rounds to 251
    runTo(390.5);
    EXPECT_EQ(machine->poolPrize, 100 + 251);
    EXPECT_EQ(machine->finalRank, 1);
}

TEST_F(TournamentPanel, LeavingStopsThePanelAndReturningRestartsTheWait)
{
    random.tail = 0.5;
    runTo(40);
    ASSERT_EQ(panel->currentFrame(), 2);
    const std::string clock = text("endsIn");
    rt->stage().removeChild(machine);
    EXPECT_EQ(rt->timers().runningCount(), 0u);
    EXPECT_EQ(panel->prntMainGame, nullptr);
    runTo(500);
    EXPECT_EQ(text("endsIn"), clock);
    const auto before = panel->playerNames;
    tournament::submitScore(*machine, 5000); // off the screen: dropped
    EXPECT_EQ(panel->playerNames.size(), before.size());
    EXPECT_EQ(machine->poolPrize, 0);

    // Placed again: the wait starts over.
    rt->stage().addChild(machine);
    EXPECT_EQ(panel->currentFrame(), 1);
    EXPECT_EQ(text("firstSeconds"), "30");
    runTo(529.5);
    EXPECT_EQ(panel->currentFrame(), 1);
    runTo(530.5);
    EXPECT_EQ(panel->currentFrame(), 2);

    // A new visit: a new machine with a new panel that waits its 30 s; the old
    // panel is released with its machine, its timers holding nothing.
    rt->stage().removeChild(machine);
    std::weak_ptr<fakeTourny> old = panel;
    panel.reset();
    machine.reset();
    EXPECT_TRUE(old.expired());
    machine = newMachine();
    panel = tournament::attachPanel(*rt, *machine);
    rt->stage().addChild(machine);
    EXPECT_EQ(panel->currentFrame(), 1);
    runTo(530.5 + 29);
    EXPECT_EQ(text("firstSeconds"), "1");
    runTo(530.5 + 30);
    EXPECT_EQ(panel->currentFrame(), 2);
    EXPECT_EQ(row(3), "#250 You PTS: 0");
}

} // namespace
