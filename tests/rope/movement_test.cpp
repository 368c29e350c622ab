// The simple ball controller on the real engine: a push that grows while A or D is held, up
// to 15000 either way, and a restart of scene "1" once the ball is below y = -5.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "camera/Movement.h"
#include "rope/rope_support.h"

namespace plimo::test {
namespace {

// Drives the ball through key presses and reads back its push, its velocity and the name of the
// running scene. Both scene names, "start" and "1", load the same level file, so a restart shows
// up as a change of name. The constructor plays one frame before a test acts. A test then sets
// keys or positions and plays frames before it reads the result, by physics steps where the amount
// of push matters, since the push grows per step and not per frame.
struct Rolling : Kit {
    explicit Rolling(float frame = kFrame) : Kit({{"start", "movement.json"}, {"1", "movement.json"}}, frame) { run(); }
    Movement& ball() { return of<Movement>("Ball"); }
    Body& body() { return of<Body>("Ball"); }
    long steps() { return scene().stepCount(); }
    /// Frames until `n` more physics steps have run.
    void runSteps(long n) {
        // A frame can hold no physics step at all, so frames are played until the count is reached
        // instead of playing `n` of them.
        const long until = steps() + n;
        while (steps() < until) run();
    }
};

TEST(Movement, HoldingDGrowsThePushByBallSpeedPerSecondOfStepsAndMovesTheBallOnlyByIt) {
    Rolling r;
    r.keyDown(Key::D);
    r.runSteps(50);  // one second of steps
    EXPECT_TRUE(r.ball().directionright);
    // Fifty steps of 0.02 s add 20 each, 1000 in all, so the velocity expected below is 1000 ×
    // 0.02 × 0.02 = 0.4.
    EXPECT_NEAR(r.ball().power, 1000.0f, 0.1f);
    // Each step starts from rest: the velocity is what this step's force gave (F × step ÷ m).
    EXPECT_NEAR(r.body().velocity().x, r.ball().power * 0.02f * 0.02f, 1e-3f);
    EXPECT_EQ(r.body().velocity().y, 0.0f);
    EXPECT_GT(r.obj("Ball").position().x, 0.1f);
}

TEST(Movement, ThePushStopsGrowingOnceItReaches15000) {
    Rolling r;
    r.keyDown(Key::D);
    r.runSteps(749);  // 749 × 20 = 14980
    EXPECT_LT(r.ball().power, 15000.0f);
    r.runSteps(1);
    const float capped = r.ball().power;
    EXPECT_GE(capped, 15000.0f);
    EXPECT_LT(capped, 15020.0f) << "one step past the cap at most";
    r.runSteps(250);  // twenty seconds of holding in all
    // Exact equality, because nothing may be added past the cap: 1000 steps of 20 would otherwise
    // have reached 20000.
    EXPECT_EQ(r.ball().power, capped);
}

TEST(Movement, TurningWhileHeldKeepsThePushAndLetsItShrinkTheOtherWay) {
    Rolling r;
    r.keyDown(Key::D);
    r.runSteps(400);  // 8000
    const float before = r.ball().power;
    EXPECT_NEAR(before, 8000.0f, 1.0f);
    r.keyDown(Key::A);  // D still held
    r.runSteps(1);
    EXPECT_TRUE(r.ball().directionleft);
    EXPECT_FALSE(r.ball().directionright);
    EXPECT_LT(r.ball().power, before);
    EXPECT_NEAR(r.ball().power, before - 20.0f, 0.1f) << "it shrinks from 8000, not from 0";
    // From 7980, 400 steps of -20 end at -20, within the margin of 25; the 350 after them end near
    // -7020.
    r.runSteps(400);
    EXPECT_NEAR(r.ball().power, 0.0f, 25.0f);
    r.runSteps(350);
    EXPECT_LT(r.ball().power, -6000.0f);
}

TEST(Movement, ReleasingDWhileAIsHeldStopsThePushingAndLeavesTheBallsSpeedAlone) {
    Rolling r;
    r.keyDown(Key::D);
    r.runSteps(100);
    r.keyDown(Key::A);
    r.run();
    r.keyUp(Key::D);
    r.run();
    EXPECT_FALSE(r.ball().directionleft);
    EXPECT_FALSE(r.ball().directionright);
    // The speed set by hand is a marker: a step that still pushed would start from rest and lose
    // it.
    r.body().setVelocity({1.5f, 0});
    r.runSteps(1);
    EXPECT_EQ(r.ball().power, 0.0f);
    EXPECT_NEAR(r.body().velocity().x, 1.5f, 1e-4f) << "no force, and the velocity is not touched";
}

// The last case depends on the order: were D's press handled before A's release, the release would
// clear both directions and the ball would not go right.
TEST(Movement, KeyEdgesOfOneFrameActInTheOrderADownAUpDDownDUp) {
    struct Case {
        const char* what;
        std::vector<Key> down, up;
        bool left, right;
    };
    const Case cases[] = {
        {"A", {Key::A}, {}, true, false},
        {"D", {Key::D}, {}, false, true},
        {"A and D together: D comes later", {Key::A, Key::D}, {}, false, true},
        {"A pressed and let go in one frame", {Key::A}, {Key::A}, false, false},
        {"D pressed as A is let go", {Key::D}, {Key::A}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rolling r;
        for (Key k : c.down) r.keyDown(k);
        for (Key k : c.up) r.keyUp(k);
        r.run();
        EXPECT_EQ(r.ball().directionleft, c.left);
        EXPECT_EQ(r.ball().directionright, c.right);
    }
}

TEST(Movement, AKeyPressedInAFrameWithoutAPhysicsStepIsNotLost) {
    Rolling r(1.0f / 144.0f);
    // Two frames of 1/144 s make 0.014 s, less than a step of 0.02 s; the ten frames that follow
    // are long enough for several steps.
    const long s = r.steps();
    r.keyDown(Key::D);
    r.run();
    ASSERT_EQ(r.steps(), s) << "the frame held no physics step";
    r.run(10);
    EXPECT_TRUE(r.ball().directionright);
    EXPECT_GT(r.ball().power, 0.0f);
}

TEST(Movement, ABallBelowMinusFiveRestartsSceneOneAndOneAtMinusFiveDoesNot) {
    Rolling r;
    // The limit is strict, and -5 is exact in a float, so this position tests the boundary itself.
    r.obj("Ball").setPosition({0, -5, 0});
    r.runSteps(5);
    EXPECT_EQ(r.scene().name(), "start");
    EXPECT_FALSE(r.ball().isdeath);
    r.obj("Ball").setPosition({0, -5.01f, 0});
    r.runSteps(1);
    EXPECT_EQ(r.scene().name(), "1");
    EXPECT_FALSE(r.ball().isdeath) << "a fresh scene";
}

TEST(Movement, TheRestartHandlerLoadsSceneOne) {
    Rolling r;
    r.ball().Restart();
    r.run();
    EXPECT_EQ(r.scene().name(), "1");
}

}  // namespace
}  // namespace plimo::test
