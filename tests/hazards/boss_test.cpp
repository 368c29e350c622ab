// The bullet boss on its fixture arena: health, shots from the springs, patrol and spin, death
// and the finish it brings.
#include <cmath>
#include <vector>

#include "hazards/boss.h"
#include "hazards/boss_level.h"

namespace plimo {
namespace {

using test::BossLevel;

struct Arena : BossLevel {
    explicit Arena(const std::function<void(Prefs&)>& store = nullptr) : BossLevel("bullet_boss", store) {}
    boss& b() { return obj("Boss").require<boss>(); }
    /// The boss standing still and not turning, for the tests that are not about its patrol.
    Arena& still() {
        b().BossSpeed = 0;
        b().Rseed = 0;
        return *this;
    }
    /// The bullets shot so far, oldest first (the template aside).
    std::vector<Object*> bullets() {
        std::vector<Object*> out;
        for (Object* o : h.scene().findAllWithTag("mermi"))
            if (o != &obj("Bullet")) out.push_back(o);
        return out;
    }
    /// A bullet made here and now on the boss: its touch begins in the next physics step.
    Object& bulletOnTheBoss() {
        Object& copy = h.scene().instantiate(obj("Bullet"), obj("Boss").position(), Quat::identity());
        return copy;
    }
    /// One bump of the ball: the boss is put onto the ball, and away again.
    void bump() {
        const Vec3 home = obj("Boss").position();
        touch("Boss");
        step();
        obj("Boss").setPosition(home);
        step();
    }
};

// --- health ---------------------------------------------------------------------------------

struct HealthCase {
    const char* name;
    int bumps, hits;
    float health;
    bool dead;
};
class BossHealth : public ::testing::TestWithParam<HealthCase> {};

TEST_P(BossHealth, BumpsCostFifteenAndBulletsAQuarterAndNoHealthLeftKills) {
    const HealthCase& c = GetParam();
    Arena a;
    a.still().run(30);
    for (int i = 0; i < c.bumps; ++i) a.bump();
    std::vector<Object*> hits;
    for (int i = 0; i < c.hits; ++i) hits.push_back(&a.bulletOnTheBoss());
    a.step();
    EXPECT_EQ(a.b().bossHealt, c.health);
    for (Object* bullet : hits) ASSERT_FALSE(bullet->activeSelf()) << "a bullet that hits is put away at once";
    a.run(1);  // death is seen by the next per-frame check, if it was not by this frame's
    EXPECT_EQ(a.b().isdeathBoss, c.dead);
}
INSTANTIATE_TEST_SUITE_P(Table, BossHealth,
                         ::testing::Values(HealthCase{"SixBumps", 6, 0, 10.0f, false},
                                           HealthCase{"SevenBumpsLeaveMinusFive", 7, 0, -5.0f, true},
                                           HealthCase{"OneBullet", 0, 1, 99.75f, false},
                                           HealthCase{"ThreeHundredNinetyNineBullets", 0, 399, 0.25f, false},
                                           HealthCase{"FourHundredBullets", 0, 400, 0.0f, true},
                                           HealthCase{"SixBumpsAndFortyBulletsMakeExactlyNothing", 6, 40, 0.0f, true}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(BossHealth, TheBarFollowsTheHealth) {
    Arena a;
    a.still().run(30);
    a.bulletOnTheBoss();
    a.step();
    a.run(1);
    EXPECT_FLOAT_EQ(a.obj("Canvas/BossHealth").require<Slider>().value(), 99.75f);
}

TEST(BossHealth, AHitFlashesTheBossSevenTimesAndLeavesItRed) {
    Arena a;
    a.still().run(30);
    const Color& colour = a.obj("Boss").require<Sprite>().color;
    a.bulletOnTheBoss();
    a.step();  // the hit: the flash starts in this frame, a colour every 0.05 s (3 frames)
    const Color want[] = {Color::red(), Color::white(), Color::red(), Color::white(),
                          Color::red(), Color::white(), Color::red()};
    Color before = Color::white();
    for (const Color& next : want) {
        a.run(2);
        EXPECT_EQ(colour, before) << "not one frame early";
        a.run(1);
        EXPECT_EQ(colour, next);
        before = next;
    }
    a.run(30);
    EXPECT_EQ(colour, Color::red());
}

// --- shots ----------------------------------------------------------------------------------

struct ShotCase {
    const char* name;
    std::vector<const char*> springs;
    std::vector<const char*> muzzles;  ///< the muzzles of one frame's shots, in order
};
class BossShots : public ::testing::TestWithParam<ShotCase> {};

TEST_P(BossShots, EachFrameOnASpringShootsFromItsMuzzle) {
    const ShotCase& c = GetParam();
    Arena a;
    a.still().run(30);
    a.b().MaxSpeed = 0;  // the bullets stay where they appear
    for (const char* s : c.springs) a.touch(s);
    a.step();  // the springs' touches begin: this frame shoots already
    a.run(9);
    const std::vector<Object*> shot = a.bullets();
    ASSERT_EQ(shot.size(), 10 * c.muzzles.size());
    for (size_t i = 0; i < shot.size(); ++i) {
        const Vec3 at = a.obj(std::string("Boss/") + c.muzzles[i % c.muzzles.size()]).position();
        EXPECT_NEAR(shot[i]->position().x, at.x, 1e-4) << "bullet " << i;
        EXPECT_NEAR(shot[i]->position().y, at.y, 1e-4) << "bullet " << i;
    }
    for (const char* s : c.springs) a.leave(s);
    a.step();
    const size_t after = a.bullets().size();
    a.run(10);
    EXPECT_EQ(a.bullets().size(), after) << "no shots once off the springs";
}
INSTANTIATE_TEST_SUITE_P(
    Table, BossShots,
    ::testing::Values(ShotCase{"Yay", {"YaySpring"}, {"LeftMuzzle"}},
                      ShotCase{"RightYay", {"RightSpring"}, {"RightMuzzle"}},
                      ShotCase{"BothLeftFirst", {"YaySpring", "RightSpring"}, {"LeftMuzzle", "RightMuzzle"}}),
    [](const auto& p) { return std::string(p.param.name); });

struct DeadCase {
    bool isdeath, deathhh;
    bool shoots;
};
class BossShotsDead : public ::testing::TestWithParam<DeadCase> {};

TEST_P(BossShotsDead, OnlyBothDeadFlagsStopTheShots) {
    Arena a;
    a.still().run(30);
    a.touch("YaySpring");
    a.step();
    a.pl().isdeath = GetParam().isdeath;
    a.pl().deathhh = GetParam().deathhh;
    const size_t before = a.bullets().size();
    a.run(5);
    EXPECT_EQ(a.bullets().size(), before + (GetParam().shoots ? 5u : 0u));
}
INSTANTIATE_TEST_SUITE_P(Table, BossShotsDead,
                         ::testing::Values(DeadCase{true, true, false}, DeadCase{true, false, true},
                                           DeadCase{false, true, true}));

struct DirectionCase {
    float angle;  ///< the boss's turn, degrees
    Vec2 velocity;
};
class BossShotDirection : public ::testing::TestWithParam<DirectionCase> {};

TEST_P(BossShotDirection, ABulletLeavesAlongTheBossDownAxisWithTheBossTurn) {
    Arena a;
    a.still().run(30);
    a.obj("Boss").setRotation(Quat::fromAngle(GetParam().angle));
    a.touch("YaySpring");
    a.step();
    a.leave("YaySpring");
    Object& first = *a.bullets().at(0);
    EXPECT_NEAR(first.rotation().angle2D(), Quat::fromAngle(GetParam().angle).angle2D(), 1e-3);
    a.step();  // the force acts in the next physics step
    // MaxSpeed 50 for one 0.02 s step on mass 2: 0.5 units per second, along the down axis.
    const Vec2 v = first.require<Body>().velocity();
    EXPECT_NEAR(v.x, GetParam().velocity.x, 1e-4);
    EXPECT_NEAR(v.y, GetParam().velocity.y, 1e-4);
}
INSTANTIATE_TEST_SUITE_P(Table, BossShotDirection,
                         ::testing::Values(DirectionCase{0, {0, -0.5f}}, DirectionCase{90, {0.5f, 0}},
                                           DirectionCase{180, {0, 0.5f}},
                                           DirectionCase{30, {0.25f, -0.5f * std::sqrt(3.0f) / 2}}));

TEST(BossPause, PausedItNeitherMovesNorTurnsButKeepsShooting) {
    Arena a;
    a.run(30);
    a.touch("YaySpring");
    a.step();
    a.pl().isPause = true;
    a.run(1);
    const Vec3 at = a.obj("Boss").position();
    const float angle = a.obj("Boss").rotation().angle2D();
    const size_t before = a.bullets().size();
    a.run(10);
    EXPECT_EQ(a.obj("Boss").position(), at);
    EXPECT_FLOAT_EQ(a.obj("Boss").rotation().angle2D(), angle);
    EXPECT_EQ(a.bullets().size(), before + 10);
    a.pl().isPause = false;
    a.run(1);
    EXPECT_NEAR(a.obj("Boss").position().x, at.x - 0.1f, 1e-4);
}

// --- patrol ---------------------------------------------------------------------------------

TEST(BossPatrol, ItShuttlesBetweenTheMarkersTurningLeftwardsCounterClockwise) {
    Arena a;
    a.run(1);
    ASSERT_TRUE(a.b().rightdirection);
    Object& boss = a.obj("Boss");
    // Leftwards: 0.1 to the left and 2 degrees counter-clockwise per frame.
    Vec3 was = boss.position();
    float turned = boss.rotation().angle2D();
    a.run(1);
    EXPECT_NEAR(boss.position().x, was.x - 0.1f, 1e-4);
    EXPECT_NEAR(boss.rotation().angle2D(), turned + 2.0f, 1e-3);
    // Until the "Left" marker (x = -6, its edge at -5.75) turns it: the boss, 1 wide and more
    // as it turns, reaches it with its centre short of that edge.
    float least = boss.position().x;
    for (int i = 0; i < 200 && !a.b().leftdirection; ++i) {
        a.run(1);
        least = std::min(least, boss.position().x);
    }
    ASSERT_TRUE(a.b().leftdirection);
    EXPECT_FALSE(a.b().rightdirection);
    EXPECT_LT(least, -5.0f);
    EXPECT_GT(least, -5.75f);
    was = boss.position();
    turned = boss.rotation().angle2D();
    a.run(1);
    EXPECT_NEAR(boss.position().x, was.x + 0.1f, 1e-4);
    EXPECT_NEAR(std::remainder(boss.rotation().angle2D() - (turned - 2.0f), 360.0f), 0.0f, 1e-3);
    float most = boss.position().x;
    for (int i = 0; i < 300 && !a.b().rightdirection; ++i) {
        a.run(1);
        most = std::max(most, boss.position().x);
    }
    ASSERT_TRUE(a.b().rightdirection);
    EXPECT_FALSE(a.b().leftdirection);
    EXPECT_GT(most, 5.0f);
    EXPECT_LT(most, 5.75f);
}

// --- death ----------------------------------------------------------------------------------

TEST(BossDeath, ItVanishesForGoodAndFinishesTheLevel) {
    Arena a;
    a.run(30);
    a.touch("YaySpring");
    a.step();
    a.b().bossHealt = 0;
    const size_t before = a.bullets().size();
    a.run(1);
    EXPECT_EQ(a.bullets().size(), before + 1) << "the frame that sees the death shoots first";
    EXPECT_TRUE(a.b().isdeathBoss);
    EXPECT_TRUE(a.pl().Finish);
    EXPECT_FALSE(a.ball().require<SoundSource>().isPlaying());
    a.run(60);
    EXPECT_EQ(a.bullets().size(), before + 1) << "no shots from a dead boss";
    Object& boss = a.obj("Boss");
    EXPECT_EQ(boss.position(), Vec3(110, 110, 110)) << "held out of sight, though its body is dynamic now";
    EXPECT_EQ(boss.require<Body>().bodyType(), BodyType::Dynamic);
    EXPECT_FALSE(boss.require<BoxCollider>().enabled());
    EXPECT_EQ(boss.require<Sprite>().color, Color::clear());
    EXPECT_EQ(a.b().Rseed, 0.0f);
    EXPECT_EQ(a.b().BossSpeed, 0.0f);
}

TEST(BossDeath, TheFinishPanelOpensFourSecondsAfterTheFirstDeadFrameAndOnlyOnce) {
    Arena a;
    a.run(30);
    a.b().bossHealt = -5;
    a.run(1);  // the first frame that sees it dead
    ASSERT_TRUE(a.b().isdeathBoss);
    const int routines = a.h.scene().activeRoutineCount();
    a.run(238);
    EXPECT_EQ(a.h.scene().activeRoutineCount(), routines) << "no routine piles up";
    a.run(1);
    EXPECT_FALSE(a.active("Canvas/FinishPanel")) << "not one frame before 4 s";
    a.run(1);
    EXPECT_TRUE(a.active("Canvas/FinishPanel"));
    // Closed again (as a button of it would), it stays closed: nothing else is waiting to open it.
    a.obj("Canvas").requireChild("FinishPanel").setActive(false);
    a.run(120);
    EXPECT_FALSE(a.active("Canvas/FinishPanel"));
}

struct ProgressCase {
    const char* name;
    int stored, level;
    int after;
};
class BossProgress : public ::testing::TestWithParam<ProgressCase> {};

TEST_P(BossProgress, ItsDeathRaisesLevelCountByOneAtMostOnce) {
    const ProgressCase& c = GetParam();
    Arena a([&](Prefs& p) {
        p.setInt("LevelCount", c.stored);
        p.setInt("GetBtn", c.level);
    });
    a.run(30);
    a.b().bossHealt = 0;
    a.run(120);
    EXPECT_EQ(a.h.prefs->getInt("LevelCount"), c.after);
    EXPECT_EQ(a.pl().levelcount, c.after);
}
INSTANTIATE_TEST_SUITE_P(Table, BossProgress,
                         ::testing::Values(ProgressCase{"TheNextLevelOpens", 4, 5, 5},
                                           ProgressCase{"AnOlderLevelChangesNothing", 6, 5, 6},
                                           ProgressCase{"OnlyOneLevelEvenFarBehind", 2, 5, 3}),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace plimo
