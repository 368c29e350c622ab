// The shooting flower on a real scene: where its bullets appear, which way and how hard they are
// pushed, and the firing rhythm its animation sets.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <vector>

#include "hazards/EnemyFlower.h"
#include "hazards/hazard_support.h"

namespace plimo {
namespace {

using test::HazardRun;

// With the template's mass of 2 and a 0.02 s physics step, this force gives 100 x 0.02 / 2 = 1
// unit of speed, the length of the velocities expected below.
constexpr float kMaxSpeed = 100.0f;  // the flowers' force in the fixture
constexpr float kBulletMass = 2.0f;  // the template's mass

// The copies of the bullet template, in the order they were made.
std::vector<Object*> bullets(HazardRun& r) {
    std::vector<Object*> out;
    // A copy keeps the template's name, so name and tag can't tell the two apart. Comparing
    // addresses keeps the template out of the count.
    Object& original = r.obj("RedBullet");
    for (Object* o : r.h.scene().findAllWithTag("mermi"))
        if (o != &original && o->name() == "RedBullet") out.push_back(o);
    return out;
}

// The checks are non-fatal, so a wrong x still lets y be reported; `what` names the moment or
// place that failed.
void expectNear(Vec2 got, Vec2 want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 1e-4f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-4f) << what;
}

struct Aim {
    const char* name;
    float flowerAngle;  // degrees about z
    Vec2 direction;     // where the bullet must go
};

TEST(EnemyFlower, ShootsFromShootTransforAlongItsMinusXWithOneStepOfContinuousForce) {
    // The directions are (-1, 0) turned counter-clockwise by the angle, (-cos, -sin): 90 degrees
    // gives (0, -1) and 180 gives (1, 0).
    const Aim aims[] = {
        {"upright: to the left", 0.0f, {-1, 0}},
        {"turned by 180: to world +x", 180.0f, {1, 0}},
        {"turned by 90: down", 90.0f, {0, -1}},
    };
    for (const Aim& a : aims) {
        SCOPED_TRACE(a.name);
        // A fresh scene for each aim, so that the count of exactly one bullet isn't upset by an
        // earlier shot.
        HazardRun r("flowers.json");
        Object& flower = r.obj("Flower");
        flower.setRotation(Quat::fromAngle(a.flowerAngle));
        r.run();
        flower.require<EnemyFlower>().ShootingFlower();
        ASSERT_EQ(bullets(r).size(), 1u);
        Object& shot = *bullets(r)[0];
        Body& body = shot.require<Body>();
        expectNear(shot.position().xy(), r.obj("ShootTransfor").position().xy(), "at the shared muzzle");
        EXPECT_NEAR(shot.rotation().angle2D(), flower.rotation().angle2D(), 1e-3f) << "with the flower's rotation";
        // The force acts in the next physics step: velocity change = force x 0.02 / mass, once.
        r.untilStep([&] { expectNear(body.velocity(), {0, 0}, "before the next step"); });
        // The factor works out to 1, so the expected velocity equals the aim's direction.
        const Vec2 pushed = a.direction * (kMaxSpeed * 0.02f / kBulletMass);
        expectNear(body.velocity(), pushed, "after the next step");
        // A second step would double the speed if the force were kept on the body. The unchanged
        // velocity also means that neither gravity nor drag acts on the bullet.
        r.untilStep();
        expectNear(body.velocity(), pushed, "the force is given once");
    }
}

TEST(EnemyFlower, TheBulletsSpeedIsTheForceOverItsMass) {
    struct Mass {
        // Speed is a magnitude: 100 x 0.02 / 0.5 = 4 for the light bullet. The unturned flower
        // shoots towards -x, hence the minus sign in the check.
        float mass, speed;
    };
    for (const Mass& m : {Mass{2.0f, 1.0f}, Mass{0.5f, 4.0f}}) {
        SCOPED_TRACE(m.mass);
        HazardRun r("flowers.json");
        // The mass is changed on the template before the shot, because the bullet is a copy of it.
        r.obj("RedBullet").require<Body>().setMass(m.mass);
        r.run();
        r.the<EnemyFlower>("Flower").ShootingFlower();
        r.untilStep();
        EXPECT_NEAR(bullets(r)[0]->require<Body>().velocity().x, -m.speed, 1e-4f);
    }
}

TEST(EnemyFlower, TwoFlowersShootFromTheOneShootTransfor) {
    HazardRun r("flowers.json");
    r.run();
    r.the<EnemyFlower>("Flower").ShootingFlower();
    r.the<EnemyFlower>("TurnedFlower").ShootingFlower();
    // Both shots are made with no frame between them, so both bullets are still at the muzzle when
    // their positions are read.
    const auto shots = bullets(r);
    ASSERT_EQ(shots.size(), 2u);
    const Vec2 muzzle = r.obj("ShootTransfor").position().xy();
    expectNear(shots[0]->position().xy(), muzzle, "the first flower's bullet");
    expectNear(shots[1]->position().xy(), muzzle, "the turned flower's bullet");
    r.untilStep();
    // Opposite signs from one shared muzzle show that the direction comes from the flower that
    // fires, not from ShootTransfor.
    EXPECT_LT(shots[0]->require<Body>().velocity().x, 0.0f);
    EXPECT_GT(shots[1]->require<Body>().velocity().x, 0.0f);
}

TEST(EnemyFlower, ShootingFlowerrsShootsFromItsOwnMuzzle) {
    HazardRun r("flowers.json");
    r.run();
    r.the<EnemyFlower>("Flower").ShootingFlowerrs();
    ASSERT_EQ(bullets(r).size(), 1u);
    expectNear(bullets(r)[0]->position().xy(), r.obj("Flower/Muzzle").position().xy(), "at Bulletter");
    r.untilStep();
    expectNear(bullets(r)[0]->require<Body>().velocity(), {-1, 0}, "along the flower's -x");
}

// The animation calls the handlers at its events' times: 0.5 s from "ShootTransfor", 0.75 s from
// the flower's own muzzle, again each lap. A paused game holds the clip and the shots.
TEST(EnemyFlower, ItsAnimationClipSetsTheFiringRhythm) {
    for (float dt : {1.0f / 60.0f, 1.0f / 30.0f}) {
        SCOPED_TRACE(dt);
        HazardRun r("flowers.json", dt);
        Animator& anim = r.the<Animator>("Flower");
        const Vec2 shared = r.obj("ShootTransfor").position().xy();
        const Vec2 own = r.obj("Flower/Muzzle").position().xy();
        r.run();
        anim.setBool("shoot", true);
        struct Due {
            int lap;
            float time;  // in the clip, as the animator compares it
            Vec2 from;
        };
        // Kept in firing order, since the number of shots already seen is used as the index of the
        // next one.
        const Due due[] = {{0, 0.5f, shared}, {0, 0.75f, own}, {1, 0.5f, shared}, {1, 0.75f, own}};
        int lap = 0;
        size_t fired = 0;
        for (int frame = 0; frame < 200 && fired < 4; ++frame) {
            const float before = anim.clipTime();
            r.run();
            // The clip time falls only when the clip wraps round, which marks a new lap.
            if (anim.clipTime() < before) ++lap;
            // Counts the events of finished laps plus those reached in this one: in lap 1 at clip
            // time 0.6 that is two from lap 0 and one from lap 1, so 3.
            const size_t expected =
                static_cast<size_t>(std::count_if(std::begin(due), std::end(due), [&](const Due& d) {
                    return d.lap < lap || (d.lap == lap && d.time <= anim.clipTime());
                }));
            ASSERT_EQ(bullets(r).size(), expected) << "lap " << lap << ", clip time " << anim.clipTime();
            if (expected > fired) {
                // `fired` still holds the old count here, so it indexes the newest shot. This
                // needs at most one shot per frame, which holds because the events are 0.25 s
                // apart and a frame lasts at most 1/30 s.
                expectNear(bullets(r).back()->position().xy(), due[fired].from, "from its muzzle");
                fired = expected;
            }
        }
        // The loop also ends after 200 frames, so a clip that stops firing fails here instead of
        // hanging.
        EXPECT_EQ(fired, 4u);
        r.h.runtime.setTimeScale(0.0f);
        r.run(120);
        EXPECT_EQ(bullets(r).size(), 4u) << "no shots while paused";
    }
}

TEST(EnemyFlower, ContentFaultsAreNamedBeforeTheFirstShot) {
    struct Fault {
        const char* name;
        const char* scene;
        const char* message;
    };
    const Fault faults[] = {
        {"no ShootTransfor",
         R"({ "objects": [ { "name": "Bullet", "components": [ { "type": "body" } ] },
                           { "name": "Flower", "components": [ { "type": "EnemyFlower", "RedBullets": "Bullet" } ] } ] })",
         "\"ShootTransfor\""},
        {"no bullet template",
         R"({ "objects": [ { "name": "ShootTransfor" },
                           { "name": "Flower", "components": [ { "type": "EnemyFlower" } ] } ] })",
         "EnemyFlower.RedBullets"},
        {"a template without a body",
         R"({ "objects": [ { "name": "ShootTransfor" }, { "name": "Bullet" },
                           { "name": "Flower", "components": [ { "type": "EnemyFlower", "RedBullets": "Bullet" } ] } ] })",
         "object \"Bullet\", field \"components\": no body component: EnemyFlower on \"Flower\" uses the body of the "
         "object its field \"RedBullets\" points to"},
    };
    for (const Fault& f : faults) {
        SCOPED_TRACE(f.name);
        HazardRun r(HazardRun::Text{f.scene});
        // Steps the harness directly, because run() asserts that the scene has not stopped, and
        // here it must stop. No handler is called, so the fault has to surface without a shot.
        r.h.frame();
        EXPECT_NE(r.stopped().find(f.message), std::string::npos) << r.stopped();
    }
}

}  // namespace
}  // namespace plimo
