// Ray casts and point queries, and where colliders are: moved by script, on a parent's body,
// scaled, masked by layer, left out when disabled.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "physics_scene.h"

namespace plimo {
namespace {

using namespace physics_test;

// Checks what point queries and ray casts report for colliders that are moved, scaled, masked,
// disabled or carried by a parent's body. Many checks query straight after a change with no
// physics step in between, so the physics world has to catch up with the scene by the time it is
// asked. Tests that do step then check that stepping keeps the colliders where the objects are.
// Colliders are compared through the names of their objects, in the order the query returned them,
// so the order is tested too.
std::vector<std::string> names(const std::vector<Collider*>& cs) {
    std::vector<std::string> out;
    for (Collider* c : cs) out.push_back(c->object().name());
    return out;
}

// --- moving static colliders by script ---------------------------------------------------------

struct MoveCase {
    // Becomes part of the test's name, so it must be unique and hold only letters and digits.
    const char* name;
    bool staticBody;       // the collider's object has a static body (else none at all)
    bool childOfMover;     // the collider sits on a child of the moved object
    Vec3 moveTo;
    float turnTo;          // degrees, of the moved object
    Vec2 expectedCenter;   // where the collider ends up
};

// Lets GoogleTest show a case by its name in messages.
void PrintTo(const MoveCase& c, std::ostream* os) { *os << c.name; }

class PhysicsScriptMoves : public ::testing::TestWithParam<MoveCase> {};

TEST_P(PhysicsScriptMoves, QueriesFindTheColliderAtItsNewPlace) {
    const MoveCase& c = GetParam();
    PhysicsHarness h;
    h.build([&](SceneRuntime& s) {
        Object& mover = makeObject(s, "Mover", {0, 0});
        // The child is placed at world (2, 0) under a mover at the origin, so its local offset is
        // (2, 0) too. That offset is what turns and travels with the mover.
        Object& holder = c.childOfMover ? makeObject(s, "Plank", {2, 0}, &mover) : mover;
        // The body goes on the collider's object. In the child cases the object being moved
        // therefore has no body of its own, and the change has to reach the physics through the
        // hierarchy.
        if (c.staticBody) addBody(s, holder, BodyType::Static);
        addBox(s, holder, {1, 1});
    });
    Vec2 start = c.childOfMover ? Vec2(2, 0) : Vec2(0, 0);
    // Makes sure the collider was found at its old place, so that finding nothing there later
    // means it moved.
    ASSERT_EQ(names(h.world().overlapPoint(start)).size(), 1u);

    Object& mover = h.scene().find("Mover");
    mover.setPosition(c.moveTo);
    mover.setRotation(Quat::fromAngle(c.turnTo));
    EXPECT_TRUE(h.world().overlapPoint(start).empty()) << "nothing left at the old place";
    EXPECT_EQ(h.world().overlapPoint(c.expectedCenter).size(), 1u);
    // The ray starts 5 above the centre and points down. The box is 1 high, so its top face is 0.5
    // above the centre and the hit comes after 4.5. A square turned by 90 degrees gives the same
    // numbers.
    RayHit hit = h.world().raycast(c.expectedCenter + Vec2(0, 5), {0, -1}, 10);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    EXPECT_NEAR(hit.point.y, c.expectedCenter.y + 0.5f, 1e-3f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);
    h.steps(2);  // and a step does not put it back
    EXPECT_EQ(h.world().overlapPoint(c.expectedCenter).size(), 1u);
}

// For a child the expected centre is the mover's pose applied to the offset (2, 0): moved to (5,
// 1) it gives (7, 1), and turned by 90 degrees about the origin it gives (0, 2).
INSTANTIATE_TEST_SUITE_P(Physics, PhysicsScriptMoves,
                         ::testing::Values(MoveCase{"BodylessCollider", false, false, {5, 1}, 0, {5, 1}},
                                           MoveCase{"StaticBody", true, false, {5, 1}, 0, {5, 1}},
                                           MoveCase{"ChildOfMovedObject", false, true, {5, 1}, 0, {7, 1}},
                                           MoveCase{"ChildOfTurnedObject", false, true, {0, 0}, 90, {0, 2}},
                                           MoveCase{"ChildBodyOfTurnedObject", true, true, {0, 0}, 90, {0, 2}}),
                         [](const ::testing::TestParamInfo<MoveCase>& i) { return std::string(i.param.name); });

// --- colliders on a parent's body ----------------------------------------------------------------

TEST(PhysicsQueries, AChildColliderBelongsToTheParentsBodyAndMovesWithIt) {
    PhysicsHarness h;
    Body* cart = nullptr;
    Collider* wheel = nullptr;
    h.build([&](SceneRuntime& s) {
        Object& o = makeObject(s, "Cart", {0, 5});
        cart = &addBody(s, o);
        addBox(s, o, {1, 0.5f});
        // The position is in world space, so the wheel sits 1 to the right of the cart. It gets a
        // collider but no body, and so joins the nearest body above it.
        Object& w = makeObject(s, "Wheel", {1, 5}, &o);
        wheel = &addCircle(s, w, 0.25f);
    });
    EXPECT_EQ(wheel->attachedBody(), cart);
    EXPECT_EQ(h.world().bodyCount(), 1) << "no body of its own for the wheel";
    EXPECT_EQ(names(h.world().overlapPoint({1, 5})), std::vector<std::string>{"Wheel"});
    h.simulate(0.5f);
    Vec3 at = h.scene().find("Wheel").position();
    EXPECT_LT(at.y, 4.0f);
    // The wheel hangs off to one side, yet x stays at 1: gravity alone does not turn a freely
    // falling body, so the cart does not tip.
    EXPECT_NEAR(at.x, 1.0f, 1e-3f);
    EXPECT_EQ(names(h.world().overlapPoint(at.xy())), std::vector<std::string>{"Wheel"});
    EXPECT_TRUE(h.world().overlapPoint({1, 5}).empty());
}

TEST(PhysicsQueries, ABodyAddedLaterTakesOverTheCollidersBelowIt) {
    PhysicsHarness h;
    h.build([](SceneRuntime& s) {
        Object& o = makeObject(s, "Crate", {0, 5});
        Object& lid = makeObject(s, "Lid", {0, 5.5f}, &o);
        addBox(s, lid, {1, 0.2f});
    });
    Collider* lid = h.scene().find("Lid").get<Collider>();
    // No Body component exists above the lid yet, so there is none to report, even though the
    // physics holds the collider on a static body internally.
    EXPECT_EQ(lid->attachedBody(), nullptr);
    // Added to the running scene, not in the builder, so a collider that already exists below has
    // to be moved over to the new body.
    Body& body = h.scene().find("Crate").add<Body>();
    EXPECT_EQ(lid->attachedBody(), &body);
    EXPECT_EQ(h.world().bodyCount(), 1) << "the lid's own static body is gone";
    h.simulate(0.5f);
    // The lid started at 5.5 and has no Body itself, so it can only get below 5 by falling with
    // the crate.
    EXPECT_LT(h.scene().find("Lid").position().y, 5.0f);
    EXPECT_EQ(h.world().overlapPoint(h.scene().find("Lid").position().xy()).size(), 1u);
}

TEST(PhysicsQueries, ShapesFollowTheLossyScale) {
    PhysicsHarness h;
    Object* parent = nullptr;
    h.build([&](SceneRuntime& s) {
        parent = &makeObject(s, "Parent", {0, 0});
        parent->setLocalScale({2, 3, 1});
        Object& box = makeObject(s, "Box", {0, 0}, parent);
        addBox(s, box, {1, 1});
        // Placed at world x = 10 under a parent scaled by 2 in x, which makes its local x 5. This
        // matters when the scale changes below.
        Object& ball = makeObject(s, "Ball", {10, 0}, parent);
        addCircle(s, ball, 0.5f);
    });
    // Scaled by 2 and 3, the unit box reaches 1 to the side and 1.5 up, so (0.9, 1.4) is just
    // inside and x = 1.1 just outside.
    EXPECT_EQ(h.world().overlapPoint({0.9f, 1.4f}).size(), 1u);   // box of 2 × 3
    EXPECT_TRUE(h.world().overlapPoint({1.1f, 0}).empty());
    // A circle stays a circle and takes the larger scale, 3. Its radius of 1.5 reaches x = 11.5,
    // between the two points tested.
    EXPECT_EQ(h.world().overlapPoint({11.4f, 0}).size(), 1u);      // circle radius 0.5 × 3
    EXPECT_TRUE(h.world().overlapPoint({11.6f, 0}).empty());
    parent->setLocalScale({1, 1, 1});
    EXPECT_TRUE(h.world().overlapPoint({0.9f, 1.4f}).empty()) << "a new scale reshapes the colliders";
    // At scale 1 the ball's local x of 5 is also its world x. With a radius of 0.5 it reaches 5.5,
    // so 5.4 is inside.
    EXPECT_EQ(h.world().overlapPoint({5.4f, 0}).size(), 1u) << "and moves the child with the parent's scale";
}

// --- what queries see ---------------------------------------------------------------------------

TEST(PhysicsQueries, LayerMasksChooseWhatIsHit) {
    PhysicsHarness h;
    h.build([](SceneRuntime& s) {
        struct Item {
            const char* name;
            float x;
            int layer;
        };
        for (Item it : {Item{"Near", 1, 0}, Item{"Middle", 2, 3}, Item{"Far", 3, 8}}) {
            Object& o = makeObject(s, it.name, {it.x, 0});
            o.setLayer(it.layer);
            // The boxes are 0.5 wide, so their near faces are 0.25 before their centres: at 0.75,
            // 1.75 and 2.75 from the ray's origin.
            addBox(s, o, {0.5f, 0.5f}, it.layer == 8);  // triggers are hit too
        }
    });
    struct Case {
        std::uint32_t mask;
        const char* hit;  // "" for nothing
        float distance;
    };
    for (Case c : {Case{kAllLayers, "Near", 0.75f}, Case{1u << 3, "Middle", 1.75f}, Case{1u << 8, "Far", 2.75f},
                   Case{(1u << 3) | (1u << 8), "Middle", 1.75f}, Case{1u << 5, "", 0}}) {
        // The direction has length 2, while the expected distances are in world units: the length
        // of the direction must not scale the result.
        RayHit hit = h.world().raycast({0, 0}, {2, 0}, 10, c.mask);
        // A miss has no object, which is turned into an empty name here so that hits and misses
        // share one comparison.
        EXPECT_EQ(hit.object() ? hit.object()->name() : std::string(), c.hit) << "mask " << c.mask;
        if (hit) {
            EXPECT_NEAR(hit.distance, c.distance, 1e-4f) << "mask " << c.mask;
        }
    }
    // The nearest face is 0.75 away, beyond a reach of 0.5.
    EXPECT_FALSE(h.world().raycast({0, 0}, {1, 0}, 0.5f)) << "out of reach";
    EXPECT_EQ(names(h.world().overlapPoint({2, 0}, 1u << 3)), std::vector<std::string>{"Middle"});
    // The point lies in Middle, which is on layer 3, so a mask with only layer 0 finds nothing.
    EXPECT_TRUE(h.world().overlapPoint({2, 0}, 1u << 0).empty());
}

TEST(PhysicsQueries, AZeroDirectionTestsTheOriginItself) {
    PhysicsHarness h;
    h.build([](SceneRuntime& s) {
        Object& zone = makeObject(s, "Zone", {0, 0});
        addCircle(s, zone, 1.0f, true);
    });
    // With no direction there is nothing to travel along, so the cast becomes a point test: a hit
    // has distance 0 and the origin itself as its point.
    RayHit inside = h.world().raycast({0.5f, 0}, {0, 0}, 10);
    ASSERT_TRUE(inside);
    EXPECT_EQ(inside.object()->name(), "Zone");
    EXPECT_EQ(inside.distance, 0.0f);
    EXPECT_EQ(inside.point, Vec2(0.5f, 0));
    // The zone's radius is 1, so an origin at 1.5 is outside, and the reach of 10 makes no
    // difference.
    EXPECT_FALSE(h.world().raycast({1.5f, 0}, {0, 0}, 10));
    EXPECT_FALSE(h.world().raycast({0.5f, 0}, {0, 0}, 10, 1u << 4)) << "the mask applies too";
}

TEST(PhysicsQueries, DisabledAndInactiveCollidersAreLeftOut) {
    PhysicsHarness h;
    h.build([](SceneRuntime& s) {
        for (const char* name : {"A", "B", "C", "D"}) {
            Object& o = makeObject(s, name, {0, 0});
            // Only D gets a body, so that switching off a body can be tested apart from switching
            // off a collider or an object.
            if (std::string(name) == "D") addBody(s, o).setGravityScale(0);
            addBox(s, o, {1, 1});
        }
    });
    EXPECT_EQ(names(h.world().overlapPoint({0, 0})), (std::vector<std::string>{"A", "B", "C", "D"}))
        << "in scene order";
    // Three ways to drop out of queries: the collider disabled, its object inactive, and the body
    // it is attached to disabled. Only B stays.
    h.scene().find("A").get<Collider>()->setEnabled(false);
    h.scene().find("C").setActive(false);
    h.scene().find("D").get<Body>()->setEnabled(false);
    EXPECT_EQ(names(h.world().overlapPoint({0, 0})), std::vector<std::string>{"B"});
    EXPECT_EQ(h.world().raycast({-5, 0}, {1, 0}, 10).object()->name(), "B");
    EXPECT_FALSE(h.scene().find("D").get<Collider>()->overlapsPoint({0, 0}));
    h.scene().find("A").get<Collider>()->setEnabled(true);
    // A comes back in front of B, so the result follows scene order and not the order of enabling.
    // C and D are still out.
    EXPECT_EQ(names(h.world().overlapPoint({0, 0})), (std::vector<std::string>{"A", "B"}));
}

TEST(PhysicsQueries, EdgesBlockFromBothSidesAndContainNoPoint) {
    PhysicsHarness h;
    h.build([](SceneRuntime& s) {
        Object& floor = makeObject(s, "Floor", {0, 0});
        // Two segments that meet at the origin. The falling ball lands on the left one and the
        // rising ball hits the right one.
        test::addComponent<EdgeCollider>(s, floor).setPoints({{-5, 0}, {0, 0}, {5, 0}});
        Object& above = makeObject(s, "Above", {-2, 2});
        addBody(s, above);
        addCircle(s, above, 0.25f);
        Object& below = makeObject(s, "Below", {2, -2});
        Body& b = addBody(s, below);
        b.setGravityScale(0);
        b.setVelocity({0, 5});
        addCircle(s, below, 0.25f);
    });
    h.simulate(1.5f);
    EXPECT_NEAR(h.scene().find("Above").position().y, 0.25f, 0.02f);
    // Without gravity or the edge, this ball would go from y = -2 up by 5 × 1.5 = 7.5, to 5.5.
    EXPECT_LT(h.scene().find("Below").position().y, 0.0f) << "the edge stops it from below too";
    // The point lies exactly on the line, but an edge has no inside.
    EXPECT_TRUE(h.world().overlapPoint({1, 0}).empty());
    // Cast at x = 1, clear of both balls at x = -2 and x = 2, so the floor is the first thing in
    // its way.
    RayHit hit = h.world().raycast({1, 3}, {0, -1}, 5);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.object()->name(), "Floor");
    EXPECT_NEAR(hit.distance, 3.0f, 1e-4f);
}

}  // namespace
}  // namespace plimo
