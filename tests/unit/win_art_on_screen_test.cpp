// What a player sees of a win stays on the screen. Each machine of the
// catalogue, on its own screen, runs its win presentation at its largest (a
// win of many times the bet on all three reels); over the presentation's first
// steps every highlighted win clip, on every symbol it can show, is drawn
// inside the 480 x 800 screen. On the five-line machines the colour overlay
// lies on the reels and off the tournament panel and the pay table above them.
// Drawn bounds are those of painted art: hit areas and hidden layers don't
// count. And no machine shows its developer's readouts.
#include "engine/reelMachine.hpp"
#include "engine/standalone_host.hpp"
#include "engine/win_presentation.hpp"

#include "machines/catalogue.hpp"
#include "machines/fiveline/winning_line_display.hpp"

#include "platform/assets.hpp"
#include "platform/headless/headless_platform.hpp"
#include "platform/render/font_engine.hpp"
#include "platform/render/vector_art.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace {

using platform::Rect;

// The painted area of one art primitive, in its parent's units.
Rect painted(const platform::ArtPrimitive& p)
{
    using Kind = platform::ArtPrimitive::Kind;
    if (p.alpha <= 0.0) return {};
    if (p.kind == Kind::Shape) return p.fill || p.stroke ? p.extent : Rect{};
    if (p.kind == Kind::Label) return p.extent;
    Rect inner{};
    for (const auto& item : p.items) inner = inner.united(painted(item));
    if (inner.empty()) return {};
    Rect r = p.transform.mapRect(inner);
    // A clipped group paints no further than its own measured area.
    return p.path ? Rect{std::max(r.x, p.body.x), std::max(r.y, p.body.y),
                         std::min(r.x + r.w, p.body.x + p.body.w) - std::max(r.x, p.body.x),
                         std::min(r.y + r.h, p.body.y + p.body.h) - std::max(r.y, p.body.y)}
                  : r;
}

// What `o` paints, in stage units, given its parent's stage matrix.
Rect drawn(const platform::DisplayObject& o, const platform::Matrix& parent)
{
    if (!o.visible() || o.alpha() <= 0.0) return {};
    const platform::Matrix m = parent * o.localMatrix();
    if (const auto* shape = dynamic_cast<const platform::Shape*>(&o)) {
        const auto art = std::dynamic_pointer_cast<const platform::VectorArt>(shape->art());
        if (!art) return m.mapRect(shape->localBounds());
        Rect r{};
        for (const auto& p : art->items()) r = r.united(painted(p));
        return r.empty() ? r : m.mapRect(r);
    }
    if (const auto* text = dynamic_cast<const platform::TextField*>(&o)) {
        return text->text().empty() ? Rect{} : m.mapRect(text->localBounds());
    }
    if (const auto* box = dynamic_cast<const platform::Container*>(&o)) {
        Rect r{};
        for (const auto& child : box->children()) r = r.united(drawn(*child, m));
        return r;
    }
    return m.mapRect(o.localBounds());
}

// What a clip paints on its current frame, wherever its own opacity stands.
Rect drawnOnStage(const platform::Container& c)
{
    Rect r{};
    for (const auto& child : c.children()) r = r.united(drawn(*child, c.stageMatrix()));
    return r;
}

bool inside(const Rect& r, const Rect& box)
{
    constexpr double kEps = 1e-6;
    return r.x >= box.x - kEps && r.y >= box.y - kEps && r.x + r.w <= box.x + box.w + kEps &&
           r.y + r.h <= box.y + box.h + kEps;
}

bool overlaps(const Rect& a, const Rect& b)
{
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

std::string text(const Rect& r)
{
    char buf[96];
    std::snprintf(buf, sizeof buf, "x %.2f..%.2f, y %.2f..%.2f", r.x, r.x + r.w, r.y, r.y + r.h);
    return buf;
}

// The labels a win clip can show, "empty" left out.
std::vector<std::string> symbolLabels(const platform::Clip& clip)
{
    std::vector<std::string> out;
    if (!clip.timeline()) return out;
    for (const auto& [label, frame] : clip.timeline()->labels) {
        if (label != "empty") out.push_back(label);
    }
    return out;
}

class WinArtOnScreen : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override
    {
        static auto fonts = std::make_shared<platform::FontEngine>();
        static auto assets = std::make_shared<const platform::AssetLibrary>(QUENMARA_ASSET_DIR, fonts);
        platform::HeadlessPlatform::Options o;
        o.assetDir = QUENMARA_ASSET_DIR;
        hp = std::make_unique<platform::HeadlessPlatform>(o, assets, fonts);
        hp->log().setEcho(false);
        auto host = std::make_unique<engine::standaloneHost>();
        host->profile.set("score", platform::StoreValue::number(1000000));
        host->profile.set("levelNumber", platform::StoreValue::number(125));
        machine = machines::makeMachine(GetParam(), hp->runtime(), std::move(host));
        ASSERT_TRUE(machine);
        machine->firstLevelBoost = true;
        hp->runtime().stage().addChild(machine);
    }
    void TearDown() override
    {
        if (hp) hp->runtime().stage().removeAllChildren();
        machine.reset();
        hp.reset();
    }

    // A win of a hundred times the bet on all three reels (on every payline
    // of a five-line machine), as the evaluation hands it over.
    void presentBigWin()
    {
        machine->oneShouldAnimate = machine->twoShouldAnimate = machine->threeShouldAnimate = true;
        for (int line = 1; line <= 5; ++line) lines.push_back({line, 1000, 1, {true, true, true}, ""});
        engine::WinShown win;
        win.win = 5000;
        win.ratio = 100.0;
        win.highlight = {true, true, true};
        win.lines = &lines;
        machine->presentation().start(win);
    }

    std::unique_ptr<platform::HeadlessPlatform> hp;
    std::shared_ptr<engine::reelMachine> machine;
    std::vector<engine::LineWin> lines;
};

// The five-line colour overlay frames the reels: it lies inside the reel
// windows and clear of the tournament panel and the pay table above them.
void expectOverlayOnTheReels(const engine::reelMachine& m, const std::string& name)
{
    ASSERT_TRUE(m.colorOver) << "no colour overlay";
    const Rect overlay = drawnOnStage(*m.colorOver);
    Rect reels{};
    for (int i = 0; i < 3; ++i) reels = reels.united(m.reelWindowOf(i)->stageBounds());
    EXPECT_TRUE(inside(overlay, reels)) << "overlay " << text(overlay) << ", reels " << text(reels);
    for (const std::string& part : {std::string("fakeTournyPage"), name + "Paytable"}) {
        const auto* above = m.find<platform::Container>(part);
        ASSERT_TRUE(above) << part;
        const Rect r = drawnOnStage(*above);
        EXPECT_FALSE(overlaps(overlay, r)) << "overlay " << text(overlay) << " over " << part << " " << text(r);
    }
}

TEST_P(WinArtOnScreen, TheWinStaysOnTheScreenAndTheLineOverlayOnTheReels)
{
    const Rect screen{0, 0, 480, 800};
    presentBigWin();
    if (dynamic_cast<fiveline::WinningLineDisplay*>(&machine->presentation())) {
        expectOverlayOnTheReels(*machine, GetParam());
    }
    // Ten seconds: the pulse grows and shrinks several times, the line display
    // shows each line, a blink shows and fades again and again.
    std::set<std::tuple<int, double, double, double, double>> seen;
    for (int frame = 0; frame < 600 && !HasFailure(); ++frame) {
        for (int k = 1; k <= 3; ++k) {
            const auto& clip = machine->winClip(k);
            ASSERT_TRUE(clip) << "no win clip over reel " << k;
            if (!seen.insert({k, clip->x(), clip->y(), clip->scaleX(), clip->scaleY()}).second) continue;
            const int shown = clip->currentFrame();
            for (const auto& label : symbolLabels(*clip)) {
                clip->gotoAndStop(label);
                Rect r = drawnOnStage(*clip);
                EXPECT_TRUE(inside(r, screen)) << "reel " << k << " on " << label << " at scale "
                                                << clip->scaleX() << ", x " << clip->x() << ": " << text(r);
            }
            clip->gotoAndStop(shown);
        }
        hp->frames(1);
    }
}

// The developer's readouts (the debug line and game11's steppers with their
// values) are still placed and written, but beside the screen: no player
// sees them or taps them.
TEST_P(WinArtOnScreen, DeveloperReadoutsLieOutOfSight)
{
    const Rect screen{0, 0, 480, 800};
    for (const char* name : {"dummy", "numOneText", "numTwoText", "numThreeText", "oneMinus", "onePlus", "twoMinus",
                             "twoPlus", "threeMinus", "threePlus"}) {
        const auto* readout = machine->findChild(name);
        if (!readout) continue;
        EXPECT_FALSE(overlaps(readout->stageBounds(), screen)) << name << " at " << text(readout->stageBounds());
    }
}

std::string nameOf(const ::testing::TestParamInfo<std::string>& info) { return info.param; }

INSTANTIATE_TEST_SUITE_P(Machines, WinArtOnScreen, ::testing::ValuesIn(machines::machineNames()), nameOf);

} // namespace
