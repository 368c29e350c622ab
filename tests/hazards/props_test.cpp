// The jump pad and the two-part prop on the props level.
#include <gtest/gtest.h>

#include <cmath>

#include "hazards/jumppl.h"
#include "props_support.h"

namespace plimo {
namespace {

using test::PropsLevel;

// --- jump pad ----------------------------------------------------------------------

TEST(Jumppl, APushAlongThePadsUpIsAddedOnceToTheVelocityTheBallHas) {
    PropsLevel lv;
    Animator& pad = lv.of<Animator>("Pad");
    const std::uint32_t sounds = lv.of<SoundSource>("YaySound").playSerial();
    // Falling fast and moving right, straight into the pad.
    lv.ballTo({110, 10.5f, 0});
    lv.body().setVelocity({3, -12});
    lv.runUntil([&] { return pad.getBool("icerde"); }, 5);
    EXPECT_EQ(lv.of<SoundSource>("YaySound").playSerial(), sounds + 1);

    // The force acts in the next physics step: Δv = force × step ÷ mass, plus gravity.
    const float up = 30.0f * kDegToRad;
    const Vec2 push = Vec2{-std::sin(up), std::cos(up)} * (400.0f * Physics::kStep / lv.body().mass());
    auto nextStep = [&] {
        const Vec2 before = lv.body().velocity();
        const long s = lv.steps();
        lv.runUntil([&] { return lv.steps() > s; }, 3);
        const float g = lv.h.scene().physics().gravity().y * lv.body().gravityScale() * Physics::kStep;
        return std::pair{before, Vec2{0, g}};
    };
    auto [v0, g1] = nextStep();
    const Vec2 v1 = lv.body().velocity();
    EXPECT_NEAR(v1.x, v0.x + push.x, 1e-4);
    EXPECT_NEAR(v1.y, v0.y + g1.y + push.y, 1e-4);
    EXPECT_NEAR(v0.x, 3.0f, 1e-4);  // the speed the ball brought is kept under the push
    auto [v1b, g2] = nextStep();
    EXPECT_NEAR(lv.body().velocity().x, v1b.x, 1e-4);  // once: no push in the step after
    EXPECT_NEAR(lv.body().velocity().y, v1b.y + g2.y, 1e-4);

    // The ball falls on through the pad: "icerde" follows it out.
    EXPECT_TRUE(pad.getBool("icerde"));
    lv.runUntil([&] { return !pad.getBool("icerde"); }, 120);
    EXPECT_LT(lv.ball().position().y, 9.0f);
}

// --- two-part prop -----------------------------------------------------------------

TEST(De, TheBallSetsDeAndEdAndLeavingClearsOnlyDe) {
    PropsLevel lv;
    Animator& own = lv.of<Animator>("Prop");
    Animator& partner = lv.of<Animator>("Partner");
    lv.run(10);
    EXPECT_FALSE(own.getBool("de"));
    EXPECT_FALSE(partner.getBool("ed"));
    lv.ballTo({130, 5.5f, 0});  // it drops through the prop
    lv.runUntil([&] { return own.getBool("de"); }, 5);
    EXPECT_TRUE(partner.getBool("ed"));
    lv.runUntil([&] { return !own.getBool("de"); }, 120);
    EXPECT_TRUE(partner.getBool("ed"));
}

}  // namespace
}  // namespace plimo
