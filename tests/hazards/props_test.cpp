// The jump pad, the two-part prop, the storm cloud, the balloons and the turning decoration on
// the props level.
#include <gtest/gtest.h>

#include <cmath>

#include "hazards/CloudStorm.h"
#include "hazards/ballon.h"
#include "hazards/ballonmove.h"
#include "hazards/jumppl.h"
#include "props_support.h"

namespace plimo {
namespace {

using test::PropsLevel;

// --- jump pad ----------------------------------------------------------------------

TEST(Jumppl, APushAlongThePadsUpIsAddedOnceToTheVelocityTheBallHas) {
    PropsLevel lv;
    Animator& pad = lv.of<Animator>("Pad");
    const std::uint32_t sounds = lv.of<SoundSource>("YaySound").playSerial();
    // Falling fast and moving right, straight into the pad.
    lv.ballTo({110, 10.5f, 0});
    lv.body().setVelocity({3, -12});
    lv.runUntil([&] { return pad.getBool("icerde"); }, 5);
    EXPECT_EQ(lv.of<SoundSource>("YaySound").playSerial(), sounds + 1);

    // The force acts in the next physics step: Δv = force × step ÷ mass, plus gravity.
    const float up = 30.0f * kDegToRad;
    const Vec2 push = Vec2{-std::sin(up), std::cos(up)} * (400.0f * Physics::kStep / lv.body().mass());
    auto nextStep = [&] {
        const Vec2 before = lv.body().velocity();
        const long s = lv.steps();
        lv.runUntil([&] { return lv.steps() > s; }, 3);
        const float g = lv.h.scene().physics().gravity().y * lv.body().gravityScale() * Physics::kStep;
        return std::pair{before, Vec2{0, g}};
    };
    auto [v0, g1] = nextStep();
    const Vec2 v1 = lv.body().velocity();
    EXPECT_NEAR(v1.x, v0.x + push.x, 1e-4);
    EXPECT_NEAR(v1.y, v0.y + g1.y + push.y, 1e-4);
    EXPECT_NEAR(v0.x, 3.0f, 1e-4);  // the speed the ball brought is kept under the push
    auto [v1b, g2] = nextStep();
    EXPECT_NEAR(lv.body().velocity().x, v1b.x, 1e-4);  // once: no push in the step after
    EXPECT_NEAR(lv.body().velocity().y, v1b.y + g2.y, 1e-4);

    // The ball falls on through the pad: "icerde" follows it out.
    EXPECT_TRUE(pad.getBool("icerde"));
    lv.runUntil([&] { return !pad.getBool("icerde"); }, 120);
    EXPECT_LT(lv.ball().position().y, 9.0f);
}

// --- two-part prop -----------------------------------------------------------------

TEST(De, TheBallSetsDeAndEdAndLeavingClearsOnlyDe) {
    PropsLevel lv;
    Animator& own = lv.of<Animator>("Prop");
    Animator& partner = lv.of<Animator>("Partner");
    lv.run(10);
    EXPECT_FALSE(own.getBool("de"));
    EXPECT_FALSE(partner.getBool("ed"));
    lv.ballTo({130, 5.5f, 0});  // it drops through the prop
    lv.runUntil([&] { return own.getBool("de"); }, 5);
    EXPECT_TRUE(partner.getBool("ed"));
    lv.runUntil([&] { return !own.getBool("de"); }, 120);
    EXPECT_TRUE(partner.getBool("ed"));
}

// --- storm cloud ----------------------------------------------------------------------

TEST(CloudStorm, StormTurnsTheCloudRedAndItsZoneOnResetGreyAndOff) {
    PropsLevel lv;
    CloudStorm& cloud = lv.of<CloudStorm>("Cloud");
    Sprite& sprite = lv.of<Sprite>("Cloud");
    BoxCollider& zone = lv.of<BoxCollider>("Zone");  // the first box: on the child
    sprite.color = Color::white();
    cloud.StormTime();
    EXPECT_EQ(sprite.color, Color(1, 0, 0, 1));
    EXPECT_TRUE(zone.enabled());
    cloud.ResetTime();
    EXPECT_EQ(sprite.color, Color(0.5f, 0.5f, 0.5f, 1));
    EXPECT_FALSE(zone.enabled());
}

TEST(CloudStorm, ItsAnimationStormsFromHalfASecondToOneAndAHalfOfEachLap) {
    PropsLevel lv;
    Animator& anim = lv.of<Animator>("Cloud");
    BoxCollider& zone = lv.of<BoxCollider>("Zone");
    Sprite& sprite = lv.of<Sprite>("Cloud");
    int storms = 0, resets = 0;
    bool wasOn = false;
    for (int frame = 0; frame < 275; ++frame) {  // past 4.5 s: two laps and a storm
        const float before = anim.clipTime();
        lv.run();
        const float after = anim.clipTime();
        const bool on = zone.enabled();
        // The zone and the colour change in the frame the clip passes an event, not before.
        const bool wrapped = after < before;
        const bool passedStorm = (before < 0.5f && after >= 0.5f) || (wrapped && after >= 0.5f);
        const bool passedReset = before < 1.5f && after >= 1.5f;
        if (on != wasOn) {
            if (on) {
                EXPECT_TRUE(passedStorm) << "storm at clip time " << after;
                EXPECT_EQ(sprite.color, Color::red());
                ++storms;
            } else {
                EXPECT_TRUE(passedReset) << "reset at clip time " << after;
                EXPECT_EQ(sprite.color, Color::grey());
                ++resets;
            }
        } else {
            EXPECT_FALSE(passedStorm || passedReset) << "clip time " << before << " to " << after;
        }
        wasOn = on;
    }
    EXPECT_EQ(storms, 3);
    EXPECT_EQ(resets, 2);
}

TEST(CloudStorm, TheStormsZoneKillsTheBallUnderItOnlyWhileItIsOn) {
    PropsLevel lv;
    BoxCollider& zone = lv.of<BoxCollider>("Zone");
    lv.ballTo({150, 0, 0});  // on the floor under the cloud
    const int frames = lv.runUntil([&] { return zone.enabled(); }, 60);
    EXPECT_GT(frames, 20);
    EXPECT_FALSE(lv.pl().isdeath);  // alive right up to the storm
    lv.runUntil([&] { return lv.pl().isdeath; }, 3);
}

// --- balloons ----------------------------------------------------------------------

TEST(Ballon, ThePairHangsBesideItsParentAtAFixedTiltAndFollowsIt) {
    PropsLevel lv;
    Object& car = lv.obj("BalloonCar");
    Object& still = lv.obj("StillBalloon");
    const Vec3 stillAt = still.position();
    const float stillTurn = still.rotation().angle2D();
    struct Place {
        Vec3 car;
        float carTurn;
        bool paused;
    };
    for (const Place& p :
         {Place{{170, 8, 2}, 20, false}, Place{{175, 12, 4}, -50, false}, Place{{160, 3, 1}, 90, true}}) {
        SCOPED_TRACE(p.carTurn);
        lv.pause(p.paused);  // balloons take no notice of a pause
        car.setPosition(p.car);
        car.setRotation(Quat::fromAngle(p.carTurn));
        lv.run(2);
        const Vec3 l = lv.obj("LeftBalloon").position(), r = lv.obj("RightBalloon").position();
        EXPECT_NEAR(l.x, p.car.x - 1.2f, 1e-4);
        EXPECT_NEAR(l.y, p.car.y - 0.3f, 1e-4);
        EXPECT_FLOAT_EQ(l.z, p.car.z);
        EXPECT_NEAR(r.x, p.car.x + 1.2f, 1e-4);
        EXPECT_NEAR(r.y, p.car.y - 0.3f, 1e-4);
        EXPECT_FLOAT_EQ(r.z, p.car.z);
        EXPECT_NEAR(lv.obj("LeftBalloon").rotation().angle2D(), 35.0f, 1e-3);
        EXPECT_NEAR(lv.obj("RightBalloon").rotation().angle2D(), -30.0f, 1e-3);
    }
    // Neither flag: it stays where the content put it (moving with its parent as any child does).
    car.setPosition({170, 8, 2});
    car.setRotation(Quat::fromAngle(20));
    lv.run();
    EXPECT_NEAR(still.position().x, stillAt.x, 1e-4);
    EXPECT_NEAR(still.position().y, stillAt.y, 1e-4);
    EXPECT_NEAR(still.rotation().angle2D(), stillTurn, 1e-3);
}

TEST(Ballon, ABalloonWithoutAParentStopsTheSceneNamingIt) {
    PropsLevel lv;
    Object& loose = lv.h.scene().createObject("LooseBalloon");
    loose.add<ballon>().leftbalon = true;
    for (int i = 0; i < 3 && !lv.h.runtime.stopped(); ++i) lv.h.runtime.frame(PropsLevel::kFrame, Input());
    ASSERT_TRUE(lv.h.runtime.stopped());
    EXPECT_NE(lv.h.runtime.stopMessage().find("LooseBalloon"), std::string::npos) << lv.h.runtime.stopMessage();
    EXPECT_NE(lv.h.runtime.stopMessage().find("parent"), std::string::npos) << lv.h.runtime.stopMessage();
}

// The blimp's push per frame as a velocity change: 12500 × step ÷ mass 1000.
constexpr float kPushPerFrame = 12500.0f * Physics::kStep / 1000.0f;

/// Runs at least `frames` frames and on to the next frame that holds a physics step; returns
/// how many ran.
int runToAStep(PropsLevel& lv, int frames) {
    int n = 0;
    for (; n < frames; ++n) lv.run();
    long s = lv.steps();
    do {
        s = lv.steps();
        lv.run();
        ++n;
    } while (lv.steps() == s);
    return n;
}

TEST(Ballonmove, PushesAlongItsRightOncePerFrameWhileTheBallLives) {
    PropsLevel lv;
    Object& blimp = lv.obj("Blimp");
    Body& body = blimp.require<Body>();
    runToAStep(lv, 0);
    const Vec2 v0 = body.velocity();
    // Every frame's push is taken by the next physics step: 60 frames, 50 steps, 60 pushes.
    const int frames = runToAStep(lv, 59);
    const Vec2 dv = body.velocity() - v0;
    EXPECT_EQ(lv.of<ballonmove>("Blimp").balonspeed, 12500.0f);
    EXPECT_NEAR(dv.length(), static_cast<float>(frames) * kPushPerFrame, 1e-3);
    const Vec2 right = blimp.right().xy();
    EXPECT_NEAR(dv.x * right.y - dv.y * right.x, 0.0f, 1e-3);  // along its right
    EXPECT_GT(dv.x * right.x + dv.y * right.y, 0.0f);
}

TEST(Ballonmove, StopsPushingWhileTheBallIsKilledOrDeadForGood) {
    for (bool drowned : {false, true}) {
        SCOPED_TRACE(drowned ? "dead for good" : "killed");
        PropsLevel lv;
        Body& body = lv.of<Body>("Blimp");
        lv.run(10);
        (drowned ? lv.pl().deathhh : lv.pl().isdeath) = true;
        lv.run(2);  // the last push is taken
        const Vec2 v = body.velocity();
        lv.run(60);
        EXPECT_EQ(lv.of<ballonmove>("Blimp").balonspeed, 0.0f);
        EXPECT_EQ(body.velocity(), v);
        (drowned ? lv.pl().deathhh : lv.pl().isdeath) = false;
        lv.run(3);
        EXPECT_GT(body.velocity().length(), v.length());
    }
}

TEST(Ballonmove, APauseIsNoBuildUpOfPushes) {
    // It goes on pushing through a pause, but with no physics step to take the pushes they
    // would all land at once afterwards: a long pause ends as a short one.
    Vec2 after[2];
    const int pauses[2] = {5, 600};
    for (int i = 0; i < 2; ++i) {
        PropsLevel lv;
        lv.run(10);
        lv.pause(true);
        lv.run(pauses[i]);
        EXPECT_EQ(lv.of<ballonmove>("Blimp").balonspeed, 12500.0f);
        lv.pause(false);
        lv.run(30);
        after[i] = lv.of<Body>("Blimp").velocity();
    }
    EXPECT_EQ(after[0], after[1]);
}

// --- turning decoration -----------------------------------------------------------

TEST(Rotate, TurnsRseedDegreesEachFrameAtAnyFrameRateAndStandsStillWhilePaused) {
    for (float hz : {60.0f, 30.0f}) {
        SCOPED_TRACE(hz);
        PropsLevel lv(1.0f / hz);
        Object& spinner = lv.obj("Spinner");
        const float a0 = spinner.rotation().angle2D();
        lv.run(10);
        EXPECT_NEAR(spinner.rotation().angle2D(), a0 + 20.0f, 1e-3);
        lv.pause(true);
        lv.run(10);
        EXPECT_NEAR(spinner.rotation().angle2D(), a0 + 20.0f, 1e-3);
        lv.pause(false);
        lv.run(5);
        EXPECT_NEAR(spinner.rotation().angle2D(), a0 + 30.0f, 1e-3);
    }
}

}  // namespace
}  // namespace plimo
