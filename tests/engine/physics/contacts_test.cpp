// Trigger contacts: pairing of begins and ends, pairs Box2D does not see, and contacts cut
// by disabling, deactivating or destroying while they last.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "physics_scene.h"

namespace plimo {
namespace {

using namespace physics_test;

/// Every receiver/pair in the log alternates begin, end, begin... starting with a begin, and
/// every begin has had its end when `closed` is asked for.
void expectWellFormed(bool closed) {
    // The key names receiver, other object and collider type, so each direction of a pair is
    // followed separately. Two colliders of one type on the same object share a key, and their
    // overlapping begins would count as a second begin. Call this only where such pairs do not
    // occur.
    std::map<std::string, bool> open;  // "Trigger<Ball:circleCollider" -> currently begun
    for (const auto& line : contactLog()) {
        size_t sp = line.find(' ');
        std::string kind = line.substr(0, sp), who = line.substr(sp + 1);
        // A key seen for the first time is inserted as false, so a log that starts with an end
        // fails as well.
        bool& isOpen = open[who];
        if (kind == "begin") {
            EXPECT_FALSE(isOpen) << "second begin without an end: " << line;
            isOpen = true;
        } else {
            EXPECT_TRUE(isOpen) << "end without a begin: " << line;
            isOpen = false;
        }
    }
    if (closed) {
        for (const auto& [who, isOpen] : open) EXPECT_FALSE(isOpen) << "no end for " << who;
    }
}

// Takes a copy and sorts it, for tests where several contacts fall into the same step and their
// order is not part of the expectation. Duplicates are kept, so counts are still compared.
std::vector<std::string> sorted(std::vector<std::string> v) {
    std::sort(v.begin(), v.end());
    return v;
}

// --- Box2D's own pairs ------------------------------------------------------------------

TEST(PhysicsContacts, BallFallingThroughATriggerBeginsAndEndsOnceOnEachSide) {
    PhysicsHarness h;
    h.build([](SceneRuntime& s) {
        Object& ball = makeObject(s, "Ball", {0, 3});
        addBody(s, ball);
        addCircle(s, ball, 0.25f);
        addRecorder(s, ball);
        Object& trigger = makeObject(s, "Trigger", {0, 0});
        // The trigger is 0.5 high and the ball 0.5 across, so they overlap along 1 unit of the
        // fall. The ball arrives at roughly 7.7 units per second, about 0.15 per step, and so
        // spends several steps inside instead of jumping over it.
        addBox(s, trigger, {2, 0.5f}, true);
        addRecorder(s, trigger);
    });
    h.simulate(2.0f);
    EXPECT_EQ(heardBy("Trigger"),
              (std::vector<std::string>{"begin Trigger<Ball:circleCollider", "end Trigger<Ball:circleCollider"}));
    EXPECT_EQ(heardBy("Ball"), (std::vector<std::string>{"begin Ball<Trigger:boxCollider", "end Ball<Trigger:boxCollider"}));
    EXPECT_LT(h.scene().find("Ball").position().y, -2.0f) << "a trigger must not stop the ball";
}

TEST(PhysicsContacts, EachColliderOfAnObjectIsItsOwnContact) {
    PhysicsHarness h;
    h.build([](SceneRuntime& s) {
        Object& ball = makeObject(s, "Ball", {0, 3});
        addBody(s, ball);
        addCircle(s, ball, 0.25f);
        // A second collider on the same body. The trigger can tell the two apart by type, while
        // the ball hears the trigger's single box once for each of its own colliders, which gives
        // the repeated lines expected below.
        addBox(s, ball, {0.4f, 0.4f});
        addRecorder(s, ball);
        Object& trigger = makeObject(s, "Trigger", {0, 0});
        addBox(s, trigger, {2, 0.5f}, true);
        addRecorder(s, trigger);
    });
    h.simulate(2.0f);
    EXPECT_EQ(sorted(heardBy("Trigger")),
              (std::vector<std::string>{"begin Trigger<Ball:boxCollider", "begin Trigger<Ball:circleCollider",
                                        "end Trigger<Ball:boxCollider", "end Trigger<Ball:circleCollider"}));
    EXPECT_EQ(sorted(heardBy("Ball")),
              (std::vector<std::string>{"begin Ball<Trigger:boxCollider", "begin Ball<Trigger:boxCollider",
                                        "end Ball<Trigger:boxCollider", "end Ball<Trigger:boxCollider"}));
}

// --- touches: one answer per pair of objects ----------------------------------------------

TEST(PhysicsTouches, ATouchIsAnsweredOnceWhateverCollidersEitherSideHas) {
    // The ball has a circle and a box on its own object and a child trigger on its body (as the
    // level ball's feet); the flag has two boxes. Five pairs of colliders touch and untouch.
    PhysicsHarness h;
    h.build([](SceneRuntime& s) {
        Object& ball = makeObject(s, "Ball", {0, 3});
        addBody(s, ball);
        addCircle(s, ball, 0.25f);
        addBox(s, ball, {0.4f, 0.4f});
        addRecorder(s, ball);
        Object& feet = makeObject(s, "Feet", {0, 2.9f}, &ball);  // world position, just below the centre
        addCircle(s, feet, 0.2f, true);
        Object& flag = makeObject(s, "Flag", {0, 0});
        addBox(s, flag, {2, 0.5f}, true);
        addBox(s, flag, {1.5f, 0.4f}, true);
        addRecorder(s, flag);
    });
    h.simulate(2.0f);
    // Three colliders on the ball's body times two boxes on the flag make six pairs, each with a
    // begin and an end. The pairs of the feet are told to the ball too, since they belong to its
    // body.
    EXPECT_EQ(heardBy("Ball", contactLog()).size(), 12u) << "each pair is still told on its own";
    EXPECT_EQ(heardBy("Ball", touchLog()).size(), 2u);
    // Compared just up to the bracket, because which pair opens or closes the touch, and so which
    // collider is named, is not part of the expectation.
    EXPECT_EQ(heardBy("Ball", touchLog()).front().substr(0, 11), "begin Ball<");
    EXPECT_EQ(heardBy("Ball", touchLog()).back().substr(0, 9), "end Ball<");
    // The feet are an object of their own: the flag hears the ball and the feet, once each.
    std::vector<std::string> flag;
    // Cuts off the collider type for the same reason: "begin Flag<Ball:circleCollider" becomes
    // "begin Flag<Ball".
    for (const std::string& l : heardBy("Flag", touchLog())) flag.push_back(l.substr(0, l.find(':')));
    EXPECT_EQ(sorted(flag), (std::vector<std::string>{"begin Flag<Ball", "begin Flag<Feet", "end Flag<Ball", "end Flag<Feet"}));
}

// Two colliders of the ball lie in one zone. Switching them off one after the other shows that the
// touch is held by whichever pair is left, and that a later pair opens a fresh one.
TEST(PhysicsTouches, ATouchLastsUntilItsLastPairIsCut) {
    PhysicsHarness h;
    CircleCollider* circle = nullptr;
    BoxCollider* box = nullptr;
    h.build([&](SceneRuntime& s) {
        Object& ball = makeObject(s, "Ball", {0, 0});
        addBody(s, ball).setGravityScale(0);
        circle = &addCircle(s, ball, 0.25f);
        box = &addBox(s, ball, {0.4f, 0.4f});
        addRecorder(s, ball);
        Object& zone = makeObject(s, "Zone", {0, 0});
        addBox(s, zone, {2, 2}, true);
    });
    h.steps(2);
    ASSERT_EQ(heardBy("Ball", touchLog()), (std::vector<std::string>{"begin Ball<Zone:boxCollider"}));
    circle->setEnabled(false);
    h.steps(2);
    EXPECT_EQ(heardBy("Ball", touchLog()).size(), 1u) << "the box still touches";
    box->setEnabled(false);
    // Read without a step in between: the end of the touch must arrive inside the setEnabled call
    // that cuts the last pair.
    EXPECT_EQ(heardBy("Ball", touchLog()),
              (std::vector<std::string>{"begin Ball<Zone:boxCollider", "end Ball<Zone:boxCollider"}));
    circle->setEnabled(true);
    h.steps(2);
    EXPECT_EQ(heardBy("Ball", touchLog()).back(), "begin Ball<Zone:boxCollider") << "a new touch";
    // Begin, end and the new begin. The box is still disabled, so the circle alone opens the
    // second touch.
    EXPECT_EQ(heardBy("Ball", touchLog()).size(), 3u);
}

// --- pairs without a dynamic body ---------------------------------------------------------

enum class Moves { ByVelocity, ByScript };
enum class Side { Mover, Trigger };

// The two body types count only where the matching flag says there is a body. A row that moves by
// velocity needs a body on the moving side, because the test dereferences it without a check.
struct MoverCase {
    const char* name;
    bool moverHasBody;       // false: a collider with no body (a static one of its own)
    BodyType moverType;
    Moves how;
    bool triggerHasBody;
    BodyType triggerType;
    Side moving = Side::Mover;  // which of the two moves
};

void PrintTo(const MoverCase& c, std::ostream* os) { *os << c.name; }

// Box2D creates contacts only where at least one body is dynamic. No row here has one, so these
// begins and ends have to come from the engine's own overlap checks.
class PhysicsNonDynamicPairs : public ::testing::TestWithParam<MoverCase> {};

TEST_P(PhysicsNonDynamicPairs, PassingThroughATriggerBeginsAndEnds) {
    const MoverCase& c = GetParam();
    PhysicsHarness h;
    h.build([&](SceneRuntime& s) {
        Object& mover = makeObject(s, "Mover", {-3, 0});
        if (c.moverHasBody) addBody(s, mover, c.moverType);
        addBox(s, mover, {0.5f, 0.5f});
        addRecorder(s, mover);
        Object& trigger = makeObject(s, "Trigger", {0, 0});
        if (c.triggerHasBody) addBody(s, trigger, c.triggerType);
        addBox(s, trigger, {1, 1}, true);
        addRecorder(s, trigger);
        Object& moving = c.moving == Side::Mover ? mover : trigger;
        // When the trigger moves it goes left towards the mover, so the relative motion and the
        // timing are the same for all rows.
        float dir = c.moving == Side::Mover ? 1.0f : -1.0f;
        if (c.how == Moves::ByVelocity) {
            moving.get<Body>()->setVelocity({2.0f * dir, 0});
        } else {
            // The direction is captured by value because the script runs long after the build
            // lambda and its locals are gone.
            addScript(s, moving).everyStep = [dir](StepScript& self) {
                Object& o = self.object();
                // 2 * 0.02 = 0.04 per step, the same speed as in the rows that use a velocity.
                o.setPosition(o.position() + Vec3(2.0f * dir * Physics::kStep, 0));
            };
        }
    });
    h.simulate(1.0f);
    EXPECT_TRUE(contactLog().empty()) << "nothing touches yet";
    h.simulate(0.6f);  // now they overlap
    // Exactly one begin although the overlap has lasted many steps: a pair found again in a later
    // step must not be announced again.
    EXPECT_EQ(heardBy("Trigger"), (std::vector<std::string>{"begin Trigger<Mover:boxCollider"}));
    EXPECT_EQ(heardBy("Mover"), (std::vector<std::string>{"begin Mover<Trigger:boxCollider"}));
    h.simulate(1.4f);  // and apart again
    EXPECT_EQ(heardBy("Trigger"),
              (std::vector<std::string>{"begin Trigger<Mover:boxCollider", "end Trigger<Mover:boxCollider"}));
    EXPECT_EQ(heardBy("Mover"), (std::vector<std::string>{"begin Mover<Trigger:boxCollider", "end Mover<Trigger:boxCollider"}));
}

INSTANTIATE_TEST_SUITE_P(
    Physics, PhysicsNonDynamicPairs,
    ::testing::Values(
        MoverCase{"KinematicByVelocity", true, BodyType::Kinematic, Moves::ByVelocity, false, BodyType::Static},
        MoverCase{"KinematicByScript", true, BodyType::Kinematic, Moves::ByScript, false, BodyType::Static},
        MoverCase{"StaticBodyByScript", true, BodyType::Static, Moves::ByScript, false, BodyType::Static},
        MoverCase{"BodylessColliderByScript", false, BodyType::Static, Moves::ByScript, false, BodyType::Static},
        MoverCase{"KinematicVsKinematicTrigger", true, BodyType::Kinematic, Moves::ByVelocity, true,
                  BodyType::Kinematic},
        MoverCase{"ScriptMovedTriggerOverStaticCollider", false, BodyType::Static, Moves::ByScript, false,
                  BodyType::Static, Side::Trigger},
        MoverCase{"KinematicTriggerOverStaticCollider", false, BodyType::Static, Moves::ByVelocity, true,
                  BodyType::Kinematic, Side::Trigger}),
    [](const ::testing::TestParamInfo<MoverCase>& i) { return std::string(i.param.name); });

TEST(PhysicsContacts, AKinematicBoxEnteringACreepingTriggerBeginsAndEndsOnce) {
    // Both are checked by hand each step, from either side; the two views must agree.
    PhysicsHarness h;
    h.build([](SceneRuntime& s) {
        Object& zone = makeObject(s, "Trigger", {0, 0});
        addBox(s, zone, {1, 1}, true);
        addRecorder(s, zone);
        // The creep of 0.001 per step is far too small to change the outcome, but it makes the
        // zone a moving collider in each step, just as the box is. The pair can then be found from
        // both sides and must still be counted once.
        addScript(s, zone).everyStep = [](StepScript& self) {
            self.object().setPosition(self.object().position() + Vec3(0.001f, 0));
        };
        Object& box = makeObject(s, "Box", {-5, 0});
        addBody(s, box, BodyType::Kinematic).setVelocity({2, 0});
        addBox(s, box, {0.5f, 0.5f});
    });
    h.simulate(5.0f);
    EXPECT_EQ(heardBy("Trigger"), (std::vector<std::string>{"begin Trigger<Box:boxCollider", "end Trigger<Box:boxCollider"}));
}

TEST(PhysicsContacts, AMoverMeetsTriggersMadeAndDestroyedNextToIt) {
    PhysicsHarness h;
    // Declared outside the build because the script keeps counting through a reference while the
    // later steps run.
    int step = 0;
    h.build([&](SceneRuntime& s) {
        Object& mover = makeObject(s, "Mover", {0, 0});
        addBox(s, mover, {0.5f, 0.5f});
        addScript(s, mover).everyStep = [&](StepScript& self) {
            Object& o = self.object();
            o.setPosition(o.position() + Vec3(0.02f, 0));
            ++step;
            // The cast gives access to the scene-building calls that the helpers below take, which
            // need the runtime type.
            SceneRuntime& scene = static_cast<SceneRuntime&>(self.scene());
            // Doomed lies 0.3 behind the mover, which moves away from it, so the two do not meet.
            // Destroying it that close checks that the search for neighbours copes with a collider
            // that has gone.
            if (step == 5) scene.destroy(scene.find("Doomed"));
            if (step == 10) {
                // Made as a copy is: fields set before it is attached.
                Object& fresh = makeObject(scene, "Fresh", {0.9f, 0});
                addBox(scene, fresh, {0.5f, 0.5f}, true);
                addRecorder(scene, fresh);
                scene.finishBuild();
            }
        };
        Object& doomed = makeObject(s, "Doomed", {-0.8f, 0});
        addBox(s, doomed, {0.5f, 0.5f}, true);
        addRecorder(s, doomed);
    });
    h.steps(24);  // they overlap from the 20th step on
    EXPECT_EQ(heardBy("Fresh"), std::vector<std::string>{"begin Fresh<Mover:boxCollider"});
    h.steps(66);
    EXPECT_TRUE(heardBy("Doomed").empty());
    EXPECT_EQ(heardBy("Fresh"), (std::vector<std::string>{"begin Fresh<Mover:boxCollider", "end Fresh<Mover:boxCollider"}));
}

TEST(PhysicsContacts, StaticCollidersThatNeverMoveDoNotTouch) {
    PhysicsHarness h;
    h.build([](SceneRuntime& s) {
        Object& wall = makeObject(s, "Wall", {0, 0});
        addBox(s, wall, {1, 1});
        addRecorder(s, wall);
        // The boxes overlap by 0.8, so the empty log is not for want of contact: with no body and
        // no script on either side, nothing starts a check.
        Object& zone = makeObject(s, "Zone", {0.2f, 0});
        addBox(s, zone, {1, 1}, true);
        addRecorder(s, zone);
    });
    h.simulate(0.5f);
    EXPECT_TRUE(contactLog().empty());
}

// --- contacts cut while they last -----------------------------------------------------------

enum class Cut { DisableCollider, Deactivate, Destroy };

struct CutCase {
    const char* name;
    Cut cut;
    const char* target;  // "Ball" or "Trigger"
};

void PrintTo(const CutCase& c, std::ostream* os) { *os << c.name; }

class PhysicsContactCuts : public ::testing::TestWithParam<CutCase> {};

// A separate script cuts a lasting contact in the middle of a step, in one of three ways and from
// either side. The test then checks when the ends arrive, that they are not repeated, and that
// undoing the cut starts a new contact.
TEST_P(PhysicsContactCuts, EndsArriveInsideTheCallAndNeverTwice) {
    const CutCase& c = GetParam();
    PhysicsHarness h;
    bool cutNow = false;
    bool endsSeenInsideCall = false;
    h.build([&](SceneRuntime& s) {
        Object& ball = makeObject(s, "Ball", {0, 0});
        addBody(s, ball).setGravityScale(0);
        addCircle(s, ball, 0.25f);
        addRecorder(s, ball);
        Object& trigger = makeObject(s, "Trigger", {0, 0});
        addBox(s, trigger, {2, 2}, true);
        addRecorder(s, trigger);
        // An object of its own, without a collider, so it adds no contacts and its script is not
        // running on the object it destroys or deactivates.
        Object& director = makeObject(s, "Director", {50, 50});
        addScript(s, director).everyStep = [&](StepScript& self) {
            if (!cutNow) return;
            // Cleared before the cut so that it happens once, however many steps follow.
            cutNow = false;
            Object& target = self.scene().find(c.target);
            switch (c.cut) {
                // Asking for the base type finds the circle on the ball as well as the box on the
                // trigger.
                case Cut::DisableCollider: target.get<Collider>()->setEnabled(false); break;
                case Cut::Deactivate: target.setActive(false); break;
                case Cut::Destroy: self.scene().destroy(target); break;
            }
            // Two lines mean begin and end. Both sides are counted here, so a target being
            // destroyed must hear its own end before it is gone.
            endsSeenInsideCall = heardBy("Ball").size() == 2 && heardBy("Trigger").size() == 2;
        };
    });
    h.steps(3);
    ASSERT_EQ(heardBy("Trigger"), (std::vector<std::string>{"begin Trigger<Ball:circleCollider"}));
    cutNow = true;
    h.steps(1);
    EXPECT_TRUE(endsSeenInsideCall) << "the ends must be delivered before the cutting call returns";
    // More steps after the cut would reveal an end delivered a second time by the regular contact
    // handling.
    h.steps(5);
    EXPECT_EQ(heardBy("Trigger"),
              (std::vector<std::string>{"begin Trigger<Ball:circleCollider", "end Trigger<Ball:circleCollider"}));
    EXPECT_EQ(heardBy("Ball"), (std::vector<std::string>{"begin Ball<Trigger:boxCollider", "end Ball<Trigger:boxCollider"}));

    if (c.cut == Cut::Destroy) {
        EXPECT_EQ(h.scene().tryFind(c.target), nullptr);
        return;
    }
    // Undone, the still overlapping pair begins anew.
    Object* target = nullptr;
    // Goes through the whole object list, which also holds the target that was deactivated.
    for (const auto& o : h.scene().allObjects())
        if (o->name() == c.target) target = o.get();
    ASSERT_NE(target, nullptr);
    if (c.cut == Cut::DisableCollider) target->get<Collider>()->setEnabled(true);
    else target->setActive(true);
    h.steps(3);
    EXPECT_EQ(heardBy("Trigger").back(), "begin Trigger<Ball:circleCollider");
    EXPECT_EQ(heardBy("Ball").back(), "begin Ball<Trigger:boxCollider");
    // Not closed: the contact that has just begun anew is still going on.
    expectWellFormed(false);
}

INSTANTIATE_TEST_SUITE_P(Physics, PhysicsContactCuts,
                         ::testing::Values(CutCase{"DisableBallCollider", Cut::DisableCollider, "Ball"},
                                           CutCase{"DisableTriggerCollider", Cut::DisableCollider, "Trigger"},
                                           CutCase{"DeactivateBall", Cut::Deactivate, "Ball"},
                                           CutCase{"DeactivateTrigger", Cut::Deactivate, "Trigger"},
                                           CutCase{"DestroyBall", Cut::Destroy, "Ball"},
                                           CutCase{"DestroyTrigger", Cut::Destroy, "Trigger"}),
                         [](const ::testing::TestParamInfo<CutCase>& i) { return std::string(i.param.name); });

TEST(PhysicsContacts, DisablingTheBodyEndsTheContactsOfItsColliders) {
    PhysicsHarness h;
    Body* body = nullptr;
    h.build([&](SceneRuntime& s) {
        Object& ball = makeObject(s, "Ball", {0, 0});
        body = &addBody(s, ball);
        body->setGravityScale(0);
        // The rim has no body of its own and hangs on the ball's body. Its collider stays enabled
        // throughout, so the contact can end only because the body above it is switched off.
        Object& child = makeObject(s, "Rim", {0.3f, 0}, &ball);
        addCircle(s, child, 0.25f);
        addRecorder(s, child);
        Object& trigger = makeObject(s, "Trigger", {0, 0});
        addBox(s, trigger, {2, 2}, true);
        addRecorder(s, trigger);
    });
    h.steps(2);
    ASSERT_EQ(heardBy("Trigger"), (std::vector<std::string>{"begin Trigger<Rim:circleCollider"}));
    body->setEnabled(false);
    EXPECT_EQ(heardBy("Trigger"),
              (std::vector<std::string>{"begin Trigger<Rim:circleCollider", "end Trigger<Rim:circleCollider"}));
    // With its body off the rim's collider must stay out of all contacts; it must not carry on as
    // a collider without a body.
    h.steps(3);
    EXPECT_EQ(heardBy("Trigger").size(), 2u);
    body->setEnabled(true);
    h.steps(2);
    EXPECT_EQ(heardBy("Trigger").back(), "begin Trigger<Rim:circleCollider");
    expectWellFormed(false);
}

TEST(PhysicsContacts, ABeginStillPendingWhenItsColliderIsDisabledIsDropped) {
    // The ball starts inside two triggers: both begins come from the same step. The first
    // trigger to hear its begin disables the ball's collider; the other begin must not follow.
    PhysicsHarness h;
    h.build([](SceneRuntime& s) {
        Object& ball = makeObject(s, "Ball", {0, 0});
        addBody(s, ball).setGravityScale(0);
        addCircle(s, ball, 0.25f);
        addRecorder(s, ball);
        for (const char* name : {"T1", "T2"}) {
            Object& t = makeObject(s, name, {0, 0});
            addBox(s, t, {2, 2}, true);
            // Runs inside the delivery of the begin. Disabling the collider there ends the contact
            // just announced, so this trigger hears its end at once, while the other trigger's
            // begin is still waiting.
            addRecorder(s, t).whenBegin = [](const Contact& c) { c.otherCollider->setEnabled(false); };
        }
    });
    h.steps(3);
    auto t1 = heardBy("T1"), t2 = heardBy("T2");
    // With two bools, unequal means that one log is empty and the other is not. Which trigger
    // comes first is left open.
    EXPECT_TRUE(t1.empty() != t2.empty()) << "exactly one trigger hears the ball";
    const auto& heard = t1.empty() ? t2 : t1;
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0].substr(0, 6), "begin ");
    EXPECT_EQ(heard[1].substr(0, 4), "end ");
    expectWellFormed(true);
}

TEST(PhysicsContacts, DestroyingTheOtherSideInsideABeginLeavesItUnheard) {
    PhysicsHarness h;
    h.build([](SceneRuntime& s) {
        Object& ball = makeObject(s, "Ball", {0, 0});
        addBody(s, ball).setGravityScale(0);
        addCircle(s, ball, 0.25f);
        // Both sides carry the same handler, so the test holds whichever is told first. The object
        // destroyed still has a begin waiting for it, which must be dropped along with it.
        addRecorder(s, ball).whenBegin = [](const Contact& c) { c.other->scene().destroy(*c.other); };
        Object& trigger = makeObject(s, "Trigger", {0, 0});
        addBox(s, trigger, {2, 2}, true);
        addRecorder(s, trigger).whenBegin = [](const Contact& c) { c.other->scene().destroy(*c.other); };
    });
    h.steps(3);
    // Whoever heard first destroyed the other, which then heard neither begin nor end.
    auto ball = heardBy("Ball"), trigger = heardBy("Trigger");
    EXPECT_TRUE(ball.empty() != trigger.empty());
    // The survivor hears begin and end, the end coming from the destruction it caused itself.
    EXPECT_EQ((ball.empty() ? trigger : ball).size(), 2u);
    expectWellFormed(true);
}

// --- rebuilt and moved triggers --------------------------------------------------------------

TEST(PhysicsContacts, ReshapingATriggerKeepsAContactThatStillOverlapsAndEndsOneThatDoesNot) {
    PhysicsHarness h;
    BoxCollider* zone = nullptr;
    h.build([&](SceneRuntime& s) {
        // The ball covers 0.35 to 0.85 on the x axis, so its place against the trigger's right
        // edge decides each stage below.
        Object& ball = makeObject(s, "Ball", {0.6f, 0});
        addBody(s, ball).setGravityScale(0);
        addCircle(s, ball, 0.25f);
        addRecorder(s, ball);
        Object& trigger = makeObject(s, "Trigger", {0, 0});
        zone = &addBox(s, trigger, {2, 2}, true);
        addRecorder(s, trigger);
    });
    h.steps(2);
    ASSERT_EQ(heardBy("Trigger").size(), 1u);
    // The right edge moves from 1 to 0.75, still beyond the ball's near side at 0.35. The change
    // of shape alone must not show up in the log.
    zone->setSize({1.5f, 1.5f});
    h.steps(3);
    EXPECT_EQ(heardBy("Trigger").size(), 1u) << "still overlapping: no end, no second begin";
    zone->setOffset({0.1f, 0});
    h.steps(3);
    EXPECT_EQ(heardBy("Trigger").size(), 1u);
    // With the offset of 0.1 kept, the right edge now lies at 0.2, short of the ball at 0.35, so
    // this time the contact has to end.
    zone->setSize({0.2f, 0.2f});
    h.steps(3);
    EXPECT_EQ(heardBy("Trigger"),
              (std::vector<std::string>{"begin Trigger<Ball:circleCollider", "end Trigger<Ball:circleCollider"}));
    zone->setSize({2, 2});
    h.steps(3);
    EXPECT_EQ(heardBy("Trigger").back(), "begin Trigger<Ball:circleCollider");
    zone->setTrigger(false);  // two solid colliders make no trigger contact
    h.steps(3);
    EXPECT_EQ(heardBy("Trigger").back(), "end Trigger<Ball:circleCollider");
    expectWellFormed(true);
}

TEST(PhysicsContacts, MovingAStaticTriggerAwayFromASleepingBallEndsTheContact) {
    PhysicsHarness h;
    Body* ballBody = nullptr;
    h.build([&](SceneRuntime& s) {
        Object& ground = makeObject(s, "Ground", {0, -0.5f});
        addBox(s, ground, {10, 1});
        Object& ball = makeObject(s, "Ball", {0, 0.25f});
        ballBody = &addBody(s, ball);
        addCircle(s, ball, 0.25f);
        // Trigger and ground overlap from the start, yet the first log holds just the ball,
        // because neither of these two static colliders has moved.
        Object& trigger = makeObject(s, "Trigger", {0, 0.5f});
        addBox(s, trigger, {2, 2}, true);
        addRecorder(s, trigger);
    });
    h.simulate(2.0f);
    ASSERT_FALSE(ballBody->awake()) << "the ball should have gone to sleep on the ground";
    ASSERT_EQ(heardBy("Trigger"), (std::vector<std::string>{"begin Trigger<Ball:circleCollider"}));
    // The new place is clear of both ball and ground. The ball is asleep and the trigger static,
    // so the end depends on the move itself causing a fresh check.
    h.scene().find("Trigger").setPosition({5, 3});
    h.steps(2);
    EXPECT_EQ(heardBy("Trigger"),
              (std::vector<std::string>{"begin Trigger<Ball:circleCollider", "end Trigger<Ball:circleCollider"}));
    h.simulate(1.0f);
    ASSERT_FALSE(ballBody->awake()) << "woken for the check, it is to fall asleep again";
    h.scene().find("Trigger").setPosition({0, 0.5f});
    h.steps(2);
    // Moved by script, the trigger now also meets the static ground it overlaps.
    EXPECT_EQ(sorted(heardBy("Trigger")),
              (std::vector<std::string>{"begin Trigger<Ball:circleCollider", "begin Trigger<Ball:circleCollider",
                                        "begin Trigger<Ground:boxCollider", "end Trigger<Ball:circleCollider"}));
}

// With a dynamic ball the pair is one that Box2D reports; with a kinematic or static one it is
// not. The contact passes from one kind of tracking to the other and back, and the trigger must
// not notice.
TEST(PhysicsContacts, ChangingTheBodyTypeKeepsAnOverlappingContact) {
    PhysicsHarness h;
    Body* body = nullptr;
    h.build([&](SceneRuntime& s) {
        Object& ball = makeObject(s, "Ball", {0, 0});
        body = &addBody(s, ball);
        body->setGravityScale(0);
        addCircle(s, ball, 0.25f);
        Object& trigger = makeObject(s, "Trigger", {0, 0});
        addBox(s, trigger, {2, 2}, true);
        addRecorder(s, trigger);
    });
    h.steps(2);
    // The log is not cleared between rounds, so a single begin after the last one covers all three
    // changes. The static round also shows that a contact already begun lasts although neither
    // side moves.
    for (BodyType t : {BodyType::Kinematic, BodyType::Static, BodyType::Dynamic}) {
        body->setBodyType(t);
        h.steps(3);
        EXPECT_EQ(heardBy("Trigger"), (std::vector<std::string>{"begin Trigger<Ball:circleCollider"}))
            << "after becoming " << body->bodyTypeName();
    }
}

}  // namespace
}  // namespace plimo
