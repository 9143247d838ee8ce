/*
 * Checks which object of a scene receives a tap and which listeners then hear about it. Most tests
 * build a small tree on a 480 by 800 stage, ask hitTest() or tap() for the target, and compare the
 * recorded listener calls. Objects added later lie on top, and a tap goes to the target first and
 * then up through its ancestors. Visibility, the two mouse flags, transforms and reel windows each
 * change that outcome, and the last test checks takesTaps() against the same rules.
 */
#include "platform/scene.hpp"

#include "scene_helpers.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace platform;
using namespace scene_helpers;

// ------------------------------------------------------------------ hit testing

namespace {

// Listeners added through record() append to `taps` in call order, so one vector shows both who
// was called and in what sequence.
class HitTest : public ::testing::Test {
protected:
    std::shared_ptr<Stage> stage = std::make_shared<Stage>(480, 800);
    std::vector<std::string> taps;

    // Records taps on `o` as "<currentTarget>/<target>".
    void record(const Container::Ptr& o)
    {
        o->onTap("rec", [this](Event& e) { taps.push_back(nameOf(e.currentTarget) + "/" + nameOf(e.target)); });
    }
};

} // namespace

// The squares cover 0 to 100 and 50 to 150 on both axes. They overlap at (75, 75), where the later
// child wins, while (25, 25) and (125, 125) each lie in only one of them.
TEST_F(HitTest, TopmostVisibleEnabledObjectWins)
{
    auto below = button("below", {0, 0, 100, 100});
    auto above = button("above", {50, 50, 100, 100});
    stage->addChild(below);
    stage->addChild(above);
    EXPECT_EQ(stage->hitTest({75, 75}), above.get());
    EXPECT_EQ(stage->hitTest({25, 25}), below.get());
    EXPECT_EQ(stage->hitTest({125, 125}), above.get());
    EXPECT_EQ(stage->hitTest({300, 300}), nullptr);

    above->setVisible(false);
    EXPECT_EQ(stage->hitTest({75, 75}), below.get());
    EXPECT_EQ(stage->hitTest({125, 125}), nullptr);
}

TEST_F(HitTest, ArtWithoutListenerStillBlocksWhatIsBelow)
{
    auto below = button("below", {0, 0, 100, 100});
    record(below);
    auto cover = button("cover", {0, 0, 100, 100}); // no listener
    stage->addChild(below);
    stage->addChild(cover);
    // tap() reports the object that was hit even if nothing listens to it; the empty `taps` shows
    // that the listener underneath was not called.
    EXPECT_EQ(stage->tap({10, 10}), cover.get());
    EXPECT_TRUE(taps.empty());

    // Bare art straight on the stage blocks too: the stage becomes the target.
    cover->setVisible(false);
    stage->addChild(art({0, 0, 100, 100}));
    EXPECT_EQ(stage->tap({10, 10}), stage.get());
    EXPECT_TRUE(taps.empty());
}

TEST_F(HitTest, HiddenAndFullyDisabledObjectsLetTapsThrough)
{
    auto below = button("below", {0, 0, 100, 100});
    record(below);
    auto glass = button("glass", {0, 0, 100, 100});
    // Both flags have to be off for taps to pass through. With mouseChildren still on, `inner`
    // would take the tap.
    glass->setMouseEnabled(false);
    glass->setMouseChildren(false);
    auto inner = button("inner", {0, 0, 100, 100});
    glass->addChild(inner); // an enabled button inside does not help
    stage->addChild(below);
    stage->addChild(glass);
    auto hiddenParent = container("hiddenParent");
    hiddenParent->addChild(button("hiddenKid", {0, 0, 100, 100}));
    hiddenParent->setVisible(false);
    stage->addChild(hiddenParent);

    EXPECT_EQ(stage->tap({10, 10}), below.get());
    EXPECT_EQ(taps, (std::vector<std::string>{"below/below"}));
}

// The art of a container that is not input-enabled is transparent to taps, even
// for its own children below it; its enabled children still take them.
TEST_F(HitTest, ArtOfADisabledContainerPassesToItsChildrenBelow)
{
    auto layer = container("layer");
    layer->setMouseEnabled(false);
    auto low = button("low", {0, 0, 100, 100});
    layer->addChild(low);
    layer->addChild(art({0, 0, 200, 200}, "sheen"));
    stage->addChild(layer);
    EXPECT_EQ(stage->hitTest({10, 10}), low.get());
    // Only the sheen covers (150, 150), and it passes the tap on, so nothing is hit, not even the
    // stage.
    EXPECT_EQ(stage->hitTest({150, 150}), nullptr);
}

TEST_F(HitTest, ChildrenDisabledMakesTheContainerTheTarget)
{
    auto panel = container("panel");
    auto child = button("child", {0, 0, 100, 100});
    record(child);
    record(panel);
    panel->addChild(child);
    stage->addChild(panel);
    EXPECT_EQ(stage->tap({10, 10}), child.get());
    EXPECT_EQ(taps, (std::vector<std::string>{"child/child", "panel/child"}));

    taps.clear();
    // The panel has no art of its own. With its children switched off, the art of the child counts
    // for the panel, which becomes the target, and the child's listener stays silent.
    panel->setMouseChildren(false);
    EXPECT_EQ(stage->tap({10, 10}), panel.get());
    EXPECT_EQ(taps, (std::vector<std::string>{"panel/panel"}));
    EXPECT_FALSE(child->takesTaps());
    EXPECT_TRUE(panel->takesTaps());
}

TEST_F(HitTest, TextFieldsDoNotTakeTaps)
{
    auto below = button("below", {0, 0, 100, 100});
    stage->addChild(below);
    auto label = std::make_shared<TextField>(std::make_shared<FixedMetrics>(), 200, 50);
    label->setName("label");
    label->setText("WIN");
    stage->addChild(label);
    EXPECT_EQ(stage->hitTest({10, 10}), below.get());
    // The point is inside the 200-wide field but beyond the 30 units of its text, and there is no
    // button there, so nothing is hit.
    EXPECT_EQ(stage->hitTest({150, 10}), nullptr);
    EXPECT_FALSE(label->takesTaps());
    EXPECT_DOUBLE_EQ(label->textWidth(), 3 * 20 * 0.5);
}

TEST_F(HitTest, TapBubblesThroughAncestorsWithCurrentTarget)
{
    auto outer = container("outer");
    auto inner = container("inner");
    auto btn = button("btn", {0, 0, 40, 40});
    outer->addChild(inner);
    inner->addChild(btn);
    stage->addChild(outer);
    stage->setName("stage");
    record(btn);
    record(inner);
    record(outer);
    stage->onTap("rec", [this](Event& e) {
        taps.push_back(nameOf(e.currentTarget) + "/" + nameOf(e.target));
        EXPECT_DOUBLE_EQ(e.stagePoint.x, 5);
    });
    EXPECT_EQ(stage->tap({5, 5}), btn.get());
    // The target stays "btn" at each stop while the current target moves outwards to the stage.
    EXPECT_EQ(taps, (std::vector<std::string>{"btn/btn", "inner/btn", "outer/btn", "stage/btn"}));
}

TEST_F(HitTest, TargetMayLeaveTheSceneInsideItsHandler)
{
    auto panel = container("panel");
    auto btn = button("btn", {0, 0, 40, 40});
    panel->addChild(btn);
    stage->addChild(panel);
    std::weak_ptr<DisplayObject> weak = btn;
    btn->onTap("close", [&](Event& e) {
        panel->removeChild(e.target); // drops the last owner
        taps.push_back(nameOf(e.target));
    });
    record(panel);
    // Leaves the panel as the only owner, so removing the button inside its handler would destroy
    // it in mid-tap unless tap() holds on to it. The panel must still be told, and the expired
    // weak pointer shows that nothing keeps the button afterwards.
    btn.reset();
    stage->tap({5, 5});
    EXPECT_EQ(taps, (std::vector<std::string>{"btn", "panel/btn"}));
    EXPECT_TRUE(weak.expired());
}

TEST_F(HitTest, TransformsMapTheTapIntoLocalUnits)
{
    auto btn = button("btn", {0, 0, 10, 10});
    btn->setPosition(100, 200);
    btn->setScale(2);
    stage->addChild(btn);
    // At scale 2 the art covers x from 100 to 120 and y from 200 to 220. Point (119, 219) maps to
    // local (9.5, 9.5), inside the 10 by 10 art; x = 121 maps to 10.5, outside.
    EXPECT_EQ(stage->hitTest({119, 219}), btn.get());
    EXPECT_EQ(stage->hitTest({121, 205}), nullptr);
    btn->setRotation(90); // the art now reaches to the left of x = 100
    // After the quarter turn the art covers x from 80 to 100. Point (85, 205) maps to local (2.5,
    // 7.5), while (105, 205) gives a local y of -2.5.
    EXPECT_EQ(stage->hitTest({85, 205}), btn.get());
    EXPECT_EQ(stage->hitTest({105, 205}), nullptr);
}

// A popup scaled to nothing (before it grows in) covers no point of the screen.
TEST_F(HitTest, ZeroScaleObjectCatchesNoTaps)
{
    auto below = button("below", {0, 0, 480, 800});
    auto popup = button("popup", {-200, -200, 400, 400}); // art centred on its origin
    popup->setPosition(240, 400);
    // A zero scale cannot be inverted, so there is no local point to test. Even the popup's own
    // origin at (240, 400) must go to the button below.
    popup->setScale(0);
    stage->addChild(below);
    stage->addChild(popup);
    EXPECT_EQ(stage->hitTest({10, 10}), below.get());
    EXPECT_EQ(stage->hitTest({240, 400}), below.get());
}

TEST_F(HitTest, ReelStripIsNotHitButItsWindowBlocks)
{
    auto reel = container("reel");
    auto strip = button("strip", {0, 0, 100, 900});
    record(strip);
    // Building the window marks the strip as drawn elsewhere. From then on the strip's own 900
    // units of art take no taps, and only the 300 units of the window block, with the reel as
    // target.
    auto window = std::make_shared<ReelWindow>(strip, Rect{0, 0, 100, 300}, 900);
    reel->addChild(strip);
    reel->addChild(window);
    stage->addChild(reel);
    EXPECT_TRUE(strip->drawnElsewhere());
    EXPECT_EQ(stage->hitTest({50, 100}), reel.get());
    EXPECT_EQ(stage->hitTest({50, 500}), nullptr); // strip below the window: not there
    stage->tap({50, 100});
    EXPECT_TRUE(taps.empty());
}

TEST(SceneTakesTaps, NeedsStageVisibilityAndEnabledAncestors)
{
    auto stage = std::make_shared<Stage>(480, 800);
    auto parent = container("parent");
    auto kid = button("kid", {0, 0, 10, 10});
    parent->addChild(kid);
    EXPECT_FALSE(kid->takesTaps()); // off stage
    stage->addChild(parent);
    EXPECT_TRUE(kid->takesTaps());
    parent->setVisible(false);
    EXPECT_FALSE(kid->takesTaps());
    parent->setVisible(true);
    parent->setMouseEnabled(false); // the parent itself is off, its children are not
    EXPECT_TRUE(kid->takesTaps());
    EXPECT_FALSE(parent->takesTaps());
    parent->setMouseChildren(false);
    EXPECT_FALSE(kid->takesTaps());
    // Switched back on so that the last check depends on the kid's own visibility alone.
    parent->setMouseChildren(true);
    kid->setVisible(false);
    EXPECT_FALSE(kid->takesTaps());
}

