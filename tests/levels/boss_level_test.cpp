// Levels 10 to 12 as their replays play them, frame by frame on the real engine: the balloon
// basket carrying the ball over the sky, the bullet boss bumped to death from its springs, and
// the laser boss drained while the ball dodges its beam. Where a replay shows only the good
// path, a short script of its own shows the other (a death, a continue).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ball/player.h"
#include "engine/headless_driver.h"
#include "engine/input_script.h"
#include "hazards/BossLase.h"
#include "hazards/ballonmove.h"
#include "hazards/boss.h"
#include "levels/replay.h"

namespace plimo {
namespace {

InputScript scriptOf(const std::string& text) {
    InputScriptError err;
    auto script = parseInputScript(text, err);
    EXPECT_TRUE(script.has_value()) << err.line << ": " << err.message;
    return script ? *script : InputScript{};
}

/// A shipped level opened as its menu button opens it, played a frame at a time.
struct LevelPlay {
    test::Harness h;
    InputScript script;
    std::unique_ptr<HeadlessDriver> driver;

    // Opened by its scene name, not its build index, which the manifest's order decides.
    LevelPlay(int level, InputScript s) : script(std::move(s)) {
        registerBehaviours(registry());
        h.prefs->setInt("GetBtn", level);
        h.prefs->setInt("LevelCount", level - 1);
        h.runtime.setManifest(test::gameManifest());
        h.runtime.setSceneBuilder(fileSceneBuilder());
        h.runtime.startScene("level" + std::to_string(level));
        driver = std::make_unique<HeadlessDriver>(h.runtime, script);
    }
    static LevelPlay replay(int level) {
        return LevelPlay(level, test::readReplay(test::kContent + "/replays/level" + std::to_string(level) + ".txt"));
    }

    long frame() const { return driver->framesRun(); }
    /// Plays one more frame; false (with a failure) when the scene stopped.
    bool step() {
        driver->step();
        EXPECT_FALSE(h.runtime.stopped()) << "frame " << frame() << ": " << h.runtime.stopMessage();
        return !h.runtime.stopped();
    }
    /// Plays up to and including frame `last`.
    bool to(long last) {
        while (frame() < last)
            if (!step()) return false;
        return true;
    }
    Object& obj(const std::string& path) {
        Object* o = h.scene().findPath(path);
        if (!o) ADD_FAILURE() << "no object " << path;
        return o ? *o : h.scene().find(path);
    }
    player& pl() { return obj("Player").require<player>(); }
    Vec3 ball() { return obj("Player").position(); }
    bool panelUp() { return obj("Canvas/FinishPanel").activeSelf(); }
};

// --- level 10: the balloons ------------------------------------------------------------

TEST(BalloonLevel, TheBasketCarriesTheBallOverTheGapsAtOneHeightAndStopsAtTheLastCloud) {
    LevelPlay lv = LevelPlay::replay(10);
    Object& craft = lv.obj("Craft");
    float lowest = 1e9f, highest = -1e9f, lastX = craft.position().x;
    bool overFirstGap = false, overSecondGap = false, movedBack = false;
    while (lv.frame() < 1200) {
        if (!lv.step()) return;
        const Vec3 c = craft.position();
        lowest = std::min(lowest, c.y);
        highest = std::max(highest, c.y);
        movedBack = movedBack || c.x < lastX - 1e-4f;
        lastX = c.x;
        // In the basket (on its deck, between its walls) over open sky.
        const Vec3 b = lv.ball();
        const bool inBasket = std::fabs(b.x - c.x) < 1.7f && std::fabs(b.y - (c.y + 0.5f)) < 0.05f;
        if (inBasket && b.x > 10 && b.x < 20) overFirstGap = true;
        if (inBasket && b.x > 30 && b.x < 45) overSecondGap = true;
        ASSERT_FALSE(lv.pl().isdeath) << "frame " << lv.frame();
    }
    EXPECT_TRUE(overFirstGap);
    EXPECT_TRUE(overSecondGap);
    EXPECT_FALSE(movedBack);
    // The rail holds it at its height with the ball jumping in and out.
    EXPECT_LT(highest - lowest, 0.05f);
    // It stops at the rail's end, by the last cloud, and stays there.
    ASSERT_TRUE(lv.to(1260));
    const float stop = craft.position().x;
    EXPECT_NEAR(stop, 54.1f, 0.1f);
    ASSERT_TRUE(lv.to(1300));
    EXPECT_FLOAT_EQ(craft.position().x, stop);
    EXPECT_EQ(craft.require<ballonmove>().balonspeed, 12500.0f) << "still pushed, against the rail's end";
}

TEST(BalloonLevel, ItsBalloonsHangOverTheBasketOneEachSide) {
    LevelPlay lv = LevelPlay::replay(10);
    ASSERT_TRUE(lv.to(300));
    const Vec3 craft = lv.obj("Craft").position();
    const Vec3 left = lv.obj("Craft/Left Balloon/Look").position();
    const Vec3 right = lv.obj("Craft/Right Balloon/Look").position();
    EXPECT_LT(left.x, craft.x - 1.5f);
    EXPECT_GT(right.x, craft.x + 1.5f);
    EXPECT_GT(left.y, craft.y + 1.0f);
    EXPECT_GT(right.y, craft.y + 1.0f);
}

TEST(BalloonLevel, TheReplayTakesEveryStarJumpingBetweenTheSawsAndFinishes) {
    LevelPlay lv = LevelPlay::replay(10);
    ASSERT_TRUE(lv.to(lv.script.lastFrame()));
    EXPECT_EQ(lv.pl().StarCount, 4);
    EXPECT_TRUE(lv.pl().Finish);
    EXPECT_TRUE(lv.panelUp());
}

// Jumping under the first saw kills; the basket waits, and the continue puts the ball back in it.
TEST(BalloonLevel, ADeathStopsTheBasketAndTheContinueFindsTheBallInIt) {
    LevelPlay lv(10, scriptOf("frame 345 down Space\nframe 346 up Space\n"
                              "frame 460 click Canvas/DeathPanel/ContinueButton\nframe 600\n"));
    Object& craft = lv.obj("Craft");
    while (!lv.pl().isdeath) {
        ASSERT_LT(lv.frame(), 400) << "the saw did not kill the ball";
        if (!lv.step()) return;
    }
    EXPECT_NEAR(lv.ball().x, lv.obj("Saws/Saw 1").position().x, 1.2f);
    EXPECT_EQ(craft.require<ballonmove>().balonspeed, 0.0f);
    ASSERT_TRUE(lv.to(459));
    EXPECT_TRUE(lv.pl().isdeath);
    EXPECT_LT(craft.require<Body>().velocity().x, 0.5f) << "the basket slowed down";
    ASSERT_TRUE(lv.to(460));
    ASSERT_FALSE(lv.pl().isdeath);
    const Vec3 c = craft.position();
    const Vec3 mark = lv.obj("StartPoint").position();
    EXPECT_NEAR(mark.x, c.x - 0.9f, 0.01f) << "the respawn point follows the basket";
    EXPECT_FLOAT_EQ(lv.ball().x, mark.x + 2.0f);
    ASSERT_TRUE(lv.to(600));
    EXPECT_FALSE(lv.pl().isdeath);
    EXPECT_NEAR(lv.ball().y, craft.position().y + 0.5f, 0.05f) << "on the basket's deck";
    EXPECT_LT(std::fabs(lv.ball().x - craft.position().x), 1.7f);
    EXPECT_GT(craft.require<Body>().velocity().x, 3.0f) << "flying again";
}

// --- level 11: the bullet boss ---------------------------------------------------------

struct BulletFight {
    LevelPlay& lv;
    boss& it() { return lv.obj("Boss").require<boss>(); }
    /// The shots in flight: the active copies of the bullet, not the template parked far away.
    std::vector<Object*> shots() {
        std::vector<Object*> out;
        for (Object* o : lv.h.scene().findAllWithTag("mermi"))
            if (o->position().x > -100) out.push_back(o);
        return out;
    }
    float bar() { return lv.obj("Canvas/BossHealth").require<Slider>().value(); }
};

// The first bounce is on the spring behind the left barrier: the boss fires from its left
// cannon, one shot a frame while the ball is on the spring, and the barrier takes every shot.
TEST(BulletBossLevel, TheSpringBehindTheBarrierMakesTheBossFireAndTheBarrierTakesTheShots) {
    LevelPlay lv = LevelPlay::replay(11);
    BulletFight f{lv};
    for (;;) {
        ASSERT_LT(lv.frame(), 300) << "the ball never reached a spring";
        if (!lv.step()) return;
        if (lv.pl().isyay) break;
        ASSERT_TRUE(f.shots().empty()) << "frame " << lv.frame() << ": a shot before any spring";
    }
    EXPECT_LT(lv.ball().x, lv.obj("Arena/Left Barrier").position().x) << "behind the barrier";
    std::vector<Object*> shots = f.shots();
    ASSERT_EQ(shots.size(), 1u) << "one shot in the frame the ball lands on the spring";
    const Vec3 muzzle = lv.obj("Boss/LeftMuzzle").position();
    EXPECT_NEAR(shots[0]->position().x, muzzle.x, 1e-4f);
    EXPECT_NEAR(shots[0]->position().y, muzzle.y, 1e-4f);
    // Every shot fired from now on goes out at the left barrier, none past it.
    const float barrier = lv.obj("Arena/Left Barrier").position().x;
    size_t most = 0;
    long gone = -1;
    while (gone < 0) {
        ASSERT_LT(lv.frame(), 400) << "shots still in flight";
        if (!lv.step()) return;
        ASSERT_FALSE(lv.pl().isdeath) << "frame " << lv.frame();
        shots = f.shots();
        most = std::max(most, shots.size());
        for (Object* shot : shots) EXPECT_GT(shot->position().x, barrier - 0.3f) << "frame " << lv.frame();
        if (shots.empty()) gone = lv.frame();
    }
    EXPECT_GE(most, 2u) << "a shot a frame while the ball was on the spring";
    EXPECT_EQ(lv.pl().StarCount, 1) << "the star over the spring";
    EXPECT_FLOAT_EQ(f.it().bossHealt, 100.0f);
}

// The fight as the replay plays it: every bump takes 15 off and the health bar follows, the
// seventh kills the boss, which vanishes, raises "LevelCount" in that frame and opens the
// finish panel 4 s later.
TEST(BulletBossLevel, SevenBumpsKillTheBossTheBarFollowsAndItsDeathFinishesTheLevel) {
    LevelPlay lv = LevelPlay::replay(11);
    BulletFight f{lv};
    int bumps = 0;
    float health = 100.0f;
    long died = -1;
    const ParticleEffect& burst = lv.obj("BossBurst").require<ParticleEffect>();
    Vec3 lastSeen{};
    while (died < 0) {
        ASSERT_LT(lv.frame(), lv.script.lastFrame()) << "the boss outlived the replay";
        const int passedBefore = lv.h.prefs->getInt("LevelCount");
        EXPECT_EQ(burst.playSerial(), 0u) << "frame " << lv.frame() << ": a burst before the death";
        lastSeen = lv.obj("Boss").position();
        if (!lv.step()) return;
        ASSERT_FALSE(lv.pl().isdeath) << "frame " << lv.frame();
        const float now = f.it().bossHealt;
        if (now != health) {
            EXPECT_FLOAT_EQ(health - now, 15.0f) << "frame " << lv.frame() << ": a bump";
            ++bumps;
            health = now;
        }
        EXPECT_FLOAT_EQ(f.bar(), std::max(0.0f, now)) << "frame " << lv.frame();
        if (f.it().isdeathBoss) {
            died = lv.frame();
            EXPECT_EQ(passedBefore, 10);
        }
    }
    EXPECT_EQ(bumps, 7);
    EXPECT_FLOAT_EQ(f.it().bossHealt, -5.0f);
    Object& b = lv.obj("Boss");
    EXPECT_EQ(b.position(), (Vec3{110, 110, 110})) << "out of sight";
    EXPECT_EQ(b.require<Sprite>().color, Color::clear());
    EXPECT_FALSE(b.require<BoxCollider>().enabled());
    // It bursts where it was last seen moving (within the frame's one step of travel).
    EXPECT_EQ(burst.playSerial(), 1u);
    EXPECT_TRUE(burst.isPlaying());
    EXPECT_NEAR(lv.obj("BossBurst").position().x, lastSeen.x, 0.2f);
    EXPECT_NEAR(lv.obj("BossBurst").position().y, lastSeen.y, 0.2f);
    EXPECT_TRUE(lv.pl().Finish);
    EXPECT_EQ(lv.h.prefs->getInt("LevelCount"), 11);
    EXPECT_EQ(lv.h.prefs->getInt("11"), 0) << "no locket from the boss's death";
    EXPECT_FALSE(lv.obj("Player").require<SoundSource>().isPlaying()) << "the music stops";
    ASSERT_TRUE(lv.to(died + 239));
    EXPECT_FALSE(lv.panelUp());
    ASSERT_TRUE(lv.to(died + 240));
    EXPECT_TRUE(lv.panelUp());
    EXPECT_EQ(burst.playSerial(), 1u) << "one burst, though the death is held in every frame";
    EXPECT_GE(lv.pl().StarCount, lv.pl().HowManyStar);
}

/// `script` with each of its frames of input moved by -most..+most frames, by a fixed sequence
/// from `seed`: the presses a person makes a little early or late. Events of one frame move
/// together and keep their order; the script's last frame stays its last.
InputScript jittered(const InputScript& script, long most, std::uint32_t seed) {
    struct Moved {
        long frame;
        const InputScript::Frame* from;
    };
    std::vector<Moved> moved;
    for (const InputScript::Frame& fr : script.frames) {
        if (fr.events.empty()) continue;
        seed = seed * 1664525u + 1013904223u;
        const long shift = static_cast<long>((seed >> 16) % static_cast<std::uint32_t>(2 * most + 1)) - most;
        moved.push_back({std::max(1L, fr.frame + shift), &fr});
    }
    std::stable_sort(moved.begin(), moved.end(), [](const Moved& a, const Moved& b) { return a.frame < b.frame; });
    InputScript out;
    for (const Moved& m : moved) {
        if (out.frames.empty() || out.frames.back().frame != m.frame) out.frames.push_back({m.frame, {}, {}});
        std::vector<InputScript::Event>& events = out.frames.back().events;
        events.insert(events.end(), m.from->events.begin(), m.from->events.end());
    }
    if (out.lastFrame() < script.lastFrame()) out.frames.push_back({script.lastFrame(), {}, {}});
    return out;
}

// A person cannot press to the frame: the replay's fight must also be won when each of its
// presses comes up to three frames early or late, in most such runs, not only as recorded.
TEST(BulletBossLevel, TheFightIsWonInMostRunsWithEveryPressUpToThreeFramesOff) {
    const InputScript exact = test::readReplay(test::kContent + "/replays/level11.txt");
    constexpr int kRuns = 20;
    int won = 0;
    for (int run = 0; run < kRuns; ++run) {
        InputScript script = jittered(exact, 3, static_cast<std::uint32_t>(run + 1));
        ASSERT_NE(script, exact) << "run " << run << ": no press moved";
        ASSERT_EQ(script.lastFrame(), exact.lastFrame());
        LevelPlay lv(11, std::move(script));
        BulletFight f{lv};
        ASSERT_TRUE(lv.to(lv.script.lastFrame()));
        if (f.it().isdeathBoss) ++won;
    }
    EXPECT_GE(won, kRuns / 2) << won << " of " << kRuns << " runs killed the boss";
}

// A shot kills the ball after a bump; the continue brings it back behind the left barrier, and
// the boss keeps the health it lost.
TEST(BulletBossLevel, AShotKillsTheContinueBringsTheBallBackAndTheBossKeepsItsWounds) {
    constexpr long kContinue = 480;
    LevelPlay lv(11, scriptOf("frame 188 down Space\nframe 189 up Space\nframe 224 down D\nframe 225 up D\n"
                              "frame 480 click Canvas/DeathPanel/ContinueButton\nframe 560\n"));
    BulletFight f{lv};
    bool nearShot = false;
    while (!lv.pl().isdeath) {
        ASSERT_LT(lv.frame(), 400) << "no shot hit the ball";
        if (!lv.step()) return;
        for (Object* shot : f.shots()) {
            const Vec3 d = shot->position() - lv.ball();
            if (std::hypot(d.x, d.y) < 0.8f) nearShot = true;
        }
    }
    EXPECT_TRUE(nearShot) << "killed by a shot";
    const float hurt = f.it().bossHealt;
    EXPECT_FLOAT_EQ(hurt, 85.0f) << "one bump before the shot";
    EXPECT_TRUE(lv.obj("Canvas/DeathPanel/ContinueButton").activeSelf()) << "a boss level always offers a continue";
    ASSERT_TRUE(lv.to(kContinue - 1));
    ASSERT_TRUE(lv.pl().isdeath);
    EXPECT_TRUE(lv.obj("Canvas/DeathPanel").activeSelf());
    ASSERT_TRUE(lv.to(kContinue));
    EXPECT_FALSE(lv.pl().isdeath);
    const Vec3 mark = lv.obj("StartPoint").position();
    EXPECT_FLOAT_EQ(lv.ball().x, mark.x + 2.0f);
    EXPECT_LT(lv.ball().x, lv.obj("Arena/Left Barrier").position().x) << "behind the barrier";
    EXPECT_FLOAT_EQ(f.it().bossHealt, hurt);
    ASSERT_TRUE(lv.to(kContinue + 60));
    EXPECT_FALSE(lv.pl().isdeath);
    EXPECT_FALSE(f.it().isdeathBoss);
}

// --- level 12: the laser boss ----------------------------------------------------------

struct LaserFight {
    LevelPlay& lv;
    BossLase& boss() { return lv.obj("Laser Boss/Emitter").require<BossLase>(); }
    bool beamOn() { return lv.obj("Laser Boss/Emitter/Beam").require<BoxCollider>().enabled(); }
    float tipX() { return lv.obj("Laser Boss/Emitter/Target").position().x; }
    /// Plays until the laser engages; returns that frame.
    long untilEngaged(long limit) {
        while (!boss().isicerde) {
            if (lv.frame() >= limit || !lv.step()) return -1;
        }
        return lv.frame();
    }
};

TEST(LaserBossLevel, TheBeamFiresFromOnePointNineSecondsAfterTheBallDropsIn) {
    LevelPlay lv = LevelPlay::replay(12);
    LaserFight f{lv};
    const long in = f.untilEngaged(200);
    ASSERT_GT(in, 0) << "the ball never came into the zone";
    EXPECT_TRUE(lv.obj("Laser Boss").require<Animator>().getBool("lazer"));
    EXPECT_TRUE(lv.obj("LazerSound").require<SoundSource>().isPlaying());
    EXPECT_LT(lv.ball().y, 6.0f) << "below the ledge";
    ASSERT_TRUE(lv.to(in + 113));
    EXPECT_FALSE(f.beamOn());
    EXPECT_FALSE(lv.obj("Laser Boss/Emitter/Target/Fire").activeSelf());
    ASSERT_TRUE(lv.to(in + 114));
    EXPECT_TRUE(f.beamOn());
    EXPECT_TRUE(lv.obj("Laser Boss/Emitter").require<LineDrawer>().shown);
    EXPECT_TRUE(lv.obj("Laser Boss/Emitter/Target/Fire").activeSelf());
}

TEST(LaserBossLevel, TheBallJumpsTheLowLungesStaysUnderTheHighOneAndTheDrainKillsTheBoss) {
    LevelPlay lv = LevelPlay::replay(12);
    LaserFight f{lv};
    const long in = f.untilEngaged(200);
    ASSERT_GT(in, 0);
    bool jumpedALunge = false, underTheHighOne = false;
    long died = -1;
    float healthAt600 = 0;
    while (died < 0) {
        ASSERT_LT(lv.frame(), in + 1200) << "the boss outlived the fight";
        const float before = f.boss().bossHealt;
        if (!lv.step()) return;
        ASSERT_FALSE(lv.pl().isdeath) << "frame " << lv.frame();
        // The bar takes the health at the start of the boss's frame, before that frame's drain.
        EXPECT_FLOAT_EQ(lv.obj("Canvas/BossHealth").require<Slider>().value(), std::max(0.0f, before))
            << "frame " << lv.frame();
        const float emitterY = lv.obj("Laser Boss/Emitter").position().y;
        if (f.beamOn() && f.tipX() < 1.0f) {  // the lunge reaches the far wall, where the ball waits
            if (emitterY < 1.0f && lv.ball().y > 1.2f) jumpedALunge = true;
            if (emitterY > 1.5f && lv.ball().y < 0.55f) underTheHighOne = true;
        }
        if (lv.frame() == in + 600) healthAt600 = f.boss().bossHealt;
        if (f.boss().isbossdeath) died = lv.frame();
    }
    EXPECT_TRUE(jumpedALunge);
    EXPECT_TRUE(underTheHighOne);
    // The drain counts frames in the zone: 0.09 a frame, 1112 frames in all.
    EXPECT_NEAR(healthAt600, 100.0f - 0.09f * 601, 0.05f);
    EXPECT_LE(std::labs(died - (in + 1111)), 1);

    player& pl = lv.pl();
    EXPECT_TRUE(pl.Finish);
    EXPECT_EQ(lv.h.prefs->getInt("LevelCount"), 12);
    EXPECT_FALSE(lv.obj("Laser Boss/Left Foot").require<BoxCollider>().enabled());
    EXPECT_FALSE(lv.obj("Laser Boss/Right Foot").require<BoxCollider>().enabled());
    EXPECT_FALSE(f.beamOn());
    Object& machine = lv.obj("Laser Boss");
    EXPECT_EQ(machine.require<Body>().bodyType(), BodyType::Dynamic);
    EXPECT_EQ(machine.require<Sprite>().color, Color::red());
    const float y = machine.position().y;
    ASSERT_TRUE(lv.to(died + 60));
    EXPECT_LT(machine.position().y, y - 2.0f) << "it fell down the shaft, its feet let go";
    EXPECT_FLOAT_EQ(lv.obj("Canvas/BossHealth").require<Slider>().normalized(), 0.0f) << "the health bar is empty";
    ASSERT_TRUE(lv.to(died + 239));
    EXPECT_FALSE(lv.panelUp());
    ASSERT_TRUE(lv.to(died + 240));
    EXPECT_TRUE(lv.panelUp());
    EXPECT_EQ(pl.StarCount, 3);
}

// Waiting at the far wall without jumping: the first lunge falls short of it, the second does not.
TEST(LaserBossLevel, TheSecondLungeReachesTheFarWallAndItsBeamKills) {
    LevelPlay lv(12, scriptOf("frame 10 down D\nframe 70 up D\nframe 71 down A\nframe 800\n"));
    LaserFight f{lv};
    const long in = f.untilEngaged(200);
    ASSERT_GT(in, 0);
    bool shortLunge = false;
    float tip = f.tipX();  // as drawn in the frame before the death, which ends the lunge
    while (!lv.pl().isdeath) {
        ASSERT_LT(lv.frame(), in + 400) << "the beam never reached the ball";
        tip = f.tipX();
        if (!lv.step()) return;
        if (f.beamOn() && f.tipX() < 7.5f) shortLunge = true;
    }
    EXPECT_TRUE(shortLunge);
    EXPECT_GT(lv.frame(), in + 300) << "killed by the second lunge, not the first";
    EXPECT_LT(tip, lv.ball().x + 1.5f) << "the beam reached the ball";
}

// A death in the zone, then the continue: the ball is back on the ledge, outside the zone, the
// laser closes, and the boss keeps what it lost; dropping in again starts the fight afresh.
TEST(LaserBossLevel, AContinuePutsTheBallOnTheLedgeAndTheBossKeepsItsWounds) {
    LevelPlay lv(12, scriptOf("frame 10 down D\nframe 70 up D\nframe 71 down A\n"
                              "frame 560 click Canvas/DeathPanel/ContinueButton\nframe 561 down D\nframe 900\n"));
    LaserFight f{lv};
    ASSERT_GT(f.untilEngaged(200), 0);
    ASSERT_TRUE(lv.to(559));
    ASSERT_TRUE(lv.pl().isdeath);
    const float hurt = f.boss().bossHealt;
    EXPECT_LT(hurt, 80.0f);
    ASSERT_TRUE(lv.to(561));
    EXPECT_FALSE(lv.pl().isdeath);
    EXPECT_GT(lv.ball().y, 6.5f) << "on the ledge";
    EXPECT_FALSE(f.boss().isicerde);
    EXPECT_FALSE(lv.obj("Laser Boss").require<Animator>().getBool("lazer"));
    EXPECT_FALSE(f.beamOn());
    EXPECT_FLOAT_EQ(f.boss().bossHealt, hurt);
    const long again = f.untilEngaged(800);
    ASSERT_GT(again, 0) << "the ball dropped in again";
    EXPECT_TRUE(lv.obj("Laser Boss").require<Animator>().getBool("lazer"));
    ASSERT_TRUE(lv.to(again + 10));
    EXPECT_LT(f.boss().bossHealt, hurt);
}

}  // namespace
}  // namespace plimo
