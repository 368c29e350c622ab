// The level camera, the ball-switched box and the position follower on a real scene.
#include <gtest/gtest.h>

#include <string>

#include "ball/player.h"
#include "behaviours.h"
#include "camera/camerafollow.h"
#include "camera/collidercam.h"
#include "camera/followposition.h"
#include "engine/scene_file.h"
#include "support/harness.h"

namespace plimo {
namespace {

// The fixture scene with its cameras, started and run for one frame, so each test begins after the
// behaviours have had a first update. Tests that compare several settings make a new one per case,
// because the camera's position carries over from frame to frame.
struct CameraRun {
    test::Harness h;
    CameraRun() {
        registerBehaviours(registry());
        test::registerOnce<player>();
        test::registerOnce<camerafollow>();
        test::registerOnce<collidercam>();
        test::registerOnce<followposition>();
        Manifest m;
        m.scenes = {{"cameras", std::string(PLIMO_TEST_DIR) + "/camera/fixtures/cameras.json"}};
        m.first = "cameras";
        h.runtime.setManifest(m);
        h.runtime.setSceneBuilder(fileSceneBuilder());
        h.runtime.startScene("cameras");
        h.frame();
        // EXPECT rather than ASSERT, since a fatal assertion returns from its function and gtest
        // does not allow that in a constructor. A stopped scene is reported here and the test goes
        // on.
        EXPECT_FALSE(h.runtime.stopped()) << h.runtime.stopMessage();
    }
    Object& obj(const char* name) { return h.scene().find(name); }
    Object& cam() { return obj("Main Camera"); }
    camerafollow& follow() { return cam().require<camerafollow>(); }
    player& pl() { return obj("Player").require<player>(); }
    // Moves the ball and runs exactly one frame, so the expectations after it also demand that the
    // camera arrives at once, without easing.
    void ballTo(float x, float y = 0.0f) {
        obj("Player").setPosition({x, y, 0});
        h.frame();
    }
};

TEST(CameraFollow, LeadsTheBallByTwoAndAHalfUnitsByDefault) {
    CameraRun run;
    // False selects two-way following; true makes the camera forward-only.
    run.follow().isthereBack = false;
    run.ballTo(4);
    // Ball x 4 plus the lead of 2.5 gives 6.5.
    EXPECT_FLOAT_EQ(run.cam().position().x, 6.5f);
    EXPECT_FLOAT_EQ(run.cam().position().z, -10.0f);
}

// Ball positions in turn and where the camera must then be, for each rule.
struct Walk {
    const char* name;
    bool forwardOnly;
    // Entry i of cameraX is the camera's x after the ball has gone to entry i of ballX. The loop
    // in the test runs over all five, so both arrays need to be filled completely.
    float ballX[5];
    float cameraX[5];
};

// With the ball going 4, 1, -6, 3, 7, the targets are 6.5, 3.5, -3.5, 5.5 and 9.5. Two-way takes
// each of them; forward-only holds 6.5 until 9.5 exceeds it.
TEST(CameraFollow, ForwardOnlyNeverGoesLeftAndTwoWayFollowsBothWays) {
    const Walk walks[] = {
        {"forward-only", true, {4, 1, -6, 3, 7}, {6.5f, 6.5f, 6.5f, 6.5f, 9.5f}},
        {"two-way", false, {4, 1, -6, 3, 7}, {6.5f, 3.5f, -3.5f, 5.5f, 9.5f}},
    };
    for (const Walk& w : walks) {
        SCOPED_TRACE(w.name);
        // A new scene for each walk, so the second does not start from where the first left the
        // camera.
        CameraRun run;
        run.follow().isthereBack = w.forwardOnly;
        for (int i = 0; i < 5; ++i) {
            run.ballTo(w.ballX[i]);
            EXPECT_FLOAT_EQ(run.cam().position().x, w.cameraX[i]) << "step " << i;
        }
    }
}

TEST(CameraFollow, ForwardOnlyWaitsUntilTheBallLeadsPastItThenJumps) {
    CameraRun run;
    run.follow().isthereBack = true;
    // Places the camera ahead of the ball by hand, so that the following moves test the threshold
    // on both sides.
    run.cam().setPosition({10, 1, -10});
    run.ballTo(7.5f);  // 7.5 + 2.5 is not beyond 10
    EXPECT_FLOAT_EQ(run.cam().position().x, 10.0f);
    run.ballTo(7.6f);
    // 7.6 + 2.5 = 10.1 is just past 10, and the camera takes the new position in the same frame.
    EXPECT_FLOAT_EQ(run.cam().position().x, 10.1f);
}

struct YCase {
    const char* name;
    bool forwardOnly;
    bool ydirection;
    float yoffset;
    float cameraY;  // ball at (5, 3); the camera starts at y 1
};

TEST(CameraFollow, FollowsTheBallsHeightOnlyWithYDirection) {
    const YCase cases[] = {
        {"forward-only, y kept", true, false, 0.5f, 1.0f},
        {"forward-only, y followed", true, true, 0.5f, 3.5f},
        {"two-way, y kept", false, false, -1.0f, 1.0f},
        {"two-way, y followed", false, true, -1.0f, 2.0f},
    };
    for (const YCase& c : cases) {
        SCOPED_TRACE(c.name);
        CameraRun run;
        run.follow().isthereBack = c.forwardOnly;
        run.follow().ydirection = c.ydirection;
        run.follow().yoffset = c.yoffset;
        run.ballTo(5, 3);
        EXPECT_FLOAT_EQ(run.cam().position().x, 7.5f);
        EXPECT_FLOAT_EQ(run.cam().position().y, c.cameraY);
        EXPECT_FLOAT_EQ(run.cam().position().z, -10.0f);
    }
}

// Each row sets one of the three flags alone, so every flag has to stop the camera by itself, in
// both following modes.
struct StopCase {
    const char* name;
    bool forwardOnly;
    bool isdeath, deathhh, noneFollow;
};

TEST(CameraFollow, StandsStillWhileTheBallIsDeadOrInANoFollowZone) {
    const StopCase cases[] = {
        {"forward-only, killed", true, true, false, false},
        {"forward-only, dead for good", true, false, true, false},
        {"forward-only, no-follow zone", true, false, false, true},
        {"two-way, killed", false, true, false, false},
        {"two-way, dead for good", false, false, true, false},
        {"two-way, no-follow zone", false, false, false, true},
    };
    for (const StopCase& c : cases) {
        SCOPED_TRACE(c.name);
        CameraRun run;
        run.follow().isthereBack = c.forwardOnly;
        // Height is followed too, so the comparison of whole positions below covers y as well as
        // x.
        run.follow().ydirection = true;
        run.ballTo(2);
        Vec3 before = run.cam().position();
        run.pl().isdeath = c.isdeath;
        run.pl().deathhh = c.deathhh;
        run.pl().NoneFollow = c.noneFollow;
        // The move to the right is the telling one for forward-only, which would ignore the move
        // to the left in any case.
        run.ballTo(8, 4);
        run.ballTo(-8, -4);
        EXPECT_EQ(run.cam().position(), before);

        // Once the ball controller clears its death flags the camera follows again; a
        // no-follow zone lasts for the run.
        run.pl().isdeath = run.pl().deathhh = false;
        run.ballTo(9, 4);
        // 9 + 2.5 = 11.5. The expected y equals the ball's 4, so the test counts on a yoffset of
        // 0, which it does not set itself.
        Vec3 expected = c.noneFollow ? before : Vec3(11.5f, 4.0f, -10.0f);
        EXPECT_EQ(run.cam().position(), expected);
    }
}

TEST(CameraFollow, AMissingBallStopsTheSceneWithAMessage) {
    CameraRun run;
    // An inactive ball counts as missing for the camera. The next frame must stop the scene and
    // keep a message naming the object, not throw into the test.
    run.obj("Player").setActive(false);
    run.h.frame();
    ASSERT_TRUE(run.h.runtime.stopped());
    EXPECT_NE(run.h.runtime.stopMessage().find("\"Player\""), std::string::npos) << run.h.runtime.stopMessage();
}

// --- collidercam ----------------------------------------------------------------

struct ColliderRun : CameraRun {
    Collider& wall() { return obj("Wall").require<BoxCollider>(); }
    void probeTo(float x, float y = 0.0f) {
        obj("Probe").setPosition({x, y, 0});
        h.frames(3);  // at least one physics step
        // A fatal assertion leaves only this helper; the calling test carries on with its next
        // line.
        ASSERT_FALSE(h.runtime.stopped()) << h.runtime.stopMessage();
    }
};

// The wall starts as a trigger, which lets things pass, and turns solid on entry. Positions 21 to
// 23 lie in the area and 30 lies outside; the last move shows that a second entry works like the
// first.
TEST(ColliderCam, TheWallIsSolidOnlyWhileTheBallIsInTheArea) {
    ColliderRun run;
    EXPECT_TRUE(run.wall().isTrigger());
    run.probeTo(21);
    EXPECT_FALSE(run.wall().isTrigger());
    run.probeTo(23);  // still inside
    EXPECT_FALSE(run.wall().isTrigger());
    run.probeTo(30);
    EXPECT_TRUE(run.wall().isTrigger());
    run.probeTo(22);
    EXPECT_FALSE(run.wall().isTrigger());
}

TEST(ColliderCam, OtherObjectsDoNotSwitchTheWall) {
    ColliderRun run;
    // The same x at which the probe does switch the wall, so only the kind of object makes the
    // difference.
    run.obj("Crate").setPosition({22, 0, 0});
    run.h.frames(3);
    EXPECT_TRUE(run.wall().isTrigger());
}

TEST(ColliderCam, ABallWithTwoCollidersMustLeaveWithBoth) {
    ColliderRun run;
    run.probeTo(22);
    ASSERT_FALSE(run.wall().isTrigger());
    run.obj("Probe").child("Extra")->require<CircleCollider>().setEnabled(false);  // its contact ends at once
    run.h.frames(3);
    // One collider has ended its contact while the other is still inside. Reacting to the first
    // exit alone would open the wall too early.
    EXPECT_FALSE(run.wall().isTrigger());
    run.probeTo(30);
    EXPECT_TRUE(run.wall().isTrigger());
}

// The area and the switched box sit on one object, so contacts of both reach the same behaviour,
// and only those with the area may count.
TEST(ColliderCam, TheSwitchedBoxOnTheAreasObjectIgnoresItsOwnContacts) {
    ColliderRun run;
    Collider& box = run.obj("Bridge").require<BoxCollider>();  // the first box: the switched one
    run.probeTo(40, 3);  // touches the switched box only
    EXPECT_TRUE(box.isTrigger());
    run.probeTo(40, 0);  // inside the area
    EXPECT_FALSE(box.isTrigger());
    run.probeTo(50, 0);
    EXPECT_TRUE(box.isTrigger());
}

// --- followposition ------------------------------------------------------------

TEST(FollowPosition, PinsXAndYToTheFlightCarAndKeepsItsOwnZ) {
    CameraRun run;
    // Already pinned by the one frame that CameraRun runs: x and y are the car's, z is the rider's
    // own 3.
    EXPECT_EQ(run.obj("Rider").position(), Vec3(-3, 4, 3));
    // The z values 0, 7 and -4 all differ from 3, so a copied z would be noticed.
    const Vec3 moves[] = {{5, 6, 0}, {-2, -1, 7}, {0.25f, 100, -4}};
    for (Vec3 to : moves) {
        run.obj("FlightCar").setPosition(to);
        run.h.frame();
        EXPECT_EQ(run.obj("Rider").position(), Vec3(to.x, to.y, 3));
    }
}

}  // namespace
}  // namespace plimo
