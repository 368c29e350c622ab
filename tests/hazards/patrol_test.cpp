// The patrolling enemies on a real scene: a step per frame between "Left" and "Right" markers,
// the roll and the facings, and standing still while the game is paused.
#include <gtest/gtest.h>

#include <cmath>

#include "hazards/coronaenemy.h"
#include "hazards/hazard_support.h"
#include "hazards/updown.h"

namespace plimo {
namespace {

using test::HazardRun;

struct Rate {
    const char* name;
    float dt;
};
// The game's frame, and display rates on either side of the 0.02 s physics step.
const Rate kRates[] = {{"60 Hz", 1.0f / 60.0f}, {"30 Hz", 1.0f / 30.0f}, {"144 Hz", 1.0f / 144.0f}};

float along(const Object& o, bool vertical) { return vertical ? o.position().y : o.position().x; }

// Runs the mover on while it travels `step` a frame. Once a frame has carried it onto a marker
// (its coordinate beyond `overlapAt`), the turn must come in the first frame that holds a physics
// step (the touch is found there, before the frame's move), and not a frame earlier.
void expectTurnAt(HazardRun& r, Object& mover, bool vertical, float step, float overlapAt) {
    bool overlapping = false;
    for (int frame = 0; frame < 400; ++frame) {
        const float before = along(mover, vertical);
        const long steps = r.stepCount();
        r.run();
        const float moved = along(mover, vertical) - before;
        if (overlapping && r.stepCount() > steps) {
            EXPECT_NEAR(moved, -step, 1e-4f) << "frame " << frame << ": no turn in the first step on the marker";
            return;
        }
        ASSERT_NEAR(moved, step, 1e-4f) << "frame " << frame
                                        << (overlapping ? ": turned before a physics step" : ": turned off the marker");
        const float at = along(mover, vertical);
        overlapping = step < 0 ? at < overlapAt : at > overlapAt;
    }
    FAIL() << "never reached the marker";
}

TEST(CoronaEnemy, ShuttlesLeftFirstThenTurnsAtEachMarkerOneStepPerFrame) {
    for (const Rate& rate : kRates) {
        SCOPED_TRACE(rate.name);
        HazardRun r("patrol.json", rate.dt);
        Object& enemy = r.obj("Corona");
        auto& e = enemy.require<coronaenemy>();
        // Its box meets the "Left" marker's once x is below -2.05, the "Right" one's above 2.05.
        expectTurnAt(r, enemy, false, -0.1f, -2.05f);
        EXPECT_TRUE(e.leftdirection);
        EXPECT_FALSE(e.rightdirection);
        expectTurnAt(r, enemy, false, 0.1f, 2.05f);
        EXPECT_TRUE(e.rightdirection);
        EXPECT_FALSE(e.leftdirection);
        expectTurnAt(r, enemy, false, -0.1f, -2.05f);
        EXPECT_FLOAT_EQ(enemy.position().y, 0.0f);
    }
}

TEST(CoronaEnemy, StartingBeyondItsLeftMarkerMovesLeftForEver) {
    HazardRun r("patrol.json");
    Object& stray = r.obj("Stray");
    r.run(600);
    EXPECT_TRUE(stray.require<coronaenemy>().rightdirection);
    EXPECT_NEAR(stray.position().x, -6.0f - 60.0f, 1e-2f);
}

TEST(CoronaEnemy, ALeftMarkerTouchedWhileMovingRightChangesNothing) {
    HazardRun r("patrol.json");
    Object& rover = r.obj("Rover");
    auto& e = rover.require<coronaenemy>();
    r.run();
    e.leftdirection = true;
    e.rightdirection = false;
    // Straight through the "Left" marker at 2.55..3.55 to the "Right" one beyond (from 7.55).
    expectTurnAt(r, rover, false, 0.1f, 7.05f);
    EXPECT_TRUE(e.rightdirection);
    EXPECT_NEAR(rover.position().x, 7.0f, 1e-3f);
}

TEST(UpDown, MovesUpFirstThenTurnsAtEachMarkerOneStepPerFrame) {
    for (const Rate& rate : kRates) {
        SCOPED_TRACE(rate.name);
        HazardRun r("patrol.json", rate.dt);
        Object& lift = r.obj("Lift");
        auto& e = lift.require<updown>();
        // "Left" above sends it down, "Right" below up.
        expectTurnAt(r, lift, true, 0.1f, 2.05f);
        EXPECT_TRUE(e.leftdirection);
        EXPECT_FALSE(e.rightdirection);
        expectTurnAt(r, lift, true, -0.1f, -2.05f);
        EXPECT_TRUE(e.rightdirection);
        EXPECT_FALSE(e.leftdirection);
        EXPECT_FLOAT_EQ(lift.position().x, 50.0f);
        EXPECT_FLOAT_EQ(lift.position().z, 0.0f);
    }
}

TEST(Patrol, BothEnemiesStandStillAndDoNotSpinWhileThePauseFlagIsSet) {
    for (const Rate& rate : kRates) {
        SCOPED_TRACE(rate.name);
        HazardRun r("patrol.json", rate.dt);
        Object& roller = r.obj("Facer");
        Object& lift = r.obj("Lift");
        r.run(3);
        r.pl().isPause = true;
        const Vec3 rollerAt = roller.position(), liftAt = lift.position();
        const Quat rollerTurn = roller.rotation();
        r.run(30);
        EXPECT_EQ(roller.position(), rollerAt);
        EXPECT_EQ(roller.rotation(), rollerTurn);
        EXPECT_EQ(lift.position(), liftAt);
        r.pl().isPause = false;
        r.run();
        EXPECT_NEAR(roller.position().x, rollerAt.x - 0.1f, 1e-5f);
        EXPECT_NEAR(roller.rotation().angle2D(), rollerTurn.angle2D() + 5.0f, 1e-3f);
        EXPECT_NEAR(lift.position().y, liftAt.y + 0.1f, 1e-5f);
    }
}

// Mirrored about y: the x axis turned round while the y axis stays up.
bool mirrored(const Object& o) {
    const Vec3 r = o.right(), u = o.up();
    return r.x * u.y - r.y * u.x < 0.0f;
}
// The roll about z, degrees, counter-clockwise: where the y axis points.
float roll(const Object& o) {
    const Vec3 u = o.up();
    return std::atan2(-u.x, u.y) * kRadToDeg;
}

struct Facing {
    const char* name;
    bool issalynghos, bird;
    bool movingRight;
    bool mirrored;
    float rollPerFrame;
};

TEST(CoronaEnemy, RollsOrTakesTheFacingOfItsModeInEveryFrame) {
    const Facing cases[] = {
        {"plain, moving left: rolls counter-clockwise", false, false, false, false, 5.0f},
        {"plain, moving right: rolls clockwise", false, false, true, false, -5.0f},
        {"issalynghos, moving left: mirrored", true, false, false, true, 0.0f},
        {"issalynghos, moving right: unmirrored", true, false, true, false, 0.0f},
        {"bird, moving left: unmirrored", false, true, false, false, 0.0f},
        {"bird, moving right: mirrored", false, true, true, true, 0.0f},
        {"both, moving left: bird wins", true, true, false, false, 0.0f},
        {"both, moving right: bird wins", true, true, true, true, 0.0f},
    };
    for (const Facing& c : cases) {
        SCOPED_TRACE(c.name);
        HazardRun r("patrol.json");
        Object& enemy = r.obj("Facer");
        auto& e = enemy.require<coronaenemy>();
        e.issalynghos = c.issalynghos;
        e.bird = c.bird;
        enemy.setRotation(Quat::fromAngle(30.0f));  // a facing mode replaces whatever it had
        r.run();
        if (c.movingRight) {
            e.leftdirection = true;
            e.rightdirection = false;
        }
        for (int frame = 0; frame < 10; ++frame) {
            const float before = roll(enemy);
            r.run();
            EXPECT_EQ(mirrored(enemy), c.mirrored) << "frame " << frame;
            if (c.rollPerFrame != 0.0f) {
                EXPECT_NEAR(roll(enemy) - before, c.rollPerFrame, 1e-3f) << "frame " << frame;
            } else {
                EXPECT_NEAR(roll(enemy), 0.0f, 1e-3f) << "frame " << frame;
                EXPECT_NEAR(std::fabs(enemy.right().x), 1.0f, 1e-5f) << "frame " << frame;
            }
        }
    }
}

}  // namespace
}  // namespace plimo
