// The laser boss on its fixture arena: the zone, the beam and its after-glow, the frame-counted
// drain, a continue, and the death with the finish it brings.
#include <set>
#include <tuple>

#include "hazards/BossLase.h"
#include "hazards/boss_level.h"

namespace plimo {
namespace {

using test::BossLevel;

constexpr float kInside = 20.0f;  // where the ball stands in the zone
constexpr float kOutside = 0.0f;

struct LaserArena : BossLevel {
    explicit LaserArena(const std::function<void(Prefs&)>& store = nullptr) : BossLevel("laser_boss", store) {
        run(30);  // the ball at rest, outside the zone
    }
    BossLase& b() { return obj("LaserBoss/Emitter").require<BossLase>(); }
    /// The ball walks in (or out); returns in the frame whose physics step saw it.
    void enter() {
        ballTo(kInside);
        step();
    }
    void leave() {
        ballTo(kOutside);
        step();
    }
    bool humming() { return obj("LazerSound").require<SoundSource>().isPlaying(); }
    bool lazer() { return obj("LaserBoss").require<Animator>().getBool("lazer"); }
    /// The beam as the player meets it: drawn in the world, its collider and its fire on.
    bool beamOn() {
        const LineDrawer& line = obj("LaserBoss/Emitter").require<LineDrawer>();
        const bool on = line.shown && line.worldSpace;
        const bool box = obj("LaserBoss/Beam").require<BoxCollider>().enabled();
        const bool fire = obj("LaserBoss").requireChild("Fire").activeSelf();
        EXPECT_TRUE(on == box && box == fire) << "the beam's parts go on and off together";
        return on && box && fire;
    }
};

// --- the beam -------------------------------------------------------------------------------

TEST(BossLaseBeam, FiresOnePointNineSecondsAfterTheBallCameIn) {
    LaserArena a;
    EXPECT_FALSE(a.beamOn());
    EXPECT_FALSE(a.humming());
    a.enter();
    EXPECT_TRUE(a.b().isicerde);
    EXPECT_TRUE(a.humming());
    EXPECT_TRUE(a.lazer());
    a.run(113);
    EXPECT_FALSE(a.beamOn()) << "not one frame before 1.9 s";
    a.run(1);
    EXPECT_TRUE(a.beamOn());
    const LineDrawer& line = a.obj("LaserBoss/Emitter").require<LineDrawer>();
    EXPECT_EQ(line.points.at(0), a.obj("LaserBoss/Emitter").position());
    EXPECT_EQ(line.points.at(1), a.obj("LaserBoss/Target").position());
}

TEST(BossLaseBeam, LeavingStopsTheHumAtOnceButTheBeamGlowsOnUntilOnePointNineSecondsAfter) {
    LaserArena a;
    a.enter();
    const long entered = a.frame();
    a.run(59);
    a.leave();
    const long left = a.frame();
    EXPECT_FALSE(a.b().isicerde);
    EXPECT_FALSE(a.humming());
    EXPECT_FALSE(a.lazer());
    a.run(static_cast<int>(entered + 113 - a.frame()));
    EXPECT_FALSE(a.beamOn());
    a.run(1);
    EXPECT_TRUE(a.beamOn()) << "1.9 s after coming in, though out again";
    a.run(static_cast<int>(left + 113 - a.frame()));
    EXPECT_TRUE(a.beamOn()) << "the last charge, from the frame before leaving, is still due";
    EXPECT_FALSE(a.humming());
    a.run(1);
    EXPECT_FALSE(a.beamOn());
    a.run(120);
    EXPECT_FALSE(a.beamOn());
}

// --- the drain ------------------------------------------------------------------------------

struct RateCase {
    const char* name;
    float frameTime;
    int beamFrames;  ///< frames from coming in to the beam: 1.9 s, rounded up to whole frames
};
class BossLaseAtRate : public ::testing::TestWithParam<RateCase> {};

// The charge counts game time; the drain counts frames, so a faster display kills the boss
// sooner: 1112 frames are 18.5 s at 60 Hz, 37.1 s at 30 Hz and 9.3 s at 120 Hz.
TEST_P(BossLaseAtRate, TheBeamComesAfterOnePointNineSecondsAndElevenHundredTwelveFramesKill) {
    const RateCase& c = GetParam();
    LaserArena a;
    a.frameTime = c.frameTime;
    a.enter();
    const double entered = a.h.scene().time();
    int frames = 1;  // the frame that saw the ball come in drains already
    a.run(c.beamFrames - 1);
    frames += c.beamFrames - 1;
    EXPECT_FALSE(a.beamOn()) << "not one frame early";
    a.run(1);
    ++frames;
    EXPECT_TRUE(a.beamOn());
    while (a.b().bossHealt > 0.0f && frames < 2000) {
        a.run(1);
        ++frames;
    }
    EXPECT_EQ(frames, 1112);
    EXPECT_NEAR(a.h.scene().time() - entered, 1111 * static_cast<double>(c.frameTime), 1e-3);
    EXPECT_FALSE(a.pl().isdeath);
    EXPECT_FALSE(a.b().isbossdeath) << "the death check comes before the drain in a frame";
    a.run(1);
    EXPECT_TRUE(a.b().isbossdeath);
}
INSTANTIATE_TEST_SUITE_P(Table, BossLaseAtRate,
                         ::testing::Values(RateCase{"At60Hz", 1.0f / 60, 114}, RateCase{"At30Hz", 1.0f / 30, 57},
                                           RateCase{"At120Hz", 1.0f / 120, 228}),
                         [](const auto& p) { return std::string(p.param.name); });

struct DrainCase {
    const char* name;
    bool pause, dying;
    bool drains;
};
class BossLaseDrainWhile : public ::testing::TestWithParam<DrainCase> {};

TEST_P(BossLaseDrainWhile, TheDrainCountsFramesAndStopsOnlyWhileTheBallIsDying) {
    const DrainCase& c = GetParam();
    LaserArena a;
    a.enter();
    a.run(10);
    a.pl().isPause = c.pause;
    a.pl().deathhh = c.dying;
    a.run(1);
    const float before = a.b().bossHealt;
    a.run(60);
    EXPECT_NEAR(before - a.b().bossHealt, c.drains ? 60 * 0.09f : 0.0f, 1e-3);
    EXPECT_TRUE(a.b().isicerde) << "the laser stays engaged";
    EXPECT_TRUE(a.humming());
}
INSTANTIATE_TEST_SUITE_P(Table, BossLaseDrainWhile,
                         ::testing::Values(DrainCase{"Playing", false, false, true},
                                           DrainCase{"Paused", true, false, true},
                                           DrainCase{"BallDying", false, true, false}),
                         [](const auto& p) { return std::string(p.param.name); });

// --- a continue -----------------------------------------------------------------------------

TEST(BossLaseContinue, AContinueSeenByTheLaserClosesItUntilTheBallComesInAgain) {
    LaserArena a;
    a.enter();
    a.run(120);
    ASSERT_TRUE(a.beamOn());
    // A continue the ball's own step has not served yet: in a frame without a physics step.
    a.untilAStepLessFrameIsNext();
    a.pl().checkPo = true;
    const long steps = a.h.scene().stepCount();
    a.run(1);
    ASSERT_EQ(a.h.scene().stepCount(), steps);
    const long closed = a.frame();
    EXPECT_FALSE(a.b().isicerde);
    EXPECT_FALSE(a.humming());
    a.run(1);  // the ball's step serves the continue: back beside the checkpoint, still in the zone
    ASSERT_FALSE(a.pl().checkPo);
    const float health = a.b().bossHealt;
    // The charges of the engaged frames still come due, the last one (from the closing frame
    // itself) 1.9 s after it.
    a.run(static_cast<int>(closed + 114 - a.frame()));
    EXPECT_TRUE(a.beamOn());
    a.run(1);
    EXPECT_FALSE(a.beamOn());
    a.run(60);
    EXPECT_FALSE(a.beamOn());
    EXPECT_FALSE(a.b().isicerde);
    EXPECT_EQ(a.b().bossHealt, health) << "no drain while the laser is closed";
    a.leave();
    a.enter();
    EXPECT_TRUE(a.b().isicerde);
    EXPECT_TRUE(a.humming());
    EXPECT_LT(a.b().bossHealt, health);
}

// --- death ----------------------------------------------------------------------------------

TEST(BossLaseDeath, ItTurnsRedFallsAndFinishesTheLevelWithOneRoutineLeftFlickering) {
    LaserArena a;
    const int idleRoutines = a.h.scene().activeRoutineCount();
    a.enter();
    a.run(150);
    ASSERT_TRUE(a.beamOn());
    a.b().bossHealt = 0;
    a.run(1);
    const long died = a.frame();
    EXPECT_TRUE(a.b().isbossdeath);
    EXPECT_FALSE(a.b().isicerde);
    EXPECT_EQ(a.obj("LaserBoss").require<Body>().bodyType(), BodyType::Dynamic);
    EXPECT_EQ(a.obj("LaserBoss").require<Sprite>().color, Color::red());
    EXPECT_FALSE(a.obj("LaserBoss/Guard1").require<BoxCollider>().enabled());
    EXPECT_FALSE(a.obj("LaserBoss/Guard2").require<BoxCollider>().enabled());
    EXPECT_TRUE(a.pl().Finish);
    EXPECT_FALSE(a.ball().require<SoundSource>().isPlaying());
    EXPECT_FALSE(a.humming());
    EXPECT_FALSE(a.beamOn()) << "closed in the frame the death is seen";
    a.run(120);
    EXPECT_FALSE(a.beamOn()) << "the charges still due do not switch a dead boss's beam on";
    EXPECT_LT(a.obj("LaserBoss").position().y, 7.0f) << "handed to gravity";

    a.run(static_cast<int>(died + 239 - a.frame()));
    EXPECT_FALSE(a.active("Canvas/FinishPanel")) << "not one frame before 4 s";
    a.run(1);
    EXPECT_TRUE(a.active("Canvas/FinishPanel"));
    a.obj("Canvas").requireChild("FinishPanel").setActive(false);
    a.run(120);
    EXPECT_FALSE(a.active("Canvas/FinishPanel")) << "opened once";

    // It goes on flickering between red and white, one routine at a time.
    EXPECT_LE(a.h.scene().activeRoutineCount(), idleRoutines + 1);
    std::set<std::tuple<float, float, float, float>> seen;
    for (int i = 0; i < 60; ++i) {
        a.run(1);
        const Color c = a.obj("LaserBoss").require<Sprite>().color;
        seen.insert({c.r, c.g, c.b, c.a});
    }
    EXPECT_EQ(seen, (std::set<std::tuple<float, float, float, float>>{{1, 0, 0, 1}, {1, 1, 1, 1}}));
}

struct ProgressCase {
    const char* name;
    int stored, level;
    int after;
};
class BossLaseProgress : public ::testing::TestWithParam<ProgressCase> {};

TEST_P(BossLaseProgress, ItsDeathRaisesLevelCountByOneAtMostOnce) {
    const ProgressCase& c = GetParam();
    LaserArena a([&](Prefs& p) {
        p.setInt("LevelCount", c.stored);
        p.setInt("GetBtn", c.level);
    });
    a.b().bossHealt = 0;
    a.run(120);
    EXPECT_EQ(a.h.prefs->getInt("LevelCount"), c.after);
    EXPECT_EQ(a.pl().levelcount, c.after);
}
INSTANTIATE_TEST_SUITE_P(Table, BossLaseProgress,
                         ::testing::Values(ProgressCase{"TheNextLevelOpens", 10, 11, 11},
                                           ProgressCase{"AnOlderLevelChangesNothing", 6, 5, 6},
                                           ProgressCase{"OnlyOneLevelEvenFarBehind", 2, 5, 3}),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace plimo
