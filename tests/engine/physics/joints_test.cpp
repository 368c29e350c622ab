// Joints: hinges hold at their anchor, distance joints keep (or cap) their distance, springs
// pull back, and content mistakes are reported.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

#include "physics_scene.h"

namespace plimo {
namespace {

using namespace physics_test;

// Builds small scenes with hinge, distance and spring joints, runs the physics for a set time and
// checks where the jointed bodies end up. The builder lambda sets the scene up. Afterwards objects
// are looked up by name, or a joint pointer captured in the builder is used to change the joint
// while the scene runs. Positions are compared with a tolerance, since a stepped solver holds a
// joint only approximately. The distance test runs over a table of rod and rope cases.
TEST(PhysicsJoints, AHingeHoldsABodyToTheWorldAtItsAnchor) {
    PhysicsHarness h;
    h.build([](SceneRuntime& s) {
        Object& bar = makeObject(s, "Bar", {0, 0});
        addBody(s, bar);
        addBox(s, bar, {2, 0.2f});
        // The anchor is in the bar's own space: the bar is 2 wide and centred on the origin, so
        // its left end is at world (-1, 0). With no connected body set, the hinge ties that point
        // to the world.
        test::addComponent<HingeJoint>(s, bar).setAnchor({-1, 0});  // the bar's left end
    });
    Object& bar = h.scene().find("Bar");
    for (int i = 0; i < 3; ++i) {  // a quarter swing, to about the lowest point
        h.simulate(0.25f);
        // Maps the local anchor through the bar's current pose, so any drift of the joint shows as
        // this point leaving (-1, 0). Checking at three moments also catches drift in mid-swing.
        Vec3 anchor = bar.toWorld({-1, 0, 0});
        EXPECT_NEAR(anchor.x, -1.0f, 0.02f) << "after " << (i + 1) * 250 << " ms";
        EXPECT_NEAR(anchor.y, 0.0f, 0.02f) << "after " << (i + 1) * 250 << " ms";
    }
    EXPECT_LT(bar.position().y, -0.5f) << "the free end swings down";
    EXPECT_LT(bar.get<HingeJoint>()->jointAngle(), -30.0f) << "turning clockwise, in degrees";
}

TEST(PhysicsJoints, AHingeMotorTurnsAtItsSpeedAndLimitsStopIt) {
    PhysicsHarness h;
    HingeJoint* hinge = nullptr;
    h.build([&](SceneRuntime& s) {
        Object& wheel = makeObject(s, "Wheel", {0, 0});
        // Without gravity the motor is the only thing that turns the wheel.
        addBody(s, wheel).setGravityScale(0);
        addCircle(s, wheel, 0.5f);
        hinge = &test::addComponent<HingeJoint>(s, wheel);
        hinge->setUseMotor(true);
        hinge->setMotorSpeed(90);
        // The torque cap is generous so that the wheel is at full speed almost at once. A slow
        // start would leave the angle short of the 90 degrees expected after one second.
        hinge->setMaxMotorTorque(1000);
    });
    h.simulate(1.0f);
    EXPECT_NEAR(h.scene().find("Wheel").get<Body>()->angularVelocity(), 90.0f, 1.0f);
    EXPECT_NEAR(hinge->jointAngle(), 90.0f, 3.0f);
    // The limits come on while the wheel stands near 90 degrees, inside the range. Another second
    // at 90 degrees per second would take it to about 180, so reading 120 shows that the upper
    // limit stopped it.
    hinge->setLimits({-10, 120});
    hinge->setUseLimits(true);
    h.simulate(1.0f);
    EXPECT_NEAR(hinge->jointAngle(), 120.0f, 2.0f);
}

TEST(PhysicsJoints, AHingeBetweenTwoBodiesKeepsTheirAnchorsTogether) {
    PhysicsHarness h;
    h.build([](SceneRuntime& s) {
        Object& top = makeObject(s, "Top", {0, 0});
        addBody(s, top, BodyType::Static);
        addBox(s, top, {0.2f, 0.2f});
        Object& link = makeObject(s, "Link", {0, -1});
        // The sideways push sets the link swinging, so the hinge has to hold under load and not
        // just at rest.
        addBody(s, link).setVelocity({3, 0});
        addBox(s, link, {0.1f, 2});
        auto& hinge = test::addComponent<HingeJoint>(s, link);
        // The link is 2 tall and centred at (0, -1), so its local (0, 1) is its top end, at the
        // world origin where Top has its centre. The connected anchor is left for the joint to
        // work out.
        hinge.setAnchor({0, 1});
        hinge.setConnectedBody(top.get<Body>());
    });
    h.simulate(1.0f);
    Vec3 a = h.scene().find("Link").toWorld({0, 1, 0});
    EXPECT_NEAR(a.x, 0.0f, 0.02f);
    EXPECT_NEAR(a.y, 0.0f, 0.02f);
    EXPECT_EQ(h.scene().find("Link").get<HingeJoint>()->connectedAnchor(), Vec2(0, 0))
        << "computed in the connected body's space";
}

// A kinematic anchor moved by script takes what hangs from it along, though it hung still long
// enough to fall asleep: the move wakes the bodies jointed to it.
TEST(PhysicsJoints, ABodyAsleepOnAKinematicAnchorFollowsTheAnchorWhenScriptMovesIt) {
    PhysicsHarness h;
    h.build([](SceneRuntime& s) {
        Object& top = makeObject(s, "Anchor", {0, 0});
        addBody(s, top, BodyType::Kinematic);
        addBox(s, top, {0.2f, 0.2f});
        Object& bob = makeObject(s, "Bob", {0, -1});
        // Damping takes the remaining motion out of the bob, so that it can fall asleep within the
        // four seconds simulated below.
        addBody(s, bob).setLinearDamping(2);
        addBox(s, bob, {0.1f, 2});
        auto& hinge = test::addComponent<HingeJoint>(s, bob);
        hinge.setAnchor({0, 1});
        hinge.setConnectedBody(top.get<Body>());
    });
    Object& anchor = h.scene().find("Anchor");
    Object& bob = h.scene().find("Bob");
    h.simulate(4.0f);
    // An assertion, because the wake-up check further down would mean nothing if the bob had never
    // slept.
    ASSERT_FALSE(bob.require<Body>().awake()) << "the bob hangs still and sleeps";
    ASSERT_NEAR(bob.position().x, 0.0f, 0.01f);
    anchor.setPosition({2, 0, 0});
    // A very short run, so that the wake-up is seen right after the move and not at some later
    // moment.
    h.simulate(1.0f / 60.0f);
    EXPECT_TRUE(bob.require<Body>().awake());
    h.simulate(2.0f);
    // The bob's local (0, 1) is its hinge point. The anchor went from x = 0 to x = 2, so the hinge
    // point has to arrive there as well.
    EXPECT_NEAR(bob.toWorld({0, 1, 0}).x, 2.0f, 0.05f) << "its hinge is at the anchor again";
    EXPECT_GT(bob.position().x, 1.8f);
}

struct DistanceCase {
    const char* name;
    bool maxDistanceOnly;
    Vec2 push;          // initial velocity of the weight
    float minSeen;      // the distance never drops below this...
    float maxSeen;      // ...nor rises above this
};

// GoogleTest finds this overload by argument type and prints the case's name in its messages
// instead of the raw bytes of the struct.
void PrintTo(const DistanceCase& c, std::ostream* os) { *os << c.name; }

class PhysicsDistanceJoints : public ::testing::TestWithParam<DistanceCase> {};

TEST_P(PhysicsDistanceJoints, KeepTheirDistance) {
    const DistanceCase& c = GetParam();
    PhysicsHarness h;
    h.build([&](SceneRuntime& s) {
        Object& weight = makeObject(s, "Weight", {2, 0});
        addBody(s, weight).setVelocity(c.push);
        addCircle(s, weight, 0.2f);
        auto& joint = test::addComponent<DistanceJoint>(s, weight);
        // Turned off so that the joint uses the point set on the next line and does not work one
        // out itself. The distance is not set anywhere: it comes from the starting pose, 2 units
        // from the origin.
        joint.setAutoConfigureConnectedAnchor(false);
        joint.setConnectedAnchor({0, 0});  // a point of the world
        joint.setMaxDistanceOnly(c.maxDistanceOnly);
    });
    // Starting values that the first sample replaces, whatever it is.
    float lo = 1e9f, hi = 0;
    for (int i = 0; i < 100; ++i) {
        // Sampled after single steps, since a weight could leave the allowed range and be back in
        // it by the end.
        h.steps(1);
        // The joint's far end is the world origin, so the length of the weight's position is the
        // joint's current length.
        float d = h.scene().find("Weight").position().xy().length();
        lo = std::min(lo, d);
        hi = std::max(hi, d);
    }
    EXPECT_NEAR(h.scene().find("Weight").get<DistanceJoint>()->distance(), 2.0f, 1e-4f) << "taken at creation";
    EXPECT_GE(lo, c.minSeen);
    EXPECT_LE(hi, c.maxSeen);
}

// The last argument uses the case name as part of the test name, so names must be unique and made
// of letters and digits only.
INSTANTIATE_TEST_SUITE_P(Physics, PhysicsDistanceJoints,
                         ::testing::Values(
                             // A rod swings on a circle.
                             DistanceCase{"Rod", false, {0, 0}, 1.97f, 2.03f},
                             // Thrown inwards, a rod pushes back.
                             DistanceCase{"RodThrownInwards", false, {-6, 0}, 1.95f, 2.05f},
                             // A rope lets the weight come closer but never further.
                             DistanceCase{"RopeThrownInwards", true, {-6, 0}, 0.0f, 2.05f}),
                         [](const ::testing::TestParamInfo<DistanceCase>& i) { return std::string(i.param.name); });

TEST(PhysicsJoints, ARopeThrownInwardsComesCloserThanItsLength) {
    PhysicsHarness h;
    h.build([](SceneRuntime& s) {
        Object& weight = makeObject(s, "Weight", {2, 0});
        Body& b = addBody(s, weight);
        b.setGravityScale(0);
        b.setVelocity({-4, 0});
        addCircle(s, weight, 0.2f);
        auto& rope = test::addComponent<DistanceJoint>(s, weight);
        rope.setAutoConfigureConnectedAnchor(false);
        rope.setMaxDistanceOnly(true);
    });
    // From x = 2 at 4 units per second, a quarter of a second covers 1 unit and ends at x = 1. A
    // rod would have kept the weight 2 away.
    h.simulate(0.25f);
    EXPECT_NEAR(h.scene().find("Weight").position().x, 1.0f, 0.05f) << "slack: it moves freely";
}

TEST(PhysicsJoints, ChangingTheDistanceLiveMovesTheWeight) {
    PhysicsHarness h;
    DistanceJoint* rope = nullptr;
    h.build([&](SceneRuntime& s) {
        Object& anchor = makeObject(s, "Hook", {0, 0});
        addBody(s, anchor, BodyType::Static);
        Object& weight = makeObject(s, "Weight", {0, -2});
        addBody(s, weight);
        addCircle(s, weight, 0.2f);
        rope = &test::addComponent<DistanceJoint>(s, weight);
        rope->setConnectedBody(anchor.get<Body>());
        rope->setAutoConfigureConnectedAnchor(false);  // tied to the hook itself
        rope->setMaxDistanceOnly(true);
    });
    h.simulate(0.5f);
    // The rope is taut from the start, with its length of 2 taken from the starting pose, so the
    // weight should not drop yet.
    EXPECT_NEAR(h.scene().find("Weight").position().y, -2.0f, 0.03f);
    rope->setDistance(3);
    // Long enough for the weight to fall the extra unit and settle on the taut rope.
    h.simulate(1.5f);
    EXPECT_NEAR(h.scene().find("Weight").position().y, -3.0f, 0.05f) << "let out, it hangs lower";
}

TEST(PhysicsJoints, ASpringPullsBackTowardsItsRestLength) {
    PhysicsHarness h;
    SpringJoint* spring = nullptr;
    h.build([&](SceneRuntime& s) {
        Object& weight = makeObject(s, "Weight", {3, 0});
        addBody(s, weight).setGravityScale(0);
        addCircle(s, weight, 0.2f);
        spring = &test::addComponent<SpringJoint>(s, weight);
        spring->setAutoConfigureConnectedAnchor(false);
        spring->setConnectedAnchor({0, 0});
        // The rest length is given as 1 instead of coming from the starting distance of 3, so the
        // spring begins stretched by 2.
        spring->setAutoConfigureDistance(false);
        spring->setDistance(1);
        spring->setFrequency(1);
        spring->setDampingRatio(1);  // critically damped: it settles without overshoot
    });
    h.simulate(0.5f);
    // With the frequency read as cycles per second, an ideal critically damped spring would be at
    // about x = 1.36 after half a second, well inside the two bounds below.
    float x = h.scene().find("Weight").position().x;
    EXPECT_LT(x, 2.9f) << "pulled towards the rest length";
    EXPECT_GT(x, 1.0f) << "but not at once, a spring is soft";
    h.simulate(4.0f);
    EXPECT_NEAR(h.scene().find("Weight").position().x, 1.0f, 0.05f);
}

TEST(PhysicsJoints, DestroyingTheConnectedBodyBreaksTheJoint) {
    PhysicsHarness h;
    h.build([](SceneRuntime& s) {
        Object& hook = makeObject(s, "Hook", {0, 0});
        addBody(s, hook, BodyType::Static);
        Object& weight = makeObject(s, "Weight", {0, -1});
        addBody(s, weight);
        addCircle(s, weight, 0.2f);
        test::addComponent<HingeJoint>(s, weight).setConnectedBody(hook.get<Body>());
    });
    h.simulate(0.5f);
    // Shows that the hinge carries the weight while the hook exists. Without this, the fall
    // checked later would prove nothing about the destruction.
    EXPECT_NEAR(h.scene().find("Weight").position().y, -1.0f, 0.03f);
    h.scene().destroy(h.scene().find("Hook"));
    h.simulate(0.5f);
    // The harness stops stepping once the runtime has stopped, so the checks below only make sense
    // if it is still running.
    ASSERT_FALSE(h.runtime.stopped()) << h.runtime.stopMessage();
    EXPECT_EQ(h.scene().find("Weight").get<HingeJoint>()->connectedBody(), nullptr);
    // A hinge built without a connected body holds to the world, as in the first test. Losing the
    // body must not turn into that, so the weight has to fall.
    EXPECT_LT(h.scene().find("Weight").position().y, -1.5f) << "nothing holds the weight now";
}

TEST(PhysicsJoints, AJointWithoutABodyIsAContentError) {
    PhysicsHarness h;
    try {
        h.build([](SceneRuntime& s) {
            Object& o = makeObject(s, "Lonely", {0, 0});
            addBox(s, o, {1, 1});
            test::addComponent<HingeJoint>(s, o);
        });
        // FAIL records the failure and returns from the test, so reaching this line is reported
        // even though no exception was thrown.
        FAIL() << "the scene should not build";
    } catch (const ContentError& e) {
        std::string msg = e.what();
        // The message has to name the object as well as what it lacks, so that the author of the
        // content can find the mistake.
        EXPECT_NE(msg.find("Lonely"), std::string::npos) << msg;
        EXPECT_NE(msg.find("hingeJoint needs a body"), std::string::npos) << msg;
    }
}

}  // namespace
}  // namespace plimo
