// The enemies as the ball's own rules meet them in a level: a stomped enemy and a touched bird are
// gone and stop patrolling, a touched flower stops shooting, and the bullets already out fly on.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "hazards/hazard_support.h"

namespace plimo {
namespace {

using test::HazardRun;

struct Level : HazardRun {
    Level() : HazardRun("ball_meets_enemies.json") { run(30); }  // the ball settles on the floor
    Object& ball() { return obj("Player"); }
    Object& any(const char* name) {
        for (Object* o : h.scene().roots())
            if (o->name() == name) return *o;
        throw std::runtime_error(std::string("no object ") + name);
    }
    int shots() {
        int n = 0;
        for (Object* o : h.scene().findAllWithTag("mermi"))
            if (o->name() == "RedBullet" && o->position().y > -10.0f) ++n;  // the template is parked below
        return n;
    }
    /// Runs until `enemy` is deactivated, checking that it moved by `step` in every frame before.
    void untilRemoved(Object& enemy, float step) {
        for (int frame = 0; frame < 300 && enemy.activeSelf(); ++frame) {
            const float before = enemy.position().x;
            run();
            if (enemy.activeSelf()) {
                ASSERT_NEAR(enemy.position().x - before, step, 1e-4f) << "frame " << frame;
            }
        }
        ASSERT_FALSE(enemy.activeSelf()) << enemy.name() << " never removed";
    }
    void expectStandingStill(Object& enemy) {
        const Vec3 at = enemy.position();
        run(60);
        EXPECT_EQ(enemy.position(), at) << enemy.name() << " patrols on after its removal";
    }
};

TEST(BallMeetsEnemies, AStompedEnemyIsGoneAndStopsPatrolling) {
    Level lv;
    Object& corona = lv.any("Corona");
    // Above the head, a little ahead of the enemy walking left, falling from the air.
    lv.ball().setPosition({corona.position().x - 0.2f, 2.0f, 0});
    lv.ball().require<Body>().setVelocity({0, 0});
    lv.pl().isGrounded = false;
    lv.untilRemoved(corona, -0.02f);
    EXPECT_FALSE(lv.pl().isdeath);
    EXPECT_FALSE(corona.require<BoxCollider>().enabled());
    lv.expectStandingStill(corona);
}

TEST(BallMeetsEnemies, ABirdPatrollingIntoTheBallIsGoneAndStopsPatrolling) {
    Level lv;
    Object& bird = lv.any("Bird");
    lv.untilRemoved(bird, -0.05f);
    EXPECT_FALSE(lv.pl().isdeath);
    EXPECT_LT(bird.position().x, 1.0f) << "removed when it reached the ball";
    lv.expectStandingStill(bird);
}

TEST(BallMeetsEnemies, ATouchedFlowerStopsShootingAndItsBulletsFlyOn) {
    Level lv;
    lv.run(60);
    const int before = lv.shots();
    EXPECT_GE(before, 2) << "two shots a second";
    lv.ball().setPosition({30, 0.5f, 0});
    lv.untilStep();
    Object& flower = lv.any("Flower");
    EXPECT_FALSE(flower.activeSelf());
    const int out = lv.shots();
    lv.run(60);
    EXPECT_EQ(lv.shots(), out) << "no shot after the flower's removal, and none of the flying ones lost";
}

}  // namespace
}  // namespace plimo
