// game1's pulse presentation: the beep budget by highlighted reels, the small
// and large pulse, the light bulb's colour and the colour overlay, the win
// clips' labels, and the reset at the next spin start.
#include "tests/unit/engine_fixture.hpp"

namespace {

using enginetest::EngineTest;

constexpr int kPulseFrames = 126; // 2.1 s a pulse

class PresentationTest : public EngineTest {
protected:
    // Spins to the line and steps to its evaluation.
    void evaluate(std::array<double, 3> line, std::vector<double> extra = {})
    {
        const bool suspense = !extra.empty();
        spinTo(line, std::move(extra));
        frames((suspense ? kFramesToSuspenseEvaluation : kFramesToEvaluation) - 1);
    }
    bool reelShows(int k) { return child("reelWindow" + std::to_string(k))->alpha() > 0.0; }
    double clipAlpha(int k) { return child("animation" + std::to_string(k))->alpha(); }
};

TEST_F(PresentationTest, BeepBudgetByHighlightedReels)
{
    struct Case {
        std::array<double, 3> line;
        std::array<bool, 3> highlighted;
    };
    const Case cases[] = {
        {{6, 3, 1}, {true, false, false}},  // one 6: one reel, 7 pulses
        {{6, 3, 0}, {true, false, true}},   // 6 and 0: two reels, 14 beeps
        {{1, 3, 5}, {true, true, true}},    // three reels, 21 beeps
    };
    for (const auto& c : cases) {
        evaluate(c.line);
        int highlighted = 0;
        for (int k = 1; k <= 3; ++k) {
            highlighted += c.highlighted[k - 1];
            EXPECT_EQ(clipAlpha(k) > 0.0, c.highlighted[k - 1]) << k;
            EXPECT_EQ(reelShows(k), !c.highlighted[k - 1]) << k;
        }
        machine->stopCount();
        // Still pulsing in the seventh pulse...
        frames(7 * kPulseFrames - 10);
        EXPECT_EQ(machine->totalBeeps, 7 * highlighted);
        for (int k = 1; k <= 3; ++k) EXPECT_EQ(clipAlpha(k) > 0.0, c.highlighted[k - 1]) << k;
        // ...and then each reel's next beep ends its part.
        frames(20);
        EXPECT_EQ(machine->totalBeeps, 8 * highlighted);
        for (int k = 1; k <= 3; ++k) {
            EXPECT_TRUE(reelShows(k)) << k;
            EXPECT_DOUBLE_EQ(clipAlpha(k), 0.0) << k;
        }
        EXPECT_DOUBLE_EQ(child("strip3")->alpha(), 1.0);
        EXPECT_FALSE(child("lightBulb")->visible());
        EXPECT_DOUBLE_EQ(child("bgOverlay")->alpha(), 0.0);
        EXPECT_DOUBLE_EQ(child("colorOver")->alpha(), 0.0);
        finishSpin();
    }
}

TEST_F(PresentationTest, SmallAndLargePulse)
{
    // Half the bet: the small pulse with glaze, the overlay settling at 0.7.
    evaluate({6, 3, 1});
    frames(62); // grown after 1 s, held until 1.1 s
    EXPECT_TRUE(child("glaze1")->visible());
    EXPECT_NEAR(child("bgOverlay")->alpha(), 0.7, 1e-9);
    EXPECT_NEAR(child("animation1")->scaleX(), 1.1, 1e-9);
    EXPECT_NEAR(child("animation1")->x(), 76.0, 1e-9);
    finishSpin();
    // Ten times the bet: the large pulse, no glaze, the overlay fading to 0.
    spinTo({6, 3, 0});
    frames(kFramesToEvaluation - 1 + 62);
    EXPECT_FALSE(child("glaze1")->visible());
    EXPECT_NEAR(child("bgOverlay")->alpha(), 0.0, 1e-9);
    EXPECT_NEAR(child("animation1")->scaleX(), 1.2, 1e-9);
    EXPECT_NEAR(child("animation1")->x(), 66.0, 1e-9);
    EXPECT_NEAR(child("animation3")->x(), 414.0, 1e-9);
    // After the hold the clip shrinks back to rest.
    frames(kPulseFrames - 62);
    EXPECT_NEAR(child("animation1")->scaleX(), 1.0, 1e-9);
    EXPECT_NEAR(child("animation1")->x(), 86.85, 1e-9);
}

TEST_F(PresentationTest, BulbColourAndColourOverlay)
{
    // 0-4-2 pays with light bulb 7 (reel 3 lands on 11, and runs on to 2).
    evaluate({0, 4, 11}, {0.9, 0.9, 0.1});
    ASSERT_EQ(machine->winMoney, 900 * 50);
    EXPECT_EQ(machine->lightBulbNumber, 7);
    EXPECT_EQ(clip("lightBulb")->tint(), (platform::Tint{0x33CC00, 1.0}));
    EXPECT_TRUE(child("lightBulb")->visible());
    auto* overlay = clip("colorOver");
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->currentFrame(), 7);
    EXPECT_FALSE(overlay->mouseEnabled());
    EXPECT_NEAR(overlay->x(), 240.0, 1e-9);
    EXPECT_NEAR(overlay->width(), 479.95, 1e-6);
    // One overlay for the whole presentation, whatever the beeps.
    frames(3 * kPulseFrames);
    int overlays = 0;
    for (const auto& c : machine->children()) overlays += c->name() == "colorOver";
    EXPECT_EQ(overlays, 1);
}

TEST_F(PresentationTest, WinClipsShowTheirSymbols)
{
    evaluate({6, 3, 0});
    EXPECT_EQ(clip("animation1")->currentLabel(), "animation6");
    EXPECT_EQ(clip("animation2")->currentLabel(), "animation3");
    EXPECT_EQ(clip("animation3")->currentLabel(), "animation0");
    finishSpin();
    // A half-stop matches no symbol and leaves its clip's symbol number alone.
    prepareFor({6, 2.5, 1});
    const double before = machine->animation2FrameNumber;
    queueSpin({6, 2.5, 1});
    tap("spin_btn");
    frames(kFramesToEvaluation - 1);
    EXPECT_DOUBLE_EQ(machine->animation2FrameNumber, before);
    EXPECT_DOUBLE_EQ(machine->numTwo, 2.5);
    EXPECT_EQ(machine->winMoney, 25);
}

TEST_F(PresentationTest, TheNextSpinCutsThePresentationShort)
{
    evaluate({1, 3, 5});
    machine->stopCount();
    frames(3 * kPulseFrames + 20);
    ASSERT_GT(machine->totalBeeps, 6);
    spinTo({6, 3, 2});
    for (int k = 1; k <= 3; ++k) {
        EXPECT_DOUBLE_EQ(clipAlpha(k), 0.0) << k;
        EXPECT_TRUE(reelShows(k)) << k;
        EXPECT_EQ(clip("animation" + std::to_string(k))->currentLabel(), "empty");
    }
    EXPECT_EQ(child("colorOver"), nullptr);
    EXPECT_FALSE(child("lightBulb")->visible());
    EXPECT_DOUBLE_EQ(child("bgOverlay")->alpha(), 1.0);
    EXPECT_EQ(machine->totalBeeps, 0);
    // No beep of the old presentation follows.
    frames(kFramesToEvaluation - 2);
    EXPECT_EQ(machine->totalBeeps, 0);
}

} // namespace
