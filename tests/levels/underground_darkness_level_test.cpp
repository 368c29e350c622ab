// The underground (level 6) and the darkness (level 7) as their replays play them: each hazard
// of the level seen at work, frame by frame, on the shipped content. One run of each replay
// records what the hazards did in every frame; the tests read that record.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "ball/player.h"
#include "hazards/coronaenemy.h"
#include "hazards/coronalaser.h"
#include "hazards/resetsound.h"
#include "levels/replay.h"

namespace plimo {
namespace {

using test::Harness;

// --- level 6 ------------------------------------------------------------------------------

struct UndergroundFrame {
    // The record holds plain values, since the harness that played the replay is destroyed as soon
    // as the record is complete.
    float ballX = 0, ballY = 0, ballVy = 0;
    bool alive = true;
    float shelfVirusX = 0, shelfVirusYaw = 0;
    bool floorVirus = true, firstFlower = true;
    std::vector<float> seedsX;  // the seeds in flight (the parked original left out)
    float spider1Y = 0, spider2Y = 0;
    bool spider1 = true, spider2 = true;
    float arrowY = 0, arrowGravity = 0;
    // Index 0 is "Boulder 1" in the scene, and so on up to index 3 for "Boulder 4".
    float boulderGravity[4] = {};
    float boulderY[4] = {};
    int stars = 0;
    bool finished = false;
};

// The replay is played on the first call and the same record is returned afterwards. A failure
// while recording is therefore reported by whichever test asks first, and the tests can only read
// the shared frames.
const std::vector<UndergroundFrame>& underground() {
    static const std::vector<UndergroundFrame> frames = [] {
        Harness h;
        test::openLevel(h, 6);
        const InputScript script = test::readReplay(test::kContent + "/replays/level6.txt");
        std::vector<UndergroundFrame> out(1);  // frame 0: nothing played yet
        // The callback runs after each frame and appends one entry. With the placeholder at index
        // 0, an entry's index is its frame number.
        runHeadless(h.runtime, script, script.lastFrame(), [&](long) {
            SceneRuntime& s = h.scene();
            UndergroundFrame f;
            Object& ball = s.find("Player");
            const player& pl = ball.require<player>();
            f.ballX = ball.position().x;
            f.ballY = ball.position().y;
            f.ballVy = ball.require<Body>().velocity().y;
            f.alive = !pl.isdeath && !pl.deathhh;
            Object& shelfVirus = *s.findPath("Enemies/Virus 1");
            f.shelfVirusX = shelfVirus.position().x;
            f.shelfVirusYaw = shelfVirus.eulerAngles().y;
            f.floorVirus = s.findPath("Enemies/Virus 2")->activeSelf();
            f.firstFlower = s.findPath("Flowers/Flower 1")->activeSelf();
            // The height test is what separates seeds in flight from the parked one: anything at
            // or below -10 is ignored.
            for (Object* seed : s.findAllWithTag("mermi"))
                if (seed->position().y > -10) f.seedsX.push_back(seed->position().x);
            Object& spider1 = *s.findPath("Enemies/Spider 1");
            Object& spider2 = *s.findPath("Enemies/Spider 2");
            f.spider1Y = spider1.position().y;
            f.spider2Y = spider2.position().y;
            f.spider1 = spider1.activeSelf();
            f.spider2 = spider2.activeSelf();
            Object& arrow = *s.findPath("Arrows/Arrow 1");
            f.arrowY = arrow.position().y;
            f.arrowGravity = arrow.require<Body>().gravityScale();
            for (int i = 0; i < 4; ++i) {
                Object& b = *s.findPath("Boulders/Boulder " + std::to_string(i + 1));
                f.boulderGravity[i] = b.require<Body>().gravityScale();
                f.boulderY[i] = b.position().y;
            }
            f.stars = pl.StarCount;
            f.finished = pl.Finish;
            out.push_back(f);
        });
        // The lambda returns a value, so this can't be an ASSERT; after a stopped run the tests
        // still get the frames recorded up to then.
        EXPECT_FALSE(h.runtime.stopped()) << h.runtime.stopMessage();
        return out;
    }();
    return frames;
}

/// The first frame from `from` on for which `pred` holds, or 0 when none does.
template <class Frame, class Pred>
size_t firstFrame(const std::vector<Frame>& frames, Pred pred, size_t from = 1) {
    // Searching from 1 skips the placeholder, whose default values could satisfy a predicate
    // without anything having been played.
    for (size_t i = from; i < frames.size(); ++i)
        if (pred(frames[i])) return i;
    // Index 0 is never a played frame, so it is free to mean "none". Callers have to rule it out
    // before they index with the result or with the frame before it.
    return 0;
}

/// The replay's ball alive in every frame, the level finished with all seven stars.
template <class Frame>
void expectLivesAndFinishesWithAllSevenStars(const std::vector<Frame>& run) {
    // A record with just the placeholder would give the loop below nothing to look at.
    ASSERT_GT(run.size(), 1u);
    // Stops at the first dead frame, so one death doesn't report a failure for each frame after
    // it.
    for (size_t i = 1; i < run.size(); ++i) ASSERT_TRUE(run[i].alive) << "frame " << i;
    EXPECT_TRUE(run.back().finished);
    EXPECT_EQ(run.back().stars, 7);
}

TEST(UndergroundLevel, TheBallLivesThroughTheWholeRunAndFinishesWithAllSevenStars) {
    expectLivesAndFinishesWithAllSevenStars(underground());
}

TEST(UndergroundLevel, TheShelfVirusWalksBetweenItsMarkersFacingWhereItGoesAndIsNeverReached) {
    const auto& run = underground();
    // Both extremes start on the wrong side, so the first sample replaces each of them.
    float lo = 1e9f, hi = -1e9f;
    int turns = 0;
    // Starts at 2 because a step needs two played frames; frame 1 minus the placeholder would be a
    // jump from 0.
    for (size_t i = 2; i < run.size(); ++i) {
        const float step = run[i].shelfVirusX - run[i - 1].shelfVirusX;
        lo = std::min(lo, run[i].shelfVirusX);
        hi = std::max(hi, run[i].shelfVirusX);
        // A turn is a step whose sign differs from the one before: -0.02 followed by 0.02 has a
        // negative product. A frame of standing still gives 0 and is not counted. The guard keeps
        // the placeholder out of the earlier step.
        if (i > 2 && step * (run[i - 1].shelfVirusX - run[i - 2].shelfVirusX) < 0) ++turns;
        // A frame without movement says nothing about direction, so its yaw is left unchecked.
        if (step < 0) {
            EXPECT_NEAR(run[i].shelfVirusYaw, 180.0f, 0.01f) << "mirrored walking left, frame " << i;
        } else if (step > 0) {
            EXPECT_NEAR(run[i].shelfVirusYaw, 0.0f, 0.01f) << "as drawn walking right, frame " << i;
        }
    }
    EXPECT_GE(turns, 4);
    EXPECT_GT(lo, -8.6f);  // between the "Left" marker at -8.6 ...
    EXPECT_LT(hi, -1.4f);  // ... and the "Right" one at -1.4: it stays on the shelf
    // The ball passed under the shelf in that time.
    EXPECT_GT(firstFrame(run, [](const UndergroundFrame& f) { return f.ballX > -1.0f; }), 0u);
}

TEST(UndergroundLevel, TheFloorVirusIsStompedFromTheAirAndBouncesTheBall) {
    const auto& run = underground();
    const size_t gone = firstFrame(run, [](const UndergroundFrame& f) { return !f.floorVirus; });
    // More than 1, so that the frame before it, read below, is a played one.
    ASSERT_GT(gone, 1u);
    EXPECT_TRUE(run[gone - 1].floorVirus);
    EXPECT_GT(run[gone].ballY, 0.9f) << "landed on it from a jump";
    EXPECT_LT(run[gone - 1].ballVy, 0.0f) << "falling onto its head";
    float bounce = -1e9f;
    // The bounce may show a little after the virus has gone, so the fastest upward speed of four
    // frames is taken.
    for (size_t i = gone; i <= gone + 3; ++i) bounce = std::max(bounce, run[i].ballVy);
    // Relative to the fall: if the ball came down at -6, it must reach more than 2 upwards.
    EXPECT_GT(bounce, run[gone - 1].ballVy + 8.0f) << "the stomp's bounce";
    EXPECT_TRUE(run[gone].alive);
}

TEST(UndergroundLevel, FlowerSeedsFlyAtTheBallUntilTheirRemoversTakeThemAndNeverPileUp) {
    const auto& run = underground();
    // The largest number of seeds in flight in any one frame, not the total shot.
    size_t most = 0;
    // Judged on frame pairs with exactly one seed in each, because the record doesn't tell which
    // seed is which when there are more.
    bool flew = false;
    for (size_t i = 2; i < run.size(); ++i) {
        most = std::max(most, run[i].seedsX.size());
        // A seed that was in the air in both frames moved towards the ball's side.
        if (run[i].seedsX.size() == 1 && run[i - 1].seedsX.size() == 1 && run[i].seedsX[0] < run[i - 1].seedsX[0])
            flew = true;
    }
    EXPECT_TRUE(flew);
    EXPECT_LE(most, 3u) << "each seed is taken by a remover; none flies on for ever";
    // No seed passes the first flower's rock, nor the second flower's low rock, to the left.
    for (size_t i = 1; i < run.size(); ++i)
        for (float x : run[i].seedsX) EXPECT_GT(x, 23.3f) << "frame " << i;
}

TEST(UndergroundLevel, TheFirstFlowerIsPickedByATouchAndShootsNoMore) {
    const auto& run = underground();
    const size_t picked = firstFrame(run, [](const UndergroundFrame& f) { return !f.firstFlower; });
    ASSERT_GT(picked, 1u);
    EXPECT_TRUE(run[picked - 1].firstFlower);
    // The ball's centre has to be between 28.8 and 31.2 when the flower goes, which ties its end
    // to the touch.
    EXPECT_NEAR(run[picked].ballX, 30.0f, 1.2f);
    // After it: no new seed appears at its mouth (x 29.9).
    for (size_t i = picked + 1; i < run.size(); ++i)
        for (float x : run[i].seedsX) EXPECT_FALSE(x > 29.0f && x < 30.0f) << "frame " << i;
}

TEST(UndergroundLevel, TheSpidersClimbAndDropBetweenTheirMarkersAndTheBallPassesUnderThem) {
    const auto& run = underground();
    // Member pointers let the same loop read the height of one spider and then of the other.
    for (float UndergroundFrame::*y : {&UndergroundFrame::spider1Y, &UndergroundFrame::spider2Y}) {
        float lo = 1e9f, hi = -1e9f;
        for (size_t i = 1; i < run.size(); ++i) {
            lo = std::min(lo, run[i].*y);
            hi = std::max(hi, run[i].*y);
        }
        // The lowest point must lie between 0.4 and 0.8 and the highest between 4.5 and 4.9, so
        // both a climb that stops short and one that overshoots fail.
        EXPECT_LT(lo, 0.8f);
        EXPECT_GT(lo, 0.4f);
        EXPECT_GT(hi, 4.5f);
        EXPECT_LT(hi, 4.9f);
    }
    // Pairs each spider's x with its height. The height is judged in the first frame in which the
    // ball's centre has reached that x.
    for (auto [x, y] : {std::pair{53.0f, &UndergroundFrame::spider1Y}, std::pair{57.5f, &UndergroundFrame::spider2Y}}) {
        const size_t under = firstFrame(run, [x](const UndergroundFrame& f) { return f.ballX >= x; });
        ASSERT_GT(under, 0u);
        EXPECT_GT(run[under].*y, 1.6f) << "up when the ball passed under it at x " << x;
    }
    EXPECT_TRUE(run.back().spider1 && run.back().spider2);
}

TEST(UndergroundLevel, TheArrowsDropWhenTheBallEntersTheTrapAndStandInTheFloorAheadOfIt) {
    const auto& run = underground();
    // An arrow hangs as long as its gravity scale is 0, so the first positive value marks the
    // release.
    const size_t dropped = firstFrame(run, [](const UndergroundFrame& f) { return f.arrowGravity > 0; });
    ASSERT_GT(dropped, 1u);
    EXPECT_EQ(run[dropped - 1].arrowGravity, 0.0f);
    EXPECT_EQ(run[dropped].arrowGravity, 5.0f);
    // The trap's zone begins at x 59.5: the ball's right side has just reached it.
    EXPECT_LT(run[dropped - 1].ballX + 0.5f, 59.75f);
    // Taken with the line above, the ball's centre is below 59.25 in the frame before and at least
    // 59.0 in the drop frame. That quarter unit is room for the touch being noticed late.
    EXPECT_GE(run[dropped].ballX + 0.5f, 59.5f);
    EXPECT_NEAR(run[dropped - 1].arrowY, 5.4f, 1e-4f) << "hanging until then";
    // The arrow starts at 5.4 and counts as landed below 0.6.
    const size_t landed = firstFrame(run, [](const UndergroundFrame& f) { return f.arrowY < 0.6f; });
    ASSERT_GT(landed, dropped);
    EXPECT_LT(run[landed].ballX, 63.5f) << "it landed ahead of the ball";
    EXPECT_NEAR(run.back().arrowY, 0.5f, 0.05f) << "standing in the floor";
}

TEST(UndergroundLevel, TheRockfallDropsItsFirstBouldersOnEnteringAndTheOthersOnLeaving) {
    const auto& run = underground();
    // Takes the array index, so `released(2)` asks about "Boulder 3". It gives 0 if that boulder
    // is never let go.
    auto released = [&](int i) {
        return firstFrame(run, [i](const UndergroundFrame& f) { return f.boulderGravity[i] > 0; });
    };
    const size_t enter = released(0);
    ASSERT_GT(enter, 1u);
    // The first two boulders must go in the same frame, and further down the last two as well.
    EXPECT_EQ(released(1), enter);
    EXPECT_EQ(run[enter - 1].boulderGravity[0], 0.0f);
    // The zone runs from x 77 to 85; a touch is seen in the step after the one that made it.
    EXPECT_LT(run[enter - 1].ballX + 0.5f, 77.25f);
    EXPECT_GE(run[enter].ballX + 0.5f, 77.0f);
    const size_t leave = released(2);
    ASSERT_GT(leave, enter);
    EXPECT_EQ(released(3), leave);
    EXPECT_EQ(run[leave - 1].boulderGravity[2], 0.0f);
    EXPECT_LT(run[leave - 1].ballX - 0.5f, 85.25f);
    // Leaving is judged by the ball's left side, entering by its right: the zone is left once the
    // whole ball is out, with its centre at 85.5 or beyond.
    EXPECT_GE(run[leave].ballX - 0.5f, 85.0f);
    EXPECT_GT(run[leave].ballY, 1.0f) << "it left the zone in the air, hopping the first boulders";
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(run.back().boulderY[i], 0.6f, 0.05f) << "boulder " << i + 1 << " on the floor";
}

// --- level 7 ------------------------------------------------------------------------------

struct DarknessFrame {
    float ballX = 0, ballVx = 0;
    bool alive = true;
    bool inLaserZone = false;
    bool beam[6] = {};  // the blinking lasers' colliders
    bool inSawArea = false, sawSound = false, fright = false;
    float highSawAngle = 0, risingSaw1Y = 0;
    // Index 0 is "Sentry 1" and index 1 is "Sentry 2".
    bool sentryBeam[2] = {}, sentryCharging[2] = {}, sentryInside[2] = {};
    int stars = 0;
    bool finished = false;
};

// Made like the record of level 6: one run on the first call, shared by the tests below, with the
// placeholder at index 0.
const std::vector<DarknessFrame>& darkness() {
    static const std::vector<DarknessFrame> frames = [] {
        Harness h;
        h.prefs->setFloat("Sound", 1.0f);  // sound on, or the saw areas stay silent
        test::openLevel(h, 7);
        const InputScript script = test::readReplay(test::kContent + "/replays/level7.txt");
        std::vector<DarknessFrame> out(1);
        runHeadless(h.runtime, script, script.lastFrame(), [&](long) {
            SceneRuntime& s = h.scene();
            DarknessFrame f;
            Object& ball = s.find("Player");
            const player& pl = ball.require<player>();
            f.ballX = ball.position().x;
            f.ballVx = ball.require<Body>().velocity().x;
            f.alive = !pl.isdeath && !pl.deathhh;
            // The flag is recorded as "the ball is in the laser zone", whatever its name suggests.
            // The laser test holds it to that with the ball's position on entering and leaving.
            f.inLaserZone = s.find("ResetLazerSound").require<resetsound>().isfinishLazer;
            for (int i = 0; i < 6; ++i)
                f.beam[i] =
                    s.findPath("Lasers/Laser " + std::to_string(i + 1) + " Beam")->require<BoxCollider>().enabled();
            f.inSawArea = pl.isinCark;
            f.sawSound = s.find("carkSound").require<SoundSource>().isPlaying();
            f.fright = pl.EnemInfo;
            f.highSawAngle = s.findPath("Saws/High Saw")->eulerAngles().z;
            f.risingSaw1Y = s.findPath("Saws/Rising Saw 1")->position().y;
            for (int i = 0; i < 2; ++i) {
                const std::string name = "Sentries/Sentry " + std::to_string(i + 1);
                f.sentryBeam[i] = s.findPath(name + " Beam")->require<BoxCollider>().enabled();
                f.sentryCharging[i] = s.findPath(name)->require<Animator>().getBool("lazer");
                f.sentryInside[i] = s.findPath(name)->require<coronalaser>().isicerde;
            }
            f.stars = pl.StarCount;
            f.finished = pl.Finish;
            out.push_back(f);
        });
        EXPECT_FALSE(h.runtime.stopped()) << h.runtime.stopMessage();
        return out;
    }();
    return frames;
}

TEST(DarknessLevel, TheBallLivesThroughTheWholeRunAndFinishesWithAllSevenStars) {
    expectLivesAndFinishesWithAllSevenStars(darkness());
}

TEST(DarknessLevel, BlinkingLasersOpenOnlyWhileTheBallIsInTheirZone) {
    const auto& run = darkness();
    // Counts changes from closed to open, so a beam that stays open for many frames adds one.
    int openings = 0;
    for (size_t i = 2; i < run.size(); ++i)
        for (int k = 0; k < 6; ++k)
            if (run[i].beam[k] && !run[i - 1].beam[k]) {
                ++openings;
                EXPECT_TRUE(run[i].inLaserZone) << "laser " << k + 1 << " opened in frame " << i;
            }
    // There are six lasers, so more than six openings means at least one of them opened again
    // after closing.
    EXPECT_GT(openings, 6);
    // A beam open when the ball leaves stays open until its next close, which holds it off.
    const size_t leftA = firstFrame(run, [](const DarknessFrame& f) { return !f.inLaserZone && f.ballX > 0; });
    ASSERT_GT(leftA, 0u);
    // From 2.5 s after the ball left, a beam still open at that moment has had time to close. The
    // check then lasts 250 frames and takes the first four lasers; the last two are tested with
    // the second area.
    for (size_t i = leftA + 150; i < leftA + 400; ++i)
        for (int k = 0; k < 4; ++k) EXPECT_FALSE(run[i].beam[k]) << "laser " << k + 1 << ", frame " << i;
    // The zone is two areas: the first laser run and the last.
    const size_t enterA = firstFrame(run, [](const DarknessFrame& f) { return f.inLaserZone; });
    // Before its first entry the ball is outside as well, but left of -9; asking for x above 0
    // makes this the exit and not the start of the level.
    const size_t leaveA = firstFrame(run, [&](const DarknessFrame& f) { return !f.inLaserZone && f.ballX > 0; });
    // The first area ends near 19.5 and the second begins near 78, so x above 60 tells the two
    // entries apart.
    const size_t enterB = firstFrame(run, [](const DarknessFrame& f) { return f.inLaserZone && f.ballX > 60; });
    // Any index of 0 means the frame was not found and would make the checks below read the
    // placeholder.
    ASSERT_TRUE(enterA && leaveA && enterB);
    // A touch is seen in the step after the one that made it: up to two steps' roll late.
    EXPECT_GE(run[enterA].ballX + 0.5f, -9.5f);
    EXPECT_LT(run[enterA].ballX + 0.5f, -9.25f);
    // The exit is judged by the ball's left side, so its centre is at 20.0 or a little further
    // when the flag clears.
    EXPECT_GE(run[leaveA].ballX - 0.5f, 19.5f);
    EXPECT_LT(run[leaveA].ballX - 0.5f, 19.75f);
    EXPECT_GE(run[enterB].ballX + 0.5f, 78.0f);
    EXPECT_LT(run[enterB].ballX + 0.5f, 78.25f);
}

TEST(DarknessLevel, TheFirstFloorLaserIsOnWhileTheBallWaitsNearItAndOffWhenItPasses) {
    const auto& run = darkness();
    // The laser at x 4: the ball, come within five units of it, backs off while it is on.
    bool backedOff = false;
    // Index 1 is "Laser 2". One frame is enough in which its beam is on while the ball, between -1
    // and 4, rolls to the left.
    for (size_t i = 1; i < run.size(); ++i)
        if (run[i].beam[1] && run[i].ballVx < 0 && run[i].ballX > -1.0f && run[i].ballX < 4.0f) backedOff = true;
    EXPECT_TRUE(backedOff);
    // The first frame in which the ball's centre is beyond the laser, so the approach it broke off
    // doesn't count as passing.
    const size_t passed = firstFrame(run, [](const DarknessFrame& f) { return f.ballX > 4.0f; });
    ASSERT_GT(passed, 0u);
    EXPECT_FALSE(run[passed].beam[1]);
}

TEST(DarknessLevel, TheLastTwoLasersOpenAndCloseInAWaveThatTheBallRidesThrough) {
    const auto& run = darkness();
    // The indexes 4 and 5 stand for lasers 5 and 6, paired with the x at which the ball crosses
    // them.
    for (auto [laser, x] : {std::pair{4, 82.0f}, std::pair{5, 86.0f}}) {
        const size_t crossed = firstFrame(run, [x](const DarknessFrame& f) { return f.ballX > x; });
        ASSERT_GT(crossed, 0u);
        for (size_t i = crossed - 7; i <= crossed + 7; ++i)  // the ball's width either side
            EXPECT_FALSE(run[i].beam[laser]) << "laser " << laser + 1 << ", frame " << i;
    }
    // Each fired while the ball was in the zone's second area.
    for (int laser : {4, 5}) {
        bool fired = false;
        // Without this, a laser that never opened would meet the check for a closed beam above
        // just as well.
        for (size_t i = 1; i < run.size(); ++i) fired = fired || (run[i].beam[laser] && run[i].inLaserZone);
        EXPECT_TRUE(fired) << "laser " << laser + 1;
    }
}

TEST(DarknessLevel, SawsSpinAndTheirAreasPlayTheSawSoundAndFrightenTheBall) {
    const auto& run = darkness();
    // Two neighbouring frames are compared, so a saw standing still at that moment fails.
    EXPECT_NE(run[100].highSawAngle, run[101].highSawAngle);
    size_t inside = 0;
    for (size_t i = 1; i < run.size(); ++i) {
        // An equality holds both ways: the sound must start in the frame the ball enters and be
        // silent in the frame it leaves.
        EXPECT_EQ(run[i].sawSound, run[i].inSawArea) << "frame " << i;
        if (run[i].inSawArea) {
            ++inside;
            // Checked in one direction only; the test says nothing about fright outside the saw
            // areas.
            EXPECT_TRUE(run[i].fright) << "frame " << i;
        }
    }
    // More than a second inside at 60 frames a second, so the checks in the loop did meet frames
    // with the ball in an area.
    EXPECT_GT(inside, 60u);
    // The saw's lowest and highest points over the whole run; it must travel more than 2.8 units
    // between them.
    float lo = 1e9f, hi = -1e9f;
    for (size_t i = 1; i < run.size(); ++i) {
        lo = std::min(lo, run[i].risingSaw1Y);
        hi = std::max(hi, run[i].risingSaw1Y);
    }
    EXPECT_LT(lo, -1.5f) << "sunk in the floor";
    EXPECT_GT(hi, 1.3f) << "risen out of it";
}

TEST(DarknessLevel, SentriesChargeWhileTheBallIsNearAndFire1Point9SecondsAfterItCameWithTheBallGone) {
    const auto& run = darkness();
    // Typed in to match the level, so a beam moved there needs its new x here.
    constexpr float kBeamX[] = {60.5f, 73.0f};
    for (int s = 0; s < 2; ++s) {
        SCOPED_TRACE("sentry " + std::to_string(s + 1));
        const size_t came = firstFrame(run, [s](const DarknessFrame& f) { return f.sentryInside[s]; });
        ASSERT_GT(came, 0u);
        EXPECT_TRUE(run[came].sentryCharging[s]);
        // Charging has to begin in the very frame the ball comes in. If that were frame 1, the
        // frame before would be the placeholder, which reads as not charging.
        EXPECT_FALSE(run[came - 1].sentryCharging[s]);
        const size_t fired = firstFrame(run, [s](const DarknessFrame& f) { return f.sentryBeam[s]; });
        // Also protects the subtraction below: the indexes are unsigned, so a sentry that never
        // fired would give 0 minus `came` and wrap to a huge number.
        ASSERT_GT(fired, came);
        // 1.9 s is 114 frames of 1/60 s; the wait begun in the first frame inside comes due then.
        EXPECT_EQ(fired - came, 114u);
        // The ball's left side must be beyond the beam, which puts its centre past 61.15 for the
        // first sentry and past 73.65 for the second.
        EXPECT_GT(run[fired].ballX - 0.5f, kBeamX[s] + 0.15f) << "the ball has gone past where it fires";
        // The search begins at `came`, because the ball is outside in the frames before it too and
        // a search from the start would find one of those.
        const size_t left = firstFrame(
            run, [s](const DarknessFrame& f) { return !f.sentryInside[s]; }, came);
        ASSERT_GT(left, came);
        // Charging ends in the same frame in which the ball is first seen outside.
        EXPECT_FALSE(run[left].sentryCharging[s]);
    }
}

}  // namespace
}  // namespace plimo
