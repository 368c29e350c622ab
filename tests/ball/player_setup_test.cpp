// Start of a run, the character profiles, keyboard movement, gravity and the idle animation.
#include <cmath>

#include "ball/player_support.h"

namespace plimo {
namespace {

using test::Level;

// One row per stored name. idle and fright are the names of the animator flags that the character
// uses, and explosion is the tint expected on its explosion sprite.
struct ProfileCase {
    const char* stored;
    float speed;
    int jump;
    const char* idle;
    const char* fright;
    Color explosion;
};

// The colour the explosion has in the level content. A character without a tint of its own must
// leave it as it is, and these unusual channel values make an unwanted overwrite show.
const Color kContentColour{0.2f, 0.3f, 0.4f, 1};

class PlayerProfile : public ::testing::TestWithParam<ProfileCase> {};

// One frame is enough, as the start step applies the whole row. The two jump fields start equal
// but part later: drowning sets OrangeJumpSpeed to 0, and the stomp's bounce uses StartJumpSpeed.
TEST_P(PlayerProfile, StartAppliesTheRowOfTheStoredCharacter) {
    const ProfileCase& c = GetParam();
    Level lv([&](Prefs& p) { p.setText("Character", c.stored); });
    lv.step();
    player& pl = lv.pl();
    EXPECT_FLOAT_EQ(pl.orangeSpeed, c.speed);
    EXPECT_EQ(pl.OrangeJumpSpeed, c.jump);
    EXPECT_EQ(pl.StartJumpSpeed, c.jump);
    EXPECT_EQ(pl.AnimNameidle, c.idle);
    EXPECT_EQ(pl.AnimNameprehoror, c.fright);
    const Color got = lv.any("Explosion").require<Sprite>().color;
    EXPECT_NEAR(got.r, c.explosion.r, 1e-6);
    EXPECT_NEAR(got.g, c.explosion.g, 1e-6);
    EXPECT_NEAR(got.b, c.explosion.b, 1e-6);
    EXPECT_FALSE(lv.any("Explosion").activeSelf());
}

// A stored name without a profile, such as "Banana", gets the values of Orange. Names match by
// case, though "orange" lands on the same values through that fallback.
INSTANTIATE_TEST_SUITE_P(
    Characters, PlayerProfile,
    ::testing::Values(ProfileCase{"", 300, 5500, "idle", "prehorror", kContentColour},
                      ProfileCase{"Orange", 300, 5500, "idle", "prehorror", kContentColour},
                      ProfileCase{"orange", 300, 5500, "idle", "prehorror", kContentColour},
                      ProfileCase{"Banana", 300, 5500, "idle", "prehorror", kContentColour},
                      ProfileCase{"Corona", 290, 5650, "coronaidle", "coronahoror", Color(0, 1, 0, 1)},
                      ProfileCase{"Tomato", 300, 5600, "tooidle", "toohorror", Color(1, 0, 0, 1)},
                      ProfileCase{"Football", 320, 5600, "fooidle", "foohorror", Color(0.5f, 0.5f, 0.5f, 1)},
                      ProfileCase{"Quillo", 300, 5500, "quilloidle", "quillohorror", kContentColour},
                      ProfileCase{"Lemon", 310, 5650, "lidle", "lhorror", Color(1, 235.0f / 255, 4.0f / 255, 1)}));

// The store is filled with four different numbers, so a field read from the wrong key would show.
TEST(PlayerStart, ReadsTheStoreAndPutsTheRunInItsFirstState) {
    Level lv([](Prefs& p) {
        p.setInt("GetBtn", 5);
        p.setInt("LevelCount", 4);
        p.setInt("ForestCount", 80);
        p.setInt("TotalStar", 33);
    });
    lv.run(30);
    player& pl = lv.pl();
    EXPECT_EQ(pl.GetbtnName, 5);
    EXPECT_EQ(pl.levelcount, 4);
    EXPECT_EQ(pl.forestlevelCount, 80);
    EXPECT_EQ(pl.TotalStar, 33);
    EXPECT_EQ(pl.checkName, "");
    EXPECT_FALSE(pl.isPause);
    EXPECT_FLOAT_EQ(pl.Distance, 40.0f);
    // The slider's range must equal Distance, or the ball's progress would not fill it exactly at
    // the finish.
    EXPECT_FLOAT_EQ(lv.obj("Canvas/Progress").require<Slider>().maxValue, 40.0f);
    EXPECT_FLOAT_EQ(lv.obj("Respawn").position().x, 0.0f);
    EXPECT_TRUE(lv.body().continuous());
    EXPECT_TRUE(lv.obj("Star1").require<CircleCollider>().isTrigger());
    EXPECT_EQ(pl.allStars.size(), 3u);
    EXPECT_FALSE(lv.any("Canvas/FinishPanel").activeSelf());
    EXPECT_FALSE(lv.any("Canvas/DeathPanel").activeSelf());
    EXPECT_FALSE(lv.any("Bubbles").activeSelf());
    EXPECT_TRUE(pl.isGrounded);  // the floor trigger
    // The progress slider shows the ball's x + 18 (clamped to the slider's range).
    EXPECT_FLOAT_EQ(lv.obj("Canvas/Progress").require<Slider>().value(),
                    std::min(40.0f, lv.ball().position().x + 18.0f));
    // The restore data of the moved objects: x and y taken, z kept from content, angles read.
    EXPECT_FLOAT_EQ(pl.ChangeObPosition[0].x, 60.0f);
    EXPECT_FLOAT_EQ(pl.ChangeObPosition[0].y, 3.0f);
    EXPECT_FLOAT_EQ(pl.ChangeObPosition[0].z, 3.0f);
    EXPECT_NEAR(pl.V3[0], 30.0f, 1e-3);
}

// On an ordinary level the start step sets the slider's range to 40, the marker to x 0 and
// checkName to empty. Here the content's 1000 and (-5, 5) must survive, the slider must stay at 0
// as the ball moves, and checkName starts as "Dolu".
TEST(PlayerStart, BossLevelKeepsTheContentSliderAndMarker) {
    Level lv;
    lv.pl().isBossScene = true;  // set before the first frame runs the start step
    lv.run(3);
    EXPECT_FLOAT_EQ(lv.obj("Canvas/Progress").require<Slider>().maxValue, 1000.0f);
    EXPECT_FLOAT_EQ(lv.obj("Canvas/Progress").require<Slider>().value(), 0.0f);
    EXPECT_FLOAT_EQ(lv.obj("Respawn").position().x, -5.0f);
    EXPECT_FLOAT_EQ(lv.obj("Respawn").position().y, 5.0f);
    EXPECT_EQ(lv.pl().checkName, "Dolu");
}

// --- keyboard -----------------------------------------------------------------------

struct KeyCase {
    const char* what;
    // Each entry is the input of one physics step, played in order, so a press and a later release
    // take two entries.
    std::vector<Input> frames;
    bool left, right;
    int velocitySign;  // of the horizontal velocity set by the last step; 0: none set
};

class PlayerKeys : public ::testing::TestWithParam<KeyCase> {};

// The expected speed is 300 × 0.02 = 6 units per second, with the row's sign. The flags and the
// velocity are checked apart because they can differ after the last step.
TEST_P(PlayerKeys, KeysSetAndClearTheRequests) {
    const KeyCase& c = GetParam();
    Level lv;
    lv.run(30);  // at rest on the floor
    lv.lift();   // in the air nothing but the keys changes the horizontal velocity
    for (const Input& in : c.frames) lv.step(in);
    EXPECT_EQ(lv.pl().left, c.left) << c.what;
    EXPECT_EQ(lv.pl().right, c.right) << c.what;
    const float vx = lv.body().velocity().x;
    const float want = static_cast<float>(c.velocitySign) * 300.0f * 0.02f;
    EXPECT_NEAR(vx, want, 1e-3) << c.what;
}

// The arguments of keys are pressed, released and held, in that order. In the release rows both
// requests end false yet the speed is still -6: clearing them does not brake the ball, and in the
// air nothing else does. With both requests set, left decides whichever key came first.
INSTANTIATE_TEST_SUITE_P(
    Table, PlayerKeys,
    ::testing::Values(
        KeyCase{"D pressed", {Level::keys({Key::D})}, false, true, 1},
        KeyCase{"A pressed", {Level::keys({Key::A})}, true, false, -1},
        KeyCase{"A then D: left wins", {Level::keys({Key::A}), Level::keys({Key::D}, {}, {Key::A})}, true, true, -1},
        KeyCase{"D then A: left wins", {Level::keys({Key::D}), Level::keys({Key::A}, {}, {Key::D})}, true, true, -1},
        KeyCase{"both held, A released clears both",
                {Level::keys({Key::A}), Level::keys({Key::D}, {}, {Key::A}), Level::keys({}, {Key::A}, {Key::D})},
                false, false, -1},
        KeyCase{"both held, D released clears both",
                {Level::keys({Key::A}), Level::keys({Key::D}, {}, {Key::A}), Level::keys({}, {Key::D}, {Key::A})},
                false, false, -1},
        // A press drives the ball for one step even when it is released before that step.
        KeyCase{"D pressed and released in one frame", {Level::keys({Key::D}, {Key::D})}, false, false, 1}));

// deathhh stops the drive but not the reading of keys, so right and isfollow are still set while
// the speed stays 0.
TEST(PlayerKeys, DeadForGoodKeepsTheFlagsButAppliesNoVelocity) {
    Level lv;
    lv.run(30);
    lv.lift();
    lv.pl().deathhh = true;
    lv.step(Level::keys({Key::D}));
    EXPECT_TRUE(lv.pl().right);
    EXPECT_NEAR(lv.body().velocity().x, 0.0f, 1e-3);
    EXPECT_TRUE(lv.pl().isfollow);

    lv.pl().deathhh = false;
    lv.pl().isdeath = true;  // killed by a contact alone does not stop the keys
    // The key is only held here, with no new press. The ball moves because right is still set from
    // the step before, and reaches 300 × 0.02 = 6 as soon as deathhh is cleared.
    lv.step(Level::keys({}, {}, {Key::D}));
    EXPECT_NEAR(lv.body().velocity().x, 6.0f, 1e-3);
}

// The request is set directly, as an on-screen button would do it. With no key pressed or released
// in the step, the keyboard code must leave it standing.
TEST(PlayerKeys, OnScreenRequestsMoveTheBallToo) {
    Level lv;
    lv.run(30);
    lv.lift();
    lv.pl().right = true;
    lv.step();
    EXPECT_NEAR(lv.body().velocity().x, 6.0f, 1e-3);
}

// --- gravity ---------------------------------------------------------------------------

struct GravityCase {
    // The three flags that choose the gravity scale, followed by the scale expected.
    bool sea, grounded, water;
    float gravity;
};

class PlayerGravity : public ::testing::TestWithParam<GravityCase> {};

// The flags are set by hand and a single step follows, so the scale checked is the one chosen from
// this row. JumpTime must be the opposite of grounded in each row, whatever sea and water say.
TEST_P(PlayerGravity, EveryStepSetsTheGravityScale) {
    const GravityCase& c = GetParam();
    Level lv;
    lv.run(30);
    player& pl = lv.pl();
    pl.isSea = c.sea;
    pl.isGrounded = c.grounded;
    pl.isinwater = c.water;
    lv.step();
    EXPECT_FLOAT_EQ(lv.body().gravityScale(), c.gravity);
    EXPECT_EQ(pl.JumpTime, !c.grounded);
}

// The sea is asked first and gives 4 whatever the other flags are. Outside it, only a ball on the
// ground and out of the water gets 7; in the air, in water or both it gets 2.
INSTANTIATE_TEST_SUITE_P(Table, PlayerGravity,
                         ::testing::Values(GravityCase{true, true, false, 4}, GravityCase{true, false, true, 4},
                                           GravityCase{false, false, false, 2}, GravityCase{false, true, true, 2},
                                           GravityCase{false, false, true, 2}, GravityCase{false, true, false, 7}));

// --- idle and fright ----------------------------------------------------------------------

struct IdleCase {
    // Spin is in degrees per second, and its sign is the direction of the turn, which must not
    // matter.
    float spin;
    bool deadForGood;
    bool fright;
    bool idleBefore;
    bool idleAfter;
};

class PlayerIdle : public ::testing::TestWithParam<IdleCase> {};

// isStopCharacter is called directly after the spin is set, with no step between, so friction
// cannot change the spin before it is compared with the limit.
TEST_P(PlayerIdle, IdleBelowThirtyDegreesPerSecond) {
    const IdleCase& c = GetParam();
    Level lv;
    lv.step();
    player& pl = lv.pl();
    Animator& a = lv.ball().require<Animator>();
    // The flag is given a known value first, so that a row can tell "left alone" from "written
    // with the same value".
    a.setBool("idle", c.idleBefore);
    pl.deathhh = c.deadForGood;
    pl.EnemInfo = c.fright;
    lv.body().setAngularVelocity(c.spin);
    pl.isStopCharacter();
    EXPECT_EQ(a.getBool("idle"), c.idleAfter);
    EXPECT_EQ(a.getBool("prehorror"), c.fright);
}

// The limit itself counts as moving: 29.9 turns idle on, 30 turns it off. Being dead only keeps
// idle from being turned on; at spin 200 it is still turned off, as the row from true to false
// shows. During fright idle is not written either way, and prehorror simply follows EnemInfo.
INSTANTIATE_TEST_SUITE_P(Table, PlayerIdle,
                         ::testing::Values(IdleCase{0, false, false, false, true},
                                           IdleCase{29.9f, false, false, false, true},
                                           IdleCase{-29.9f, false, false, false, true},
                                           IdleCase{30, false, false, true, false},
                                           IdleCase{-30, false, false, true, false},
                                           IdleCase{200, false, false, true, false},
                                           IdleCase{0, true, false, false, false},   // dead: left alone
                                           IdleCase{0, true, false, true, true},
                                           IdleCase{200, true, false, true, false},
                                           IdleCase{200, false, true, true, true},   // fright: idle kept
                                           IdleCase{0, false, true, false, false}));

}  // namespace
}  // namespace plimo
