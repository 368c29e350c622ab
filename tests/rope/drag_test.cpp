// The drag tool on the real engine: the pointer grabs "tack" and "candy" bodies on a spring,
// moves a "tack" without a body straight along, and lets go on release.
#include <gtest/gtest.h>

#include <string>

#include "rope/Drag.h"
#include "rope/rope_support.h"

namespace plimo::test {
namespace {

// Loads the drag scene and runs it once before the test body, so what Drag sets up at its start is
// already there to check.
struct Dragging : Kit {
    Dragging() : Kit("drag.json") { run(); }
    Drag& drag() { return of<Drag>("Main Camera"); }
    Body& body(const std::string& name) { return of<Body>(name); }
    /// The right button goes down at world point `p`.
    void grabAt(Vec2 p) {
        // The pointer is placed before the button goes down, so the one frame run here sees the
        // press at `p`.
        pointerAt(pixelOf(p));
        press(Drag::kDragButton);
        run();
    }
    // Leaves the buttons as they are: after grabAt this is a drag with the button held, resting at
    // `p` for `frames` frames.
    void moveTo(Vec2 p, int frames = 1) {
        pointerAt(pixelOf(p));
        run(frames);
    }
    // Runs a frame after the release, so Drag has dealt with it before the test looks.
    void letGo() {
        release(Drag::kDragButton);
        run();
    }
};

TEST(Drag, StartMakesADraggerWithASpringWhenNoneIsSet) {
    Dragging d;
    Object& dragger = d.obj("dragger");
    EXPECT_EQ(d.drag().dragger, &dragger);
    EXPECT_EQ(d.drag().springJoint, dragger.get<SpringJoint>());
    EXPECT_EQ(d.drag().springJoint->connectedBody(), nullptr);
}

TEST(Drag, APressOnEmptySpaceThatSlidesOntoABodyGrabsItInTheFirstFrameItLiesUnder) {
    Dragging d;
    d.grabAt({0.5f, 0});
    EXPECT_FALSE(d.drag().dragging);
    EXPECT_EQ(d.drag().hitObject, nullptr);
    // The tack's centre is at x = 2 and its half width 0.4, so 1.55 is 0.05 outside the edge and
    // 1.65 is 0.05 inside.
    d.moveTo({1.55f, 0});  // the tack's edge is at x = 1.6
    EXPECT_FALSE(d.drag().dragging);
    EXPECT_TRUE(d.body("Tack").isKinematic());
    d.moveTo({1.65f, 0});
    EXPECT_TRUE(d.drag().dragging);
    EXPECT_EQ(d.drag().springJoint->connectedBody(), &d.body("Tack"));
    EXPECT_EQ(d.drag().connectedRB, &d.body("Tack"));
    // The tack rests as a kinematic body, which a spring cannot pull, so the grab has to make it
    // dynamic.
    EXPECT_FALSE(d.body("Tack").isKinematic());
    EXPECT_EQ(d.drag().hitObject, &d.obj("Tack")) << "the first object under the pointer in this press";
    const Vec3 dragger = d.obj("dragger").position();
    EXPECT_NEAR(dragger.x, 1.65f, 1e-4f);
    EXPECT_EQ(dragger.z, -1.0f);
}

TEST(Drag, AGrabbedBodyFollowsThePointerOnTheSpring) {
    Dragging d;
    d.grabAt({2.2f, 0.1f});
    d.moveTo({3.5f, 2.5f}, 120);
    const Vec3 at = d.obj("Tack").position();
    // Held at the point it was grabbed by, 0.2 right of and 0.1 above its centre; it hangs a little.
    EXPECT_NEAR(at.x, 3.3f, 0.3f);
    // The pointer ends at y = 2.5 and the grab point is 0.1 above the centre, hence 2.4; the
    // tolerance is wider than for x because the body hangs below the pointer.
    EXPECT_NEAR(at.y, 2.4f, 0.6f);
}

TEST(Drag, ABodyThatFellAsleepAtRestIsWokenAndFollows) {
    Dragging d;
    d.run(120);
    // A precondition: were the crate still awake, the grab would prove nothing about waking it.
    ASSERT_FALSE(d.body("Crate").awake()) << "two seconds at rest on the shelf";
    d.grabAt({-3, -3.7f});
    ASSERT_TRUE(d.drag().dragging);
    d.moveTo({-3, -1.5f}, 60);
    EXPECT_GT(d.obj("Crate").position().y, -2.5f);
    d.moveTo({-3, -1.5f}, 120);  // held still under the pointer, long enough to fall asleep
    d.moveTo({-1, -1.5f}, 60);
    // The pointer went from x = -3 to -1; passing -1.6 means the crate covered at least 1.4 of
    // those 2 units.
    EXPECT_GT(d.obj("Crate").position().x, -1.6f) << "still on the spring after resting there";
}

TEST(Drag, ReleasingACandyLeavesItFallingAndATackStaysWhereItWasLetGo) {
    for (const char* name : {"Tack", "Candy"}) {
        SCOPED_TRACE(name);
        const bool candy = std::string(name) == "Candy";
        Dragging d;
        const Vec2 at = d.obj(name).position().xy();
        d.grabAt(at);
        ASSERT_TRUE(d.drag().dragging);
        d.moveTo(at + Vec2{0.5f, 1.0f}, 30);
        d.letGo();
        EXPECT_FALSE(d.drag().dragging);
        EXPECT_EQ(d.drag().springJoint->connectedBody(), nullptr);
        EXPECT_EQ(d.drag().connectedRB, &d.body(name)) << "kept after the release";
        // A tack is made kinematic again on release, while a candy stays dynamic and gravity takes
        // it.
        EXPECT_EQ(d.body(name).isKinematic(), !candy);
        // Read after the frame of the release, so the comparison covers only the 30 frames that
        // follow.
        const Vec3 released = d.obj(name).position();
        d.run(30);
        if (candy) EXPECT_LT(d.obj(name).position().y, released.y - 0.5f) << "it falls";
        else EXPECT_EQ(d.obj(name).position(), released) << "it stays";
    }
}

TEST(Drag, ATackWithoutABodyGoesStraightToThePointerAndStaysAfterTheRelease) {
    Dragging d;
    d.grabAt({0.1f, 2.1f});
    EXPECT_TRUE(d.drag().movingTransform);
    EXPECT_FALSE(d.drag().dragging);
    d.moveTo({-1.5f, 3.25f});
    // The peg's x and y are the pointer's own, with no spring lag, so exact equality holds after a
    // single frame.
    EXPECT_EQ(d.obj("Peg").position(), (Vec3{-1.5f, 3.25f, -1.0f}));
    d.moveTo({-2.0f, 0.0f});  // over the candy: the peg goes on, nothing is grabbed
    EXPECT_EQ(d.obj("Peg").position(), (Vec3{-2.0f, 0.0f, -1.0f}));
    EXPECT_FALSE(d.drag().dragging);
    EXPECT_TRUE(d.body("Candy").isKinematic());
    d.letGo();
    EXPECT_FALSE(d.drag().movingTransform);
    d.run(10);
    EXPECT_EQ(d.obj("Peg").position(), (Vec3{-2.0f, 0.0f, -1.0f}));
}

TEST(Drag, OneBodyAtATime) {
    Dragging d;
    d.grabAt({2, 0});
    // Puts the candy exactly where the pointer goes next, so a second body lies under it while the
    // tack is still on the spring.
    d.obj("Candy").setPosition({2.5f, 1.5f, 0});
    d.moveTo({2.5f, 1.5f}, 2);
    EXPECT_EQ(d.drag().springJoint->connectedBody(), &d.body("Tack"));
    EXPECT_TRUE(d.body("Candy").isKinematic());
}

TEST(Drag, WhatCannotBeGrabbed) {
    Dragging d;
    d.grabAt({0, -2});
    EXPECT_FALSE(d.drag().dragging) << "an untagged body";
    // hitObject records what the pointer met even when it can't be grabbed, and such a hit does
    // not use up the press.
    EXPECT_EQ(d.drag().hitObject, &d.obj("Rock"));
    d.moveTo({2, 0});
    EXPECT_TRUE(d.drag().dragging) << "the tack, reached in the same press";
    d.letGo();

    // ~1 clears bit 0 alone, so the ray skips layer 0 and still sees the others.
    d.drag().layerMask = ~1;  // every layer but the tack's
    d.grabAt({-2, 0});
    EXPECT_FALSE(d.drag().dragging) << "a candy on a layer the ray leaves alone";
    // The press before this one had set hitObject to the rock; null shows that it does not carry
    // over.
    EXPECT_EQ(d.drag().hitObject, nullptr);
}

TEST(Drag, TheMouseDragsWithItsRightButtonAndATouchScreenWithTheFirstFinger) {
    Dragging d;
    d.pointerAt(d.pixelOf({2, 0}));
    d.press(0);
    d.fingerDown(0, d.pixelOf({2, 0}));
    d.run(3);
    EXPECT_FALSE(d.drag().dragging) << "the left button and fingers do nothing";
    // The left button and the finger are still down here, and they don't keep the right button
    // from grabbing.
    d.press(Drag::kDragButton);
    d.run();
    EXPECT_TRUE(d.drag().dragging);
    d.release(Drag::kDragButton);
    d.release(0);
    d.fingerUp(0);
    d.run();

    d.drag().forTouchScreen = true;
    d.pointerAt(d.pixelOf({-2, 0}));
    d.press(Drag::kDragButton);
    d.run(3);
    EXPECT_FALSE(d.drag().dragging) << "on a touch screen the mouse does nothing";
    d.fingerDown(5, d.pixelOf({3, 3}));
    d.fingerDown(6, d.pixelOf({-2, 0}));
    d.run();
    EXPECT_FALSE(d.drag().dragging) << "the first finger is the pointer, and it is on nothing";
    // Both fingers leave and a frame passes, so the next one to come down starts a press of its
    // own.
    d.fingerUp(5);
    d.fingerUp(6);
    d.run();
    // Finger 7 is the only one down and acts as the pointer: the first finger need not have id 0.
    d.fingerDown(7, d.pixelOf({-2, 0}));
    d.run();
    EXPECT_TRUE(d.drag().dragging);
    EXPECT_EQ(d.drag().connectedRB, &d.body("Candy"));
    // The mouse's drag button has been held since before the fingers came down; the drag ends all
    // the same, as only the finger counts.
    d.fingerUp(7);
    d.run();
    EXPECT_FALSE(d.drag().dragging);
    EXPECT_FALSE(d.body("Candy").isKinematic());
}

}  // namespace
}  // namespace plimo::test
