/*
 * Drives tournament rounds from two one-second timers: setFirstSeconds counts a pause down and
 * calls startTourny, then countDown calls submitFakeScore at intervals and finaliseScore at the
 * end, which starts the pause again. Simulated increments and the player's wins both lead to
 * sortScore, which orders playerNames, refreshes the fields and leaves the rank in finalRank.
 * finaliseScore pays by that stored rank and poolPrize, so a sort has to come before it. The free
 * functions at the end put the panel into a machine and pass wins to it.
 */
#include "tournament/fakeTourny.hpp"

#include "tournament/player_names.hpp"

#include "shell/draw_consumers.hpp"
#include "shell/machine_surface.hpp"
#include "shell/number_text.hpp"

#include "platform/assets.hpp"
#include "platform/random.hpp"
#include "platform/runtime.hpp"
#include "platform/timer.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tournament {

// Distinct list indices make this a total order, so the unstable std::sort still gives one fixed
// result.
bool ranksBelow(const playerRecord& a, const playerRecord& b)
{
    if (a.score != b.score) return a.score < b.score;
    return a.listIndex > b.listIndex;
}

int64_t incrementFor(double r, double u)
{
    // Starting from the last row gives an r of 100 or more a valid row too.
    const incrementRow* row = &kIncrementTable.back();
    for (const auto& candidate : kIncrementTable) {
        if (r < candidate.below) {
            row = &candidate;
            break;
        }
    }
    auto step = static_cast<int64_t>(std::floor(u * static_cast<double>(row->width)));
    // The clamp keeps a u of 1 inside the row. For r = 55 and u = 0.5 the row is {60, 500, 100}:
    // step 50, increment 550.
    return row->base + std::clamp<int64_t>(step, 0, row->width - 1);
}

int64_t prizeFor(int64_t pool, int rank)
{
    if (rank < 1 || rank > fakeTourny::kPrizeRanks || pool <= 0) return 0;
    const int64_t divisor = rank + 3;
    // Integer arithmetic throughout: pool 1010 at rank 1 has divisor 4, and (2020 + 4) / 8 gives
    // 253 for 252.5.
    return (2 * pool + divisor) / (2 * divisor); // nearest whole number, halves up
}

std::string clockText(int seconds)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d:%02d", (seconds % 3600) / 60, seconds % 60);
    return buf;
}

// ------------------------------------------------------------------ fakeTourny

std::shared_ptr<fakeTourny> fakeTourny::create(platform::Runtime& rt)
{
    // Shared ownership is needed here, because meOnStage takes weak_from_this for its timer
    // callbacks.
    auto panel = std::make_shared<fakeTourny>(rt);
    rt.assets().build(*panel, "fakeTourny");
    panel->setName("fakeTournyPage");
    return panel;
}

fakeTourny::fakeTourny(platform::Runtime& rt) : rt_(rt)
{
    using platform::EventType;
    addListener(EventType::AddedToStage, "meOnStage", [this](platform::Event& e) {
        // The target test ignores events that concern another object, so only the panel's own
        // placement restarts the cycle.
        if (e.target == this) meOnStage();
    });
    addListener(EventType::RemovedFromStage, "meNotOnStage", [this](platform::Event& e) {
        if (e.target == this) meNotOnStage();
    });
    firstTimer = rt_.createTimer(1000, kWaitSeconds);
    myTimer = rt_.createTimer(1000, kRoundSeconds);
}

fakeTourny::~fakeTourny()
{
    firstTimer->reset();
    myTimer->reset();
}

void fakeTourny::meOnStage()
{
    // Null when the parent is no machine surface; finaliseScore then shows a prize without handing
    // it over.
    prntMainGame = dynamic_cast<shell::machineSurface*>(parent());
    // Every placement starts with the wait, whatever an earlier placement left.
    firstTimer->reset();
    myTimer->reset();
    playerNames.clear();
    totalScore = 0;
    secondsLeft = kWaitSeconds;
    gotoAndStop(kFrameWaiting);
    show("firstSeconds", std::to_string(secondsLeft));

    std::weak_ptr<void> self = weak_from_this();
    firstTimer->onTick("setFirstSeconds", [this](platform::Timer&) { setFirstSeconds(); }, self);
    myTimer->onTick("countDown", [this](platform::Timer&) { countDown(); }, self);
    firstTimer->start();
}

void fakeTourny::meNotOnStage()
{
    firstTimer->reset();
    myTimer->reset();
    prntMainGame = nullptr;
}

void fakeTourny::setFirstSeconds()
{
    --secondsLeft;
    show("firstSeconds", std::to_string(secondsLeft));
    if (secondsLeft <= 0) {
        // Reset first, so that finaliseScore can start the same timer again from zero for the next
        // pause.
        firstTimer->reset();
        startTourny();
    }
}

void fakeTourny::startTourny()
{
    playerNames.clear();
    playerNames.reserve(kPlayerCount);
    for (size_t i = 0; i < kPlayerCount; ++i) {
        // At this moment position and list index agree; after the first sort only listIndex
        // identifies an entry.
        playerNames.push_back({std::string(nameOfPlayer[i]), 0, i});
    }
    totalScore = 0;
    myTimer->reset();
    myTimer->start();
    poolPrize = kStartPool;
    gotoAndStop(kFrameRunning);
    // `endsIn` starts every round in its designed colour; only the last 30
    // seconds turn it red.
    if (auto* ends = field("endsIn")) {
        // Read once, before countDown can ever turn the field red; a later read could take the red
        // for the designed colour.
        if (!endsInColorKnown_) {
            endsInColor_ = ends->format().color;
            endsInColorKnown_ = true;
        }
        ends->setTextColor(endsInColor_);
    }
    show("endsIn", clockText(count));
    // In the panel's first round this only ranks the zero scores. firstUpdate stays false
    // afterwards, so later rounds open with simulated scores already added.
    submitFakeScore();
}

void fakeTourny::countDown()
{
    const int remaining = count - myTimer->currentCount();
    // Tick 5 leaves 355 and updates. The last tick leaves 0 and updates too, so finaliseScore
    // below works with fresh ranks and the final pool.
    if (remaining % kUpdateSeconds == 0) submitFakeScore();
    if (remaining <= kRedFromSeconds) {
        if (auto* ends = field("endsIn")) ends->setTextColor(kEndsInRed);
    }
    show("endsIn", clockText(std::max(0, remaining)));
    if (myTimer->currentCount() >= count) {
        finaliseScore();
        myTimer->reset();
    }
}

void fakeTourny::submitFakeScore()
{
    if (currentFrame() != kFrameRunning) return;
    show("totalPlayers", std::to_string(playerNames.size()));
    if (!firstUpdate) {
        // Draws go to the simulated players in name-list order, so a scripted
        // source always feeds the same player.
        std::vector<playerRecord*> byList(kPlayerCount, nullptr);
        for (auto& record : playerNames) {
            if (record.listIndex < kPlayerCount) byList[record.listIndex] = &record;
        }
        for (size_t i = 0; i < kPlayerCount; ++i) {
            if (i == kYouIndex || byList[i] == nullptr) continue;
            byList[i]->score += randomRange();
        }
    }
    // The sort shows the pool before this step's growth; the grown value appears at the next sort
    // or in the result.
    sortScore();
    poolPrize += randomRound(kPoolGrowth);
}

int64_t fakeTourny::randomRange()
{
    // Two separate statements fix the order of the draws; as arguments of one call their order
    // would be unspecified.
    const double r = rt_.random().next(shell::draws::kTournament) * 100.0;
    const double u = rt_.random().next(shell::draws::kTournament);
    return incrementFor(r, u);
}

void fakeTourny::submitScore(int64_t win)
{
    if (!onStage() || currentFrame() != kFrameRunning || playerNames.empty()) return;
    show("totalPlayers", std::to_string(playerNames.size()));
    // The player's record is replaced by one with the running total, which keeps a single "You"
    // entry. The sort that follows may take a random draw, so a reported win also advances the
    // tournament's random stream.
    std::erase_if(playerNames, [](const playerRecord& r) { return r.listIndex == kYouIndex; });
    totalScore += win;
    playerNames.push_back({std::string(nameOfPlayer[kYouIndex]), totalScore, kYouIndex});
    sortScore();
}

void fakeTourny::sortScore()
{
    const int n = static_cast<int>(playerNames.size());
    if (n == 0) return;
    std::sort(playerNames.begin(), playerNames.end(), ranksBelow);
    auto scoreAt = [&](int index) { return std::to_string(playerNames[static_cast<size_t>(index)].score); };
    // The first field carries the pool, while the next two carry the scores of ranks 2 and 3.
    show("firstScore", std::to_string(poolPrize));
    if (n >= 2) show("secondScore", scoreAt(n - 2));
    if (n >= 3) show("thirdScore", scoreAt(n - 3));

    int i = 0;
    while (i < n && playerNames[static_cast<size_t>(i)].listIndex != kYouIndex) ++i;
    if (i == n) return; // no player's record: nothing to rank

    // The three rows: the player with the records around it, row 1 the highest.
    int top = 0;    // index of the record in row 1
    int marked = 0; // the player's row
    // The list ascends, so a record's rank is n - index. With n = 250 and i = 220, top is 221 and
    // the rows show ranks 29, 30 and 31, the player in the middle. At either end the window shifts
    // to stay inside the list.
    if (i == n - 1) {
        top = n - 1, marked = 1;
    } else if (i == 0) {
        top = 2, marked = 3;
    } else {
        top = i + 1, marked = 2;
    }
    for (int row = 1; row <= 3; ++row) {
        const int index = top - (row - 1);
        // With fewer than three records a row without one keeps its previous text.
        if (index < 0 || index >= n) continue;
        const auto& record = playerNames[static_cast<size_t>(index)];
        const std::string k = std::to_string(row);
        show("tournyInside.rank" + k, std::string("#").append(std::to_string(n - index)));
        show("tournyInside.name" + k, record.name);
        show("tournyInside.score" + k, std::string("PTS: ").append(std::to_string(record.score)));
        if (auto* photo = find<platform::Clip>("tournyInside.photo" + k)) photo->gotoAndStop(row == marked ? 2 : 1);
    }
    // A player in last place sees exactly n, so the rank shown equals the total; otherwise 0 to 10
    // are added, at the cost of one draw.
    const int shown = i == 0 ? n : n + static_cast<int>(randomRound(kExtraPlayersShown));
    show("totalPlayers", std::to_string(shown));
    finalRank = n - i;
    firstUpdate = false;
}

void fakeTourny::finaliseScore()
{
    // The frame changes before any text is written, since show looks fields up on the current
    // frame.
    gotoAndStop(kFrameResult);
    secondsLeft = kWaitSeconds;
    show("firstSeconds", std::to_string(secondsLeft));
    show("finalRankText", std::to_string(finalRank));
    const int64_t prize = prizeFor(poolPrize, finalRank);
    if (prize > 0) {
        show("finalPrize", std::to_string(prize));
        if (prntMainGame != nullptr) {
            // A prize the machine has not offered yet is kept: the new one adds to it.
            prntMainGame->poolPrize += prize;
            prntMainGame->finalRank = finalRank;
        }
    } else {
        show("finalPrize", "0");
    }
    firstTimer->reset();
    firstTimer->start();
    const size_t n = playerNames.size();
    show("firstScore", std::to_string(poolPrize));
    if (n >= 2) show("secondScore", std::to_string(playerNames[n - 2].score));
    if (n >= 3) show("thirdScore", std::to_string(playerNames[n - 3].score));
    // Cleared only after the scores above are read. The empty list makes submitScore and sortScore
    // return early until the next round fills it.
    playerNames.clear();
    totalScore = 0;
}

platform::TextField* fakeTourny::field(const std::string& path) const { return find<platform::TextField>(path); }

void fakeTourny::show(const std::string& path, const std::string& text)
{
    auto* f = field(path);
    if (f == nullptr) return;
    // Fields of the same name differ between frames ("firstSeconds").
    const std::string key = std::to_string(currentFrame()) + ":" + path;
    auto format = f->format();
    // The first write on a frame records the font size. Later writes restore it before fitting, so
    // a size reduced for one long text doesn't carry over to the next.
    auto [it, fresh] = designSize_.try_emplace(key, format.size);
    if (!fresh && format.size != it->second) {
        format.size = it->second;
        f->setFormat(format);
    }
    f->setText(text);
    shell::fitText(*f);
}

int64_t fakeTourny::randomRound(double scale)
{
    // Adding 0.5 before floor rounds to nearest, so both ends are reachable but half as likely:
    // for scale 10, 0 needs a draw below 0.05, while 1 takes 0.05 up to 0.15.
    return static_cast<int64_t>(std::floor(rt_.random().next(shell::draws::kTournament) * scale + 0.5));
}

// ------------------------------------------------------------------ machines

std::shared_ptr<fakeTourny> attachPanel(platform::Runtime& rt, shell::machineSurface& machine)
{
    auto old = machine.findShared("fakeTournyPage");
    // Only a direct child qualifies, because the index and removal below work on the machine's own
    // child list.
    if (!old || old->parent() != &machine) return nullptr;
    if (auto real = std::dynamic_pointer_cast<fakeTourny>(old)) return real;
    if (!rt.assets().has("fakeTourny")) return nullptr; // a library without the panel keeps its placeholder

    auto panel = fakeTourny::create(rt);
    panel->setName(old->name());
    panel->setPosition(old->x(), old->y());
    panel->setScaleX(old->scaleX());
    panel->setScaleY(old->scaleY());
    panel->setRotation(old->rotation());
    panel->setAlpha(old->alpha());
    panel->setVisible(old->visible());
    panel->setTintValue(old->tint());
    const auto& kids = machine.children();
    // Taken while the old clip is still in the list; after its removal the same index puts the
    // panel at the same depth.
    const size_t index = static_cast<size_t>(std::find(kids.begin(), kids.end(), old) - kids.begin());
    machine.removeChild(old);
    machine.addChildAt(panel, index);
    return panel;
}

fakeTourny* panelOf(const shell::machineSurface& machine)
{
    // The cast gives null for a plain placeholder clip as well as for a missing child.
    return dynamic_cast<fakeTourny*>(machine.childByName("fakeTournyPage"));
}

void submitScore(const shell::machineSurface& machine, int64_t win)
{
    if (auto* panel = panelOf(machine)) panel->submitScore(win);
}

} // namespace tournament
