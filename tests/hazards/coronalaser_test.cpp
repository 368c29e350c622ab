// The proximity laser on a real scene with the real ball: the hum while the ball is inside and
// alive, the beam from 1.9 s after the ball came until 1.9 s after it left or began dying,
// checked frame by frame at the game's 1/60 s.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "hazards/coronalaser.h"
#include "hazards/laser_level.h"

namespace plimo {
namespace {

using test::BeamState;
using test::LaserLevel;

// 1.9 s of game time at 60 frames a second: a wait started in frame F comes due in F + 114.
constexpr long kChargeFrames = 114;

struct Laser {
    const char* name;
    const char* other;  // the fixture's other proximity laser
    const char* box;
    const char* fire;
    const char* farEnd;
    const char* animated;  // the object whose animator carries "lazer"
    float insideX;         // inside this laser's area, clear of its beam
};

const Laser kA{"CoronaA", "CoronaB", "CoronaABeam", "CoronaAFire", "CoronaAEnd", "CoronaAHousing", 58.0f};
const Laser kB{"CoronaB", "CoronaAHousing", "CoronaBBeam", "CoronaBFire", "CoronaBEnd", "CoronaB", 98.0f};

coronalaser& laserOf(LaserLevel& level, const Laser& l) { return level.obj(l.name).require<coronalaser>(); }
BeamState beam(LaserLevel& level, const Laser& l) { return test::beamOf(level, l.name, l.box, l.fire); }
bool lazerParameter(LaserLevel& level, const Laser& l) {
    return level.obj(l.animated).require<Animator>().getBool("lazer");
}
bool near(Vec3 a, Vec3 b) { return std::abs(a.x - b.x) < 1e-5f && std::abs(a.y - b.y) < 1e-5f; }

// What one frame left behind.
struct Snapshot {
    long frame;
    bool inside;  // isicerde
    bool hum;
    bool beamOn, beamOff;
    bool drawn;  // the line runs from the emitter to the far end
    bool parameter;
};

Snapshot snap(LaserLevel& level, const Laser& l) {
    const LineDrawer& line = level.obj(l.name).require<LineDrawer>();
    const BeamState s = beam(level, l);
    return {level.frame(),
            laserOf(level, l).isicerde,
            level.hum().isPlaying(),
            s.on(),
            s.off(),
            near(line.points[0], level.obj(l.name).position()) && near(line.points[1], level.obj(l.farEnd).position()),
            lazerParameter(level, l)};
}

enum class Ending { Leaves, Drowns };

struct Stay {
    const char* name;
    const Laser* laser;
    int frames;  // from the frame the ball came to the one in which it goes
    Ending ending;
};

TEST(CoronaLaser, HumsWhileTheBallIsInsideAndFiresFromOnePointNineSecondsAfterItCameUntilAfterItWent) {
    const Stay stays[] = {
        {"leaves after 1 s", &kA, 60, Ending::Leaves},
        {"leaves after 5 s", &kA, 300, Ending::Leaves},
        {"drowns after 1 s", &kA, 60, Ending::Drowns},
        {"drowns after 5 s", &kA, 300, Ending::Drowns},
        {"leaves after 3 s, its animator on itself", &kB, 180, Ending::Leaves},
    };
    for (const Stay& st : stays) {
        SCOPED_TRACE(st.name);
        const Laser& l = *st.laser;
        LaserLevel level("coronalaser.json", {l.other});
        std::vector<Snapshot> frames;
        level.run(3);
        frames.push_back(snap(level, l));

        // The far end moves every frame, so that a beam drawn once would not do.
        auto sway = [&] {
            const float s = std::sin(static_cast<float>(level.frame()) * 0.05f);
            Object& end = level.obj(l.farEnd);
            end.setPosition({end.position().x, end.position().y + 0.01f * s, 0.0f});
        };
        level.ballTo(l.insideX);
        long came = 0;
        while (!came) {
            sway();
            level.run();
            frames.push_back(snap(level, l));
            if (frames.back().inside) came = level.frame();
            ASSERT_LT(frames.size(), 10u);
        }
        while (level.frame() < came + st.frames) {
            sway();
            level.run();
            frames.push_back(snap(level, l));
        }
        // The ball goes: out of the area, or drowned in a pond moved onto it (dead for good, still inside).
        if (st.ending == Ending::Leaves) level.ballTo(0.0f);
        else level.obj("Pond").setPosition(level.obj("Player").position());
        const long stepsBefore = level.steps();
        long lastInside = 0;  // the last frame whose per-frame step saw isicerde
        while (!lastInside) {
            sway();
            level.run();
            frames.push_back(snap(level, l));
            if (level.steps() != stepsBefore) {
                if (st.ending == Ending::Leaves) {
                    lastInside = level.frame() - 1;
                } else {
                    ASSERT_TRUE(level.pl().deathhh);
                    lastInside = level.frame();  // seen by this frame's CheckDeath, after its step 1
                }
            }
        }
        for (int i = 0; i < 130; ++i) {
            level.run();
            frames.push_back(snap(level, l));
        }

        for (const Snapshot& f : frames) {
            SCOPED_TRACE("frame " + std::to_string(f.frame) + " (came in " + std::to_string(came) + ", last inside " +
                         std::to_string(lastInside) + ")");
            const bool inside = f.frame >= came && f.frame <= lastInside;
            // The hum: from the frame the ball came; stopped from the first frame without isicerde.
            EXPECT_EQ(f.hum, inside);
            EXPECT_EQ(f.parameter, f.frame >= came && (st.ending == Ending::Drowns || f.frame <= lastInside));
            // The beam: on from 1.9 s after the first frame with isicerde to 1.9 s after the last.
            const bool firing = f.frame >= came + kChargeFrames && f.frame <= lastInside + kChargeFrames;
            EXPECT_TRUE(firing ? f.beamOn : f.beamOff);
            EXPECT_TRUE(!inside || f.drawn);
        }
    }
}

TEST(CoronaLaser, ALaserWhoseAreaIsEmptyStopsTheSharedHumInEveryFrame) {
    for (bool otherActive : {true, false}) {
        SCOPED_TRACE(otherActive ? "with the other laser" : "alone");
        LaserLevel level("coronalaser.json");
        if (!otherActive) level.obj("CoronaB").setActive(false);
        level.run(3);
        const auto serial = level.hum().playSerial();
        level.moveBall(kA.insideX);
        ASSERT_TRUE(laserOf(level, kA).isicerde);
        EXPECT_GT(level.hum().playSerial(), serial);  // the laser the ball entered did start it
        for (int i = 0; i < 120; ++i) {
            ASSERT_EQ(level.hum().isPlaying(), !otherActive) << "frame " << level.frame();
            level.run();
        }
        // Each beam goes its own way: the one the ball is at fires.
        EXPECT_TRUE(beam(level, kA).on());
        if (otherActive) {
            EXPECT_TRUE(beam(level, kB).off());
        }
    }
}

TEST(CoronaLaser, ItsBeamColliderKillsTheBallOnlyOnceTheBeamIsOn) {
    LaserLevel level("coronalaser.json", {"CoronaB"});
    level.run(3);
    const long came = level.moveBall(62.5f);  // inside the area, on the beam's collider
    ASSERT_TRUE(laserOf(level, kA).isicerde);
    while (level.frame() < came + kChargeFrames - 1) {
        level.run();
        ASSERT_FALSE(level.pl().isdeath) << "frame " << level.frame();
    }
    EXPECT_TRUE(beam(level, kA).off());
    level.run();  // the wait that began when the ball came is due
    EXPECT_TRUE(beam(level, kA).on());
    EXPECT_FALSE(level.pl().isdeath);  // the collider is on; its contact begins in the next physics step
    level.runToStep();
    const long died = level.frame();
    EXPECT_TRUE(level.pl().isdeath);
    // The dying ball's colliders are off: its touch ended, the hum stops at once.
    EXPECT_FALSE(laserOf(level, kA).isicerde);
    EXPECT_FALSE(level.hum().isPlaying());
    level.run(static_cast<int>(died - 1 + kChargeFrames - level.frame()));
    EXPECT_TRUE(beam(level, kA).on());
    level.run();
    EXPECT_TRUE(beam(level, kA).off());
}

TEST(CoronaLaser, OpenenStartsOneChargeAndCloseSilencesAndSwitchesOff) {
    LaserLevel level("coronalaser.json", {"CoronaB"});
    level.run(3);
    coronalaser& a = laserOf(level, kA);
    a.Openen();
    const long called = level.frame();
    // The ball is away, so every frame's Close holds the beam off; the charge flashes it on for
    // the one frame in which it comes due.
    level.run(static_cast<int>(kChargeFrames - 1));
    EXPECT_TRUE(beam(level, kA).off());
    level.run();
    ASSERT_EQ(level.frame(), called + kChargeFrames);
    EXPECT_TRUE(beam(level, kA).on());
    level.run();
    EXPECT_TRUE(beam(level, kA).off());

    level.hum().play();
    a.Ates->setActive(true);
    a.Close();
    EXPECT_FALSE(level.hum().isPlaying());
    EXPECT_TRUE(beam(level, kA).off());
}

TEST(CoronaLaser, APauseInsideTheAreaHoldsTheChargeAndPilesUpNoWaits) {
    LaserLevel level("coronalaser.json", {"CoronaB"});
    level.run(3);
    const long came = level.moveBall(kA.insideX);
    const double cameAt = level.time();
    level.run(30);
    const int waitsBefore = level.h.scene().activeRoutineCount();
    level.pl().isPause = true;
    level.run(600);
    EXPECT_LE(level.h.scene().activeRoutineCount(), waitsBefore + 2);
    EXPECT_TRUE(level.hum().isPlaying());
    level.pl().isPause = false;
    // The beam comes on in the frame in which 1.9 s of game time have passed since the ball
    // came, the pause aside: not one frame before.
    while (true) {
        ASSERT_TRUE(beam(level, kA).off()) << "frame " << level.frame();
        level.run();
        if (level.time() >= cameAt + coronalaser::kChargeSeconds) break;
        ASSERT_LT(level.frame(), came + 1000);
    }
    EXPECT_GT(level.frame(), came + kChargeFrames + 590);
    EXPECT_TRUE(beam(level, kA).on());
}

}  // namespace
}  // namespace plimo
