// Springs, fright and saw zones, birds and the camera's no-follow zone, end to end through
// real trigger contacts on the fixture level.
#include "ball/player_support.h"
#include "camera/camerafollow.h"

namespace plimo {
namespace {

using test::Level;

/// A parked trigger of `tag` made while the level runs, optionally with an animator parameter.
Object& zone(Level& lv, const std::string& name, const std::string& tag, const char* parameter = nullptr) {
    // The Object& stays usable for the whole test, and zones are found again by this name when
    // touch() and leave() move them.
    Object& o = lv.h.scene().createObject(name);
    o.setTag(tag);
    // The same far spot that Level::leave() uses, so no contact begins until the test calls
    // touch().
    o.setPosition({300, 80, 0});
    if (parameter) {
        // Only a zone with a parameter gets an Animator. Calling require<Animator>() on one made
        // without it would fail the lookup.
        auto& a = o.add<Animator>();
        a.parameters = {parameter};
        a.setBool(parameter, false);
    }
    auto& box = o.add<BoxCollider>();
    box.setSize({1.5f, 1.5f});
    box.setTrigger(true);
    return o;
}

// One row per kind of spring. The flag is a pointer to a member, so the same test body can read a
// different bool of player for each tag.
struct SpringCase {
    const char* tag;
    const char* parameter;
    bool player::*flag;
};

class PlayerSprings : public ::testing::TestWithParam<SpringCase> {};

TEST_P(PlayerSprings, TouchingASpringSetsItsParameterAndFlagAndLeavingClearsThem) {
    const SpringCase& c = GetParam();
    Level lv;
    lv.run(30);
    Object& spring = zone(lv, "TestSpring", c.tag, c.parameter);
    lv.touch("TestSpring");
    // Two frames are enough for a contact: with five physics steps in six frames, no two frames in
    // a row are both without one.
    lv.run(2);
    EXPECT_TRUE(spring.require<Animator>().getBool(c.parameter));
    EXPECT_TRUE(lv.pl().*c.flag);
    lv.leave("TestSpring");
    lv.run(2);
    EXPECT_FALSE(spring.require<Animator>().getBool(c.parameter));
    EXPECT_FALSE(lv.pl().*c.flag);
}
INSTANTIATE_TEST_SUITE_P(Table, PlayerSprings,
                         ::testing::Values(SpringCase{"yay", "Touch", &player::isyay},
                                           SpringCase{"rightyay", "Touched", &player::issagyay}));

TEST(PlayerZones, FrightAndSawZonesFrightenWhileInsideAndTheSawSoundFollows) {
    Level lv([](Prefs& p) { p.setFloat("Sound", 1.0f); });  // an empty store mutes the effects
    lv.run(30);
    // This zone has no Animator of its own; the "prehorror" parameter checked below belongs to the
    // ball's.
    zone(lv, "Saw", "cark");
    lv.touch("Saw");
    lv.run(2);
    EXPECT_TRUE(lv.pl().EnemInfo);
    EXPECT_TRUE(lv.pl().isinCark);
    EXPECT_TRUE(lv.obj("carkSound").require<SoundSource>().isPlaying());
    EXPECT_TRUE(lv.ball().require<Animator>().getBool("prehorror"));
    lv.leave("Saw");
    lv.run(2);
    EXPECT_FALSE(lv.pl().EnemInfo);
    EXPECT_FALSE(lv.pl().isinCark);
    EXPECT_FALSE(lv.obj("carkSound").require<SoundSource>().isPlaying());
    EXPECT_FALSE(lv.ball().require<Animator>().getBool("prehorror"));
}

TEST(PlayerZones, ABirdIsRemovedWithItsSoundAndTheBallBouncesFromTheAir) {
    Level lv([](Prefs& p) { p.setFloat("Sound", 1.0f); });
    lv.run(30);
    // Removing the bird means deactivating it: the object still exists afterwards, so this
    // reference can be asked for activeSelf().
    Object& bird = zone(lv, "Bird", "bird");
    lv.lift();
    lv.step();
    // Cleared by hand after the step, so the bounce is tested for a ball in the air whatever the
    // earlier floor contact left behind.
    lv.pl().isGrounded = false;
    // Read after lift() has zeroed the velocity and one step has run, so only what the next steps
    // add is compared.
    float before = lv.body().velocity().y;
    bird.setPosition(lv.ball().position());
    lv.steps(2);  // the contact, then the step the bounce's force acts in
    EXPECT_FALSE(bird.activeSelf());
    EXPECT_TRUE(lv.obj("ExcoSound").require<SoundSource>().isPlaying());
    EXPECT_GT(lv.body().velocity().y, before + 1.0f);  // the bounce, against gravity
}

TEST(PlayerZones, ANoFollowZoneStopsTheCameraForTheRestOfTheRun) {
    Level lv;
    lv.run(30);
    zone(lv, "Stop", "noneFollow");
    lv.touch("Stop");
    lv.run(2);
    EXPECT_TRUE(lv.pl().NoneFollow);
    lv.leave("Stop");
    // Taken once the flag is set. The ball then goes to x 20, which a following camera would
    // answer by moving.
    Vec3 cam = lv.obj("Main Camera").position();
    lv.ball().setPosition({20, 5, 0});
    lv.run(10);
    EXPECT_TRUE(lv.pl().NoneFollow);  // leaving the zone changes nothing
    EXPECT_FLOAT_EQ(lv.obj("Main Camera").position().x, cam.x);
}

}  // namespace
}  // namespace plimo

namespace plimo {
namespace {

// A row gives the value of isSea and the isGrounded expected after leaving the water.
struct FishCase {
    bool seaLevel;
    bool groundedAfter;
};
class PlayerFish : public ::testing::TestWithParam<FishCase> {};

TEST_P(PlayerFish, TheFishSwimsAndLeavingTheWaterRestoresItsJumpWithMassTen) {
    // Level runs this before it starts the scene, so the character is already in the store when
    // the scene is built.
    test::Level lv([](Prefs& p) { p.setText("Character", "Corona"); });
    lv.run(30);
    lv.pl().isSea = GetParam().seaLevel;
    // Kept from before the water, because the jump speed is replaced by 5650 inside and must come
    // back to this value.
    int startJump = lv.pl().StartJumpSpeed;
    lv.touch("Sea");
    lv.run(2);
    EXPECT_TRUE(lv.pl().isinwater);
    EXPECT_EQ(lv.pl().OrangeJumpSpeed, 5650);
    EXPECT_FALSE(lv.pl().isdeath || lv.pl().deathhh || lv.pl().waterdrown);  // the fish does not drown
    // Set to true so that both outcomes show: it stays true in the first row and is cleared by
    // leaving in the second.
    lv.pl().isGrounded = true;
    lv.leave("Sea");
    lv.run(2);
    EXPECT_FALSE(lv.pl().isinwater);
    EXPECT_EQ(lv.pl().OrangeJumpSpeed, startJump);
    EXPECT_FLOAT_EQ(lv.body().mass(), 10.0f);
    EXPECT_EQ(lv.pl().isGrounded, GetParam().groundedAfter);  // only a sea level clears it
}
INSTANTIATE_TEST_SUITE_P(Table, PlayerFish, ::testing::Values(FishCase{false, true}, FishCase{true, false}));

}  // namespace
}  // namespace plimo
