// Kinematic bodies moved by script: left to rest while nothing is near them, they still push
// what they are moved onto at once, and keep the pose the script gave them.
#include <gtest/gtest.h>

#include "physics_scene.h"

namespace plimo::physics_test {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Frames of the game's frame time until exactly one more physics step has run.
void frameUntilAStep(PhysicsHarness& h) {
    long before = h.scene().stepCount();
    while (h.scene().stepCount() == before) h.runtime.frame(kFrame, Input());
}

TEST(KinematicMover, MovedOntoASleepingCrateItPushesItInTheNextStep) {
    PhysicsHarness h;
    Body* crate = nullptr;
    h.build([&](SceneRuntime& s) {
        addBox(s, makeObject(s, "Ground", {0, -0.5f}), {20, 1});
        Object& c = makeObject(s, "Crate", {0, 0.25f});
        crate = &addBody(s, c);
        addBox(s, c, {0.5f, 0.5f});
        Object& pusher = makeObject(s, "Pusher", {-6, 0.25f});
        addBody(s, pusher, BodyType::Kinematic);
        addBox(s, pusher, {0.5f, 0.5f});
    });
    for (int i = 0; i < 120; ++i) h.runtime.frame(kFrame, Input());
    ASSERT_FALSE(crate->awake());
    const float restX = h.scene().find("Crate").position().x;

    // From far away to a little into the crate's left side, in one move.
    h.scene().find("Pusher").setPosition({-0.45f, 0.25f, 0});
    const long before = h.scene().stepCount();
    for (;;) {
        h.runtime.frame(kFrame, Input());
        if (h.scene().stepCount() > before) break;
        EXPECT_EQ(h.scene().find("Crate").position().x, restX) << "no step, no push";
    }
    ASSERT_EQ(h.scene().stepCount(), before + 1);
    EXPECT_GT(h.scene().find("Crate").position().x, restX) << "pushed in the first step after the move";
    EXPECT_TRUE(crate->awake());
}

TEST(KinematicMover, KeepsTheRotationTheScriptGaveIt) {
    PhysicsHarness h;
    h.build([&](SceneRuntime& s) {
        Object& lid = makeObject(s, "Lid", {0, 2});
        addBody(s, lid, BodyType::Kinematic);
        addBox(s, lid, {2, 0.2f});
    });
    Object& lid = h.scene().find("Lid");
    for (float deg : {33.3f, -71.7f, 123.4f}) {
        const Quat given = Quat::euler(0, 0, deg);
        lid.setRotation(given);
        frameUntilAStep(h);
        frameUntilAStep(h);
        EXPECT_EQ(lid.rotation(), given) << deg << " degrees";
        EXPECT_NEAR(lid.require<Body>().angle(), deg, 1e-3f);
    }
}

}  // namespace
}  // namespace plimo::physics_test
