// The shared laser zone and the blinking laser on a real scene: the ball's contacts arm the
// lasers, their own animations blink them, and the lasers with Light blink the shared hum.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "hazards/laser_level.h"
#include "hazards/lazer.h"
#include "hazards/resetsound.h"

namespace plimo {
namespace {

using test::BeamState;
using test::LaserLevel;

constexpr float kInsideX = 17.0f;  // in the zone, clear of both beams
constexpr float kOutsideX = 0.0f;  // the ball's start
constexpr float kOnBeamX = 23.0f;  // in the zone, on the deadly beam

// One blinking laser of the fixture and the rhythm its animation gives it.
struct Blinker {
    const char* name;
    const char* other;  // the fixture's other laser, switched off so that only this one blinks
    const char* box;
    const char* fire;
    const char* farEnd;
    float openAt, closeAt;  // clip times of its Openen and Close events
    bool light;
};

const Blinker kLoud{"Blinker", "SilentBlinker", "BlinkerBeam", "BlinkerFire", "BlinkerEnd", 0.21f, 0.71f, true};
const Blinker kSilent{"SilentBlinker", "Blinker", "SilentBeam", "SilentFire", "SilentEnd", 0.41f, 0.61f, false};

BeamState beam(LaserLevel& level, const Blinker& b) { return test::beamOf(level, b.name, b.box, b.fire); }
lazer& laserOf(LaserLevel& level, const Blinker& b) { return level.obj(b.name).require<lazer>(); }
const Animator& animOf(LaserLevel& level, const Blinker& b) { return level.obj(b.name).require<Animator>(); }
bool zoneHoldsBall(LaserLevel& level) { return level.obj("ResetLazerSound").require<resetsound>().isfinishLazer; }

TEST(ResetSound, HoldsTheBallWhileItIsInsideTheZone) {
    LaserLevel level("lazer.json");
    level.run(3);
    EXPECT_FALSE(zoneHoldsBall(level));
    level.moveBall(kInsideX);
    EXPECT_TRUE(zoneHoldsBall(level));
    level.run(30);
    EXPECT_TRUE(zoneHoldsBall(level));
    level.moveBall(kOutsideX);
    EXPECT_FALSE(zoneHoldsBall(level));
}

TEST(Lazer, OutsideTheZoneAnAnimatedOpenenHoldsTheBeamOffAndSilencesTheHum) {
    for (const Blinker& b : {kLoud, kSilent}) {
        SCOPED_TRACE(b.name);
        LaserLevel level("lazer.json", {b.other});
        level.run();
        // The start step shows the line; the collider and the fire keep the content's state (on).
        // Another source of the hum is playing.
        level.hum().play();
        int frames = 0;
        while (animOf(level, b).clipTime() < b.openAt) {
            ASSERT_TRUE(beam(level, b).on()) << "frame " << level.frame();
            ASSERT_TRUE(level.hum().isPlaying()) << "frame " << level.frame();
            level.run();
            ASSERT_LT(++frames, 60);
        }
        // The frame of the Openen event, still before its Close.
        EXPECT_TRUE(beam(level, b).off());
        EXPECT_FALSE(level.hum().isPlaying());
        EXPECT_FALSE(zoneHoldsBall(level));
    }
}

TEST(Lazer, InTheZoneTheBeamBlinksWithItsAnimationAndOnlyALaserWithLightHums) {
    for (const Blinker& b : {kLoud, kSilent}) {
        SCOPED_TRACE(b.name);
        LaserLevel level("lazer.json", {b.other});
        level.ballTo(kInsideX);
        level.run();
        // For the silent laser another source hums: it neither starts nor stops it.
        if (!b.light) level.hum().play();
        bool blinked = false;
        int blinks = 0;
        bool wasOn = false;
        for (int i = 0; i < 180; ++i) {
            level.run();
            const float t = animOf(level, b).clipTime();
            blinked = blinked || t >= b.openAt;
            if (!blinked) continue;  // before its first event the beam shows the start state
            ASSERT_TRUE(zoneHoldsBall(level));
            const bool on = t >= b.openAt && t < b.closeAt;
            const BeamState s = beam(level, b);
            ASSERT_TRUE(on ? s.on() : s.off()) << "frame " << level.frame() << ", clip time " << t;
            ASSERT_EQ(level.hum().isPlaying(), b.light ? on : true) << "frame " << level.frame();
            if (wasOn && !on) ++blinks;
            wasOn = on;
        }
        EXPECT_GE(blinks, 2);

        // The ball leaves: the next event holds the beam off and stops the hum, and so does every
        // event after it, Openen included.
        level.moveBall(kOutsideX);
        level.hum().play();
        float before = animOf(level, b).clipTime();
        int events = 0;
        for (int i = 0; i < 120; ++i) {
            level.run();
            const float t = animOf(level, b).clipTime();
            const bool passedOpen = (before < b.openAt && t >= b.openAt) || (t < before && t >= b.openAt);
            const bool passedClose = (before < b.closeAt && t >= b.closeAt) || (t < before && t >= b.closeAt);
            before = t;
            if (passedOpen || passedClose) ++events;
            if (events == 0) continue;
            ASSERT_TRUE(beam(level, b).off()) << "frame " << level.frame();
            ASSERT_FALSE(level.hum().isPlaying()) << "frame " << level.frame();
        }
        EXPECT_GE(events, 3);
    }
}

// Openen and Close called by hand, with the animations stopped.
struct Call {
    const char* name;
    const Blinker* laser;
    bool inZone;
    bool open;  // Openen, else Close
    bool humBefore;
    bool beamOnAfter;
    bool humAfter;
};

TEST(Lazer, OpenenAndCloseSwitchTheBeamAndWithLightTheHum) {
    const Call calls[] = {
        {"outside, Openen with Light", &kLoud, false, true, true, false, false},
        {"outside, Openen without Light", &kSilent, false, true, true, false, false},
        {"outside, Close with Light", &kLoud, false, false, true, false, false},
        {"outside, Close without Light", &kSilent, false, false, true, false, false},
        {"inside, Openen with Light", &kLoud, true, true, false, true, true},
        {"inside, Openen without Light, hum off", &kSilent, true, true, false, true, false},
        {"inside, Openen without Light, hum on", &kSilent, true, true, true, true, true},
        {"inside, Close with Light", &kLoud, true, false, true, false, false},
        {"inside, Close without Light", &kSilent, true, false, true, false, true},
    };
    for (const Call& c : calls) {
        SCOPED_TRACE(c.name);
        LaserLevel level("lazer.json");
        level.obj("Blinker").require<Animator>().setEnabled(false);
        level.obj("SilentBlinker").require<Animator>().setEnabled(false);
        level.run(3);
        level.moveBall(c.inZone ? kInsideX : kOutsideX);
        ASSERT_EQ(zoneHoldsBall(level), c.inZone);
        // The beam starts in the other state than the one the call must leave.
        lazer& l = laserOf(level, *c.laser);
        l.Lren->shown = l.Lren->worldSpace = !c.beamOnAfter;
        l.Box->setEnabled(!c.beamOnAfter);
        l.Ates->setActive(!c.beamOnAfter);
        if (c.humBefore) level.hum().play();
        else level.hum().stop();

        if (c.open) l.Openen();
        else l.Close();

        const BeamState s = beam(level, *c.laser);
        EXPECT_TRUE(c.beamOnAfter ? s.on() : s.off());
        EXPECT_EQ(level.hum().isPlaying(), c.humAfter);
    }
}

bool near(Vec3 a, Vec3 b) {
    return std::abs(a.x - b.x) < 1e-5f && std::abs(a.y - b.y) < 1e-5f && std::abs(a.z - b.z) < 1e-5f;
}

TEST(Lazer, EveryLaserDrawsItsBeamToItsFarEndInEveryFrameTheZoneHoldsTheBall) {
    LaserLevel level("lazer.json");
    level.run();
    const Vec3 startPoints[2] = {level.obj("Blinker").require<LineDrawer>().points[0],
                                 level.obj("Blinker").require<LineDrawer>().points[1]};
    // Emitters and far ends on the move, every frame.
    auto sway = [&](int i) {
        const float s = std::sin(static_cast<float>(i) * 0.1f);
        level.obj("Blinker").setPosition({23.0f + s, 5.0f, 0.0f});
        level.obj("BlinkerEnd").setPosition({23.0f - s, -0.5f + 0.5f * s, 0.0f});
        level.obj("SilentBlinker").setPosition({19.0f, 5.0f - s, 0.0f});
        level.obj("SilentEnd").setPosition({19.0f + 2.0f * s, -0.5f, 0.0f});
    };
    // The zone is empty: nothing is drawn.
    for (int i = 0; i < 20; ++i) {
        sway(i);
        level.run();
        const LineDrawer& line = level.obj("Blinker").require<LineDrawer>();
        ASSERT_TRUE(near(line.points[0], startPoints[0]) && near(line.points[1], startPoints[1])) << "frame " << i;
    }
    level.ballTo(kInsideX);
    int shownFrames = 0, hiddenFrames = 0;
    for (int i = 20; i < 140; ++i) {
        sway(i);
        level.run();
        if (!zoneHoldsBall(level)) continue;  // the frame before the contact's physics step
        for (const Blinker* b : {&kLoud, &kSilent}) {
            const LineDrawer& line = level.obj(b->name).require<LineDrawer>();
            ASSERT_TRUE(near(line.points[0], level.obj(b->name).position())) << b->name << " frame " << i;
            ASSERT_TRUE(near(line.points[1], level.obj(b->farEnd).position())) << b->name << " frame " << i;
            (line.shown ? shownFrames : hiddenFrames)++;
        }
    }
    // Drawn in world coordinates while shown, and kept up to date while hidden.
    EXPECT_GT(shownFrames, 0);
    EXPECT_GT(hiddenFrames, 0);
}

TEST(Lazer, ItsBeamColliderKillsTheBallOnlyWhileTheBeamIsOn) {
    LaserLevel level("lazer.json");
    level.obj("Blinker").require<Animator>().setEnabled(false);
    level.obj("SilentBlinker").require<Animator>().setEnabled(false);
    level.run(3);
    level.moveBall(kInsideX);
    lazer& l = laserOf(level, kLoud);
    l.Close();
    // On the beam while it is off: the ball lives.
    level.moveBall(kOnBeamX);
    level.run(30);
    ASSERT_TRUE(zoneHoldsBall(level));
    EXPECT_FALSE(level.pl().isdeath);

    l.Openen();
    EXPECT_TRUE(level.hum().isPlaying());
    level.runToStep();
    EXPECT_TRUE(level.pl().isdeath);
    // The dead ball's colliders are off, so the zone no longer holds it: the next blink holds
    // the beam off and stops the hum.
    EXPECT_FALSE(zoneHoldsBall(level));
    l.Openen();
    EXPECT_TRUE(beam(level, kLoud).off());
    EXPECT_FALSE(level.hum().isPlaying());
}

}  // namespace
}  // namespace plimo
