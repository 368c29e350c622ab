// Bodies: forces, gravity, write-back of simulated poses, moves by script, mass and types.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "physics_scene.h"

namespace plimo {
namespace {

using namespace physics_test;

struct ForceCase {
    const char* name;
    float mass;
    std::vector<Vec2> forces;  // all added before the same step
    Vec2 expectedVelocity;      // after that step: sum(F) * 0.02 / m
};

// Googletest finds this overload by argument-dependent lookup and prints the case name in failure
// messages. Without it the struct would be dumped as raw bytes.
void PrintTo(const ForceCase& c, std::ostream* os) { *os << c.name; }

class PhysicsForces : public ::testing::TestWithParam<ForceCase> {};

// Runs three single steps: one without force as a baseline, one with the forces, and one more in
// which the velocity must stay as it was. Gravity is off, so the forces are the sole cause of any
// change.
TEST_P(PhysicsForces, ActDuringTheNextStepOnly) {
    const ForceCase& c = GetParam();
    PhysicsHarness h;
    Body* body = nullptr;
    h.build([&](SceneRuntime& s) {
        Object& ball = makeObject(s, "Ball", {0, 0});
        body = &addBody(s, ball);
        body->setGravityScale(0);
        body->setMass(c.mass);
        // From the density alone the mass would be about 2.36 (area 0.785 times 3), and the
        // UnitMass force of 10 would give 0.085 instead of 0.2.
        addCircle(s, ball, 0.5f).setDensity(3.0f);  // the body's mass wins over the density
    });
    h.steps(1);
    // Fatal, because the later checks compare the velocity itself and not its change, so they need
    // a start from exactly zero.
    ASSERT_EQ(body->velocity(), Vec2(0, 0));
    for (Vec2 f : c.forces) body->addForce(f);
    h.steps(1);
    EXPECT_NEAR(body->velocity().x, c.expectedVelocity.x, 1e-5f);
    EXPECT_NEAR(body->velocity().y, c.expectedVelocity.y, 1e-5f);
    // A force still held by the body would double the velocity here, for example from 0.2 to 0.4.
    // The check also relies on a new body having no noticeable linear damping.
    h.steps(1);
    EXPECT_NEAR(body->velocity().x, c.expectedVelocity.x, 1e-5f) << "the force must not act a second time";
    EXPECT_NEAR(body->velocity().y, c.expectedVelocity.y, 1e-5f);
}

// ForcesAddUp works out as x = (10 + 10) * 0.02 / 2 = 0.2 and y = 5 * 0.02 / 2 = 0.05, so both a
// lost force and an overwritten one would show.
INSTANTIATE_TEST_SUITE_P(Physics, PhysicsForces,
                         ::testing::Values(ForceCase{"UnitMass", 1.0f, {{10, 0}}, {0.2f, 0}},
                                           ForceCase{"HeavyBody", 4.0f, {{0, 20}}, {0, 0.1f}},
                                           ForceCase{"ForcesAddUp", 2.0f, {{10, 0}, {0, 5}, {10, 0}}, {0.2f, 0.05f}}),
                         [](const ::testing::TestParamInfo<ForceCase>& i) { return std::string(i.param.name); });

TEST(PhysicsBody, GravityScaleScalesTheFall) {
    struct Case {
        float scale;
        float expectedVy;  // after 10 steps
    };
    // Ten steps of 0.02 make 0.2 seconds, so scale 1 gives -1.962 and scale 2 gives -3.924. Each
    // case builds its own scene and so starts from rest at height 10.
    for (Case c : {Case{0.0f, 0.0f}, Case{1.0f, -9.81f * 0.2f}, Case{2.0f, -2 * 9.81f * 0.2f}}) {
        PhysicsHarness h;
        Body* body = nullptr;
        h.build([&](SceneRuntime& s) {
            Object& ball = makeObject(s, "Ball", {0, 10});
            body = &addBody(s, ball);
            body->setGravityScale(c.scale);
            addCircle(s, ball, 0.5f);
        });
        h.steps(10);
        EXPECT_NEAR(body->velocity().y, c.expectedVy, 1e-3f) << "gravity scale " << c.scale;
        if (c.scale == 0.0f) {
            // Exact comparison holds because a body without velocity is not displaced; even a tiny
            // leftover of gravity would fail here.
            EXPECT_EQ(h.scene().find("Ball").position().y, 10.0f);
        } else {
            EXPECT_LT(h.scene().find("Ball").position().y, 10.0f);
        }
    }
}

TEST(PhysicsBody, SimulatedPosesAreWrittenBackToTheObjectAndItsChildren) {
    PhysicsHarness h;
    h.build([](SceneRuntime& s) {
        Object& wheel = makeObject(s, "Wheel", {0, 0});
        Body& b = addBody(s, wheel);
        b.setGravityScale(0);
        // Damping would slow the spin, and the wheel would fall short of the quarter turn expected
        // after one second.
        b.setAngularDamping(0);
        b.setVelocity({1, 0});
        b.setAngularVelocity(90);
        addCircle(s, wheel, 0.5f);
        // The parent stands unrotated at the origin, so (1, 0) is both the world position and the
        // offset that turns with the wheel.
        makeObject(s, "Marker", {1, 0}, &wheel);
    });
    h.simulate(1.0f);
    Object& wheel = h.scene().find("Wheel");
    EXPECT_NEAR(wheel.position().x, 1.0f, 1e-3f);
    EXPECT_NEAR(wheel.rotation().angle2D(), 90.0f, 0.5f);
    EXPECT_NEAR(wheel.get<Body>()->angularVelocity(), 90.0f, 0.5f) << "degrees per second";
    Vec3 marker = h.scene().find("Marker").position();
    // After a quarter turn the offset (1, 0) has become (0, 1); added to the wheel's new place (1,
    // 0) it gives (1, 1). The half degree allowed for the angle moves the marker by about 0.009,
    // hence the wider tolerance.
    EXPECT_NEAR(marker.x, 1.0f, 1e-2f) << "the child turns with its parent";
    EXPECT_NEAR(marker.y, 1.0f, 1e-2f);
}

TEST(PhysicsBody, MovingTheObjectMovesTheBodyAndWakesIt) {
    PhysicsHarness h;
    Body* body = nullptr;
    h.build([&](SceneRuntime& s) {
        // The box is 1 high and centred at -0.5, so its top lies at 0. The ball of radius 0.25
        // starts at rest on it and can fall asleep within the two seconds.
        Object& ground = makeObject(s, "Ground", {0, -0.5f});
        addBox(s, ground, {4, 1});
        Object& ball = makeObject(s, "Ball", {0, 0.25f});
        body = &addBody(s, ball);
        addCircle(s, ball, 0.25f);
    });
    h.simulate(2.0f);
    // Fatal, since the wake-up check below would prove nothing with a ball that is still awake.
    ASSERT_FALSE(body->awake());
    h.scene().find("Ball").setPosition({10, 5});
    // No step runs between the move and these two checks, so the new position and the waking must
    // reach the body inside setPosition. A body left asleep would hang in the air at height 5.
    EXPECT_TRUE(body->awake());
    EXPECT_EQ(body->position(), Vec2(10, 5));
    h.simulate(0.5f);
    EXPECT_LT(h.scene().find("Ball").position().y, 5.0f) << "off the ground it falls";
    EXPECT_NEAR(h.scene().find("Ball").position().x, 10.0f, 1e-4f);
}

TEST(PhysicsBody, KinematicAndStaticBodiesIgnoreGravity) {
    PhysicsHarness h;
    h.build([](SceneRuntime& s) {
        Object& lift = makeObject(s, "Lift", {0, 0});
        addBody(s, lift, BodyType::Kinematic).setVelocity({0, 1});
        addBox(s, lift, {1, 0.2f});
        Object& rock = makeObject(s, "Rock", {5, 0});
        addBody(s, rock, BodyType::Static);
        addBox(s, rock, {1, 1});
    });
    h.simulate(1.0f);
    // A kinematic body follows its own velocity: 1 unit per second for one second. With gravity it
    // would have ended well below its start.
    EXPECT_NEAR(h.scene().find("Lift").position().y, 1.0f, 1e-3f);
    EXPECT_EQ(h.scene().find("Rock").position(), Vec3(5, 0, 0));
}

TEST(PhysicsBody, SwitchingToKinematicStopsTheFallAndBackToDynamicResumesIt) {
    PhysicsHarness h;
    Body* body = nullptr;
    h.build([&](SceneRuntime& s) {
        Object& ball = makeObject(s, "Ball", {0, 0});
        body = &addBody(s, ball);
        addCircle(s, ball, 0.5f);
    });
    h.steps(5);
    body->setKinematic(true);
    // Five steps of falling have left about -0.98 of vertical speed. A kinematic body moves by its
    // velocity, so without this reset the ball would go on sinking and the exact comparison below
    // would fail.
    body->setVelocity({0, 0});
    float y = h.scene().find("Ball").position().y;
    h.steps(5);
    EXPECT_EQ(h.scene().find("Ball").position().y, y);
    body->setKinematic(false);
    h.steps(5);
    EXPECT_LT(h.scene().find("Ball").position().y, y);
    // Box2D recomputes the mass from densities on a type change; the body's own mass must win.
    body->addForce({10, 0});
    h.steps(1);
    // The expected 10 * 0.02 / 1 = 0.2 relies on a new body's mass being 1. A mass taken from the
    // circle's area at density 1 would be 0.785 and give about 0.25.
    EXPECT_NEAR(body->velocity().x, 0.2f, 1e-5f);
}

TEST(PhysicsBody, TheBodysMassDecidesHowABlowMovesIt) {
    // Two bodies of different density but the same mass are pushed alike.
    PhysicsHarness h;
    Body* light = nullptr;
    Body* dense = nullptr;
    h.build([&](SceneRuntime& s) {
        Object& a = makeObject(s, "A", {0, 0});
        light = &addBody(s, a);
        light->setGravityScale(0);
        light->setMass(2);
        // By density the boxes would weigh 1 * 0.1 = 0.1 and 4 * 10 = 40, and the same push would
        // give 10 and 0.025. With the set mass both reach 50 * 0.02 / 2 = 0.5.
        addBox(s, a, {1, 1}).setDensity(0.1f);
        Object& b = makeObject(s, "B", {5, 0});
        dense = &addBody(s, b);
        dense->setGravityScale(0);
        dense->setMass(2);
        addBox(s, b, {2, 2}).setDensity(10.0f);
    });
    h.steps(1);
    light->addForce({50, 0});
    dense->addForce({50, 0});
    h.steps(1);
    EXPECT_NEAR(light->velocity().x, 0.5f, 1e-5f);
    EXPECT_NEAR(dense->velocity().x, 0.5f, 1e-5f);
    // A new mass must take effect between steps and leave the speed alone: 0.5 + 50 * 0.02 / 4 =
    // 0.75.
    dense->setMass(4);
    dense->addForce({50, 0});
    h.steps(1);
    EXPECT_NEAR(dense->velocity().x, 0.75f, 1e-5f);
}

// --- content ---------------------------------------------------------------------------------

TEST(PhysicsBody, ContentSetsEveryPropertyByName) {
    PhysicsHarness h;
    Body* body = nullptr;
    h.build([&](SceneRuntime& s) {
        Object& o = makeObject(s, "Crate", {0, 0});
        body = &addBody(s, o);
        struct Entry {
            const char* field;
            Value value;
        };
        const TypeInfo& t = body->type();
        // The four numbers all differ, so a name bound to a neighbouring property would show in
        // the getters below.
        for (const Entry& e : {Entry{"bodyType", Value::of("kinematic")}, Entry{"mass", Value::of(3.0f)},
                               Entry{"gravityScale", Value::of(0.5f)}, Entry{"linearDamping", Value::of(0.25f)},
                               Entry{"angularDamping", Value::of(0.75f)}, Entry{"fixedRotation", Value::of(true)},
                               Entry{"continuous", Value::of(true)}}) {
            // A fatal failure here leaves just the build lambda, not the test; the getter checks
            // after the build still run.
            ASSERT_NE(t.field(e.field), nullptr) << e.field;
            // The setter reports a problem as text, and an empty string means the value was
            // accepted.
            EXPECT_EQ(t.field(e.field)->set(*body, e.value), "") << e.field;
        }
    });
    EXPECT_EQ(body->bodyType(), BodyType::Kinematic);
    EXPECT_EQ(body->mass(), 3.0f);
    EXPECT_EQ(body->gravityScale(), 0.5f);
    EXPECT_EQ(body->linearDamping(), 0.25f);
    EXPECT_EQ(body->angularDamping(), 0.75f);
    EXPECT_TRUE(body->fixedRotation());
    EXPECT_TRUE(body->continuous());
    EXPECT_EQ(body->type().field("bodyType")->get(*body).text, "kinematic");

    std::string err = body->type().field("bodyType")->set(*body, Value::of("wobbly"));
    EXPECT_NE(err.find("wobbly"), std::string::npos) << err;
    EXPECT_NE(err.find("dynamic"), std::string::npos) << "the message names the allowed values: " << err;
    // A refused value must leave the earlier one in place.
    EXPECT_EQ(body->bodyType(), BodyType::Kinematic);
}

}  // namespace
}  // namespace plimo
