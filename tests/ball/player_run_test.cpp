// Contacts, death and continue, finish and the level HUD of the ball controller.
#include "ball/player_support.h"

namespace plimo {
namespace {

using test::Level;

// The run also takes the level through its start step. A value a test writes before this call,
// like isforestarena in PlayerFinish, is there when that step runs; one written after it is first
// seen by the next frame.
Level& settled(Level& lv) {
    lv.run(30);  // at rest on the floor
    return lv;
}

// --- stars --------------------------------------------------------------------------

TEST(PlayerStars, TwoStarsInOneStepCountOnceAndBothGo) {
    // Both stars lie on the ball in the same step. The first contact counts and takes the star
    // lock; the second finds the lock held, so its star is removed without adding to the count.
    Level lv;
    settled(lv);
    lv.touch("Star1");
    lv.touch("Star2");
    lv.step();
    EXPECT_EQ(lv.pl().StarCount, 1);
    EXPECT_EQ(lv.h.scene().tryFind("Star1"), nullptr);
    EXPECT_EQ(lv.h.scene().tryFind("Star2"), nullptr);
    EXPECT_TRUE(lv.obj("Audio/Star").require<SoundSource>().isPlaying());
    lv.run(2);  // the lock has run out
    lv.touch("Star3");
    lv.run(2);  // the counter shows the count at the start of each step
    // Star3 raises the count from 1 to 2 once the lock is gone. The text needs one frame more,
    // because the first of the two frames still writes the count it began with, 1.
    EXPECT_EQ(lv.pl().StarCount, 2);
    EXPECT_EQ(lv.obj("Canvas/StarText").require<Text>().text, "2");
}

// The expected count also tells whether the star must be gone: 1 means taken and removed, 0 means
// neither.
struct StarDeadCase {
    bool isdeath, deathhh;
    int counted;
};
class PlayerStarsDead : public ::testing::TestWithParam<StarDeadCase> {};

// Each dead flag is tried alone and then with the other. With isdeath or deathhh alone the star
// still counts; only the row with both set leaves StarCount at 0 and Star1 in the scene.
TEST_P(PlayerStarsDead, OnlyBothDeadFlagsStopTheStars) {
    Level lv;
    settled(lv);
    lv.pl().isdeath = GetParam().isdeath;
    lv.pl().deathhh = GetParam().deathhh;
    lv.touch("Star1");
    lv.step();
    EXPECT_EQ(lv.pl().StarCount, GetParam().counted);
    EXPECT_EQ(lv.h.scene().tryFind("Star1") == nullptr, GetParam().counted == 1);
}
INSTANTIATE_TEST_SUITE_P(Table, PlayerStarsDead,
                         ::testing::Values(StarDeadCase{false, false, 1}, StarDeadCase{true, false, 1},
                                           StarDeadCase{false, true, 1}, StarDeadCase{true, true, 0}));

// --- one answer per touch --------------------------------------------------------------------
// The ball has two colliders (its circle and its feet); every rule acts once per touch of an
// object, whatever colliders either side has.

TEST(PlayerTouches, AFinishPushesOnceStartsOneRoutineAndRaisesProgressByOne) {
    // Level 5 is played with 3 stored, so one answer writes 4 and a second would write 5. Starting
    // from 4 would hide a second answer, because the raises end once the count has reached the
    // level being played.
    Level lv([](Prefs& p) {
        p.setInt("GetBtn", 5);
        p.setInt("LevelCount", 3);  // a level beyond the next: a second answer would raise it twice
    });
    settled(lv);
    // Off the floor, no floor contact disturbs the horizontal velocity that is measured at the
    // end.
    lv.lift();
    lv.step();
    // Counts are taken just before the contact and compared as differences, so routines and sounds
    // the level started earlier do not matter.
    const int routinesBefore = lv.h.scene().activeRoutineCount();
    const std::uint32_t soundsBefore = lv.obj("Audio/Finish").require<SoundSource>().playSerial();
    // The push follows the ball's own right axis, which turns as the ball rolls. Its x part is
    // read before the contact so that the expected speed, 6 × rx, holds for whatever angle the
    // ball came to rest at.
    const float rx = lv.ball().right().x;
    lv.touch("FinishLine");
    lv.steps(2);  // the contact, then the step the push acts in
    EXPECT_EQ(lv.h.prefs->getInt("LevelCount"), 4);
    EXPECT_EQ(lv.obj("Audio/Finish").require<SoundSource>().playSerial(), soundsBefore + 1);
    EXPECT_EQ(lv.h.scene().activeRoutineCount(), routinesBefore + 1) << "one finish routine";
    // power 100 × 3 along the ball's right axis, one step on mass 1: 6 units per second.
    EXPECT_NEAR(lv.body().velocity().x, 6.0f * rx, 0.3f);
}

// Entering and passing a checkpoint are separate events, and the ball has two colliders that may
// report each of them. The serial is compared after both events, so a second sound from either one
// would show as before + 2.
TEST(PlayerTouches, ACheckpointPlaysItsSoundOnce) {
    Level lv;
    settled(lv);
    const std::uint32_t before = lv.obj("Audio/Checkpoint").require<SoundSource>().playSerial();
    lv.touch("CP1");
    lv.step();
    lv.lift();  // leaving it passes it
    lv.step();
    EXPECT_EQ(lv.pl().checkName, "CP1");
    EXPECT_EQ(lv.obj("Audio/Checkpoint").require<SoundSource>().playSerial(), before + 1);
}

// Two full rounds show that the damage adds up, 100 to 85 to 70, and that the flash can start
// again after it has ended.
TEST(PlayerTouches, EachBumpOfTheBossCostsItFifteenAndFlashesIt) {
    Level lv;
    settled(lv);
    // A reference, not a copy: each check below reads the sprite's colour as it is at that moment
    // of the flash.
    const Color& colour = lv.obj("Boss").require<Sprite>().color;
    for (double want : {85.0, 70.0}) {
        lv.touch("Boss");
        lv.step();  // the bump's step: its flash starts in this frame
        EXPECT_DOUBLE_EQ(lv.obj("Boss").require<boss>().bossHealt, want);
        // White after 0.05 s, red after 0.10 s, ..., white again once the flash is over (its
        // ten waits, each a whole number of frames, end 38 frames after the bump).
        lv.run(5);
        EXPECT_EQ(colour, Color::white());
        lv.run(1);
        EXPECT_EQ(colour, Color::red());
        // 5 + 1 + 34 makes 40 frames since the bump, two past the end of the flash, so the next
        // round begins from a white sprite with no flash still running.
        lv.run(34);
        EXPECT_EQ(colour, Color::white());
        // Damage is dealt once per touch, so the touch has to end here. Without this the second
        // round would still be in the first touch and the health would stay at 85.
        lv.leave("Boss");
        lv.step();
    }
}

// The frames after the lock matter: a second collider reporting the same star late would no longer
// be held back by the lock, and would show up here as a count of 2 or a second pop.
TEST(PlayerTouches, AStarCountsOnceAndPopsOnce) {
    Level lv;
    settled(lv);
    const std::uint32_t before = lv.obj("Audio/Star").require<SoundSource>().playSerial();
    lv.touch("Star1");
    lv.step();
    lv.run(3);  // past the star lock
    EXPECT_EQ(lv.pl().StarCount, 1);
    EXPECT_EQ(lv.obj("Audio/Star").require<SoundSource>().playSerial(), before + 1);
}

// --- stomps -------------------------------------------------------------------------------

TEST(PlayerStomp, FromTheAirRemovesTheEnemyAndBounces) {
    Level lv;
    settled(lv);
    lv.lift();
    lv.step();
    // The flag is what separates a stomp from a deadly touch, so it is cleared by hand and the
    // case does not depend on when the floor trigger reports that the ball has left.
    lv.pl().isGrounded = false;
    lv.touch("Head");
    // Read after the head is placed but before any step runs, so the difference below holds only
    // what the two steps did.
    const float vyBefore = lv.body().velocity().y;
    lv.steps(2);  // the contact, then the step the bounce's force acts in
    EXPECT_FALSE(lv.any("Enemy").activeSelf());
    EXPECT_FALSE(lv.pl().isdeath);
    EXPECT_FALSE(lv.pl().isexxcorona);
    // One step of the force StartJumpSpeed on mass 1: +110 units per second, less a little gravity.
    EXPECT_GT(lv.body().velocity().y, vyBefore + 100.0f);
}

// The counterpart of the stomp: the same touch of the same head, with only isGrounded different.
// It is an ASSERT because without the floor the touch would be a stomp, and the checks after it
// would mean nothing.
TEST(PlayerStomp, OnTheGroundKills) {
    Level lv;
    settled(lv);
    ASSERT_TRUE(lv.pl().isGrounded);
    lv.touch("Head");
    lv.step();
    EXPECT_TRUE(lv.pl().isdeath);
    EXPECT_TRUE(lv.any("Enemy").activeSelf());
}

// --- death flags ------------------------------------------------------------------------------

struct DeathCase {
    const char* character;
    const char* hazard;
    // Number of separate touches of the hazard, with the ball leaving it between them. Two are
    // needed to use up a spare life and then die for good.
    int deaths;
    bool isdeath, deathhh, waterdrown;
    bool respawned;
};
// The rows keep the two ends apart: spikes set isdeath, the sea sets deathhh and waterdrown but
// not isdeath. Tomato survives its first spikes by respawning and has both flags set by the
// second. Corona is untouched by the sea.
class PlayerDeath : public ::testing::TestWithParam<DeathCase> {};

TEST_P(PlayerDeath, FlagsAfterDeath) {
    const DeathCase& c = GetParam();
    Level lv([&](Prefs& p) { p.setText("Character", c.character); });
    settled(lv);
    for (int i = 0; i < c.deaths; ++i) {
        lv.touch(c.hazard);
        lv.step();
        // The hazard is left only between deaths, never after the last one, because leaving it
        // clears isdeath and deathhh, the very flags checked below.
        if (i + 1 < c.deaths) {
            lv.leave(c.hazard);
            lv.step();
        }
    }
    player& pl = lv.pl();
    EXPECT_EQ(pl.isdeath, c.isdeath);
    EXPECT_EQ(pl.deathhh, c.deathhh);
    EXPECT_EQ(pl.waterdrown, c.waterdrown);
    // A spare life puts the ball 2 units right of the marker, which stands at 0, and marks itself
    // as spent by raising doubleliferedball to 1. The position is checked only for the row that
    // ends in a respawn.
    if (c.respawned) {
        EXPECT_NEAR(lv.ball().position().x, 2.0f, 0.2f);  // marker at the start + 2
        EXPECT_EQ(pl.doubleliferedball, 1);
    }
}
INSTANTIATE_TEST_SUITE_P(
    Table, PlayerDeath,
    ::testing::Values(DeathCase{"Orange", "Spikes", 1, true, false, false, false},
                      DeathCase{"Football", "Spikes", 1, true, false, false, false},
                      DeathCase{"Tomato", "Spikes", 1, false, false, false, true},
                      DeathCase{"Tomato", "Spikes", 2, true, true, false, false},
                      DeathCase{"Orange", "Sea", 1, false, true, true, false},
                      DeathCase{"Tomato", "Sea", 1, false, true, true, false},
                      DeathCase{"Corona", "Sea", 1, false, false, false, false}));

// Plain tests may share the name of the parameterized suite above, since GoogleTest registers that
// one under its prefix as Table/PlayerDeath.
TEST(PlayerDeath, LeavingTheDeathObjectClearsBothFlags) {
    Level lv;
    settled(lv);
    lv.pl().deathtimeRespawn = true;  // inside without dying, so the colliders stay on
    lv.touch("Spikes");
    lv.step();
    // The grace kept the contact from setting these, so they are set by hand. Leaving must clear
    // the first two and keep waterdrown, since a drowned ball stays drowned when it gets out of
    // the sea.
    lv.pl().isdeath = true;
    lv.pl().deathhh = true;
    lv.pl().waterdrown = true;
    lv.leave("Spikes");
    lv.step();
    EXPECT_FALSE(lv.pl().isdeath);
    EXPECT_FALSE(lv.pl().deathhh);
    EXPECT_TRUE(lv.pl().waterdrown);
}

// The same touch kills Orange in the table above; only deathtimeRespawn differs here.
TEST(PlayerDeath, GraceStopsDeathContacts) {
    Level lv;
    settled(lv);
    lv.pl().deathtimeRespawn = true;
    lv.touch("Spikes");
    lv.step();
    EXPECT_FALSE(lv.pl().isdeath);
}

TEST(PlayerDeath, NoCheckpointNoContinueThenFailurePanel) {
    Level lv;
    settled(lv);
    lv.touch("Spikes");
    lv.step();
    EXPECT_FALSE(lv.any("ContinueButton").activeSelf());
    EXPECT_TRUE(lv.any("Explosion").activeSelf());
    // The list holds the ball's own sprite as well as those of its children, so no part of the
    // character may stay visible behind the explosion.
    for (const Sprite* s : lv.ball().getAllInChildren<Sprite>()) EXPECT_FALSE(s->enabled()) << s->object().path();
    // The camera component is looked up by name and its ydirection read through the type's field
    // table, so this test needs no C++ type for it.
    EXPECT_FALSE(lv.obj("Main Camera").get("camerafollow")->type().field("ydirection")->get(
        *lv.obj("Main Camera").get("camerafollow")).boolean);
    // Explosion for 0.4 s, the failure panel at 1.5 s: not a frame before, in the frame it is due.
    lv.run(23);
    EXPECT_TRUE(lv.any("Explosion").activeSelf());
    lv.run(1);
    EXPECT_FALSE(lv.any("Explosion").activeSelf());
    // Written as a difference to keep the count from the moment of death: 24 frames are already
    // gone, this goes on to frame 89, and the next is frame 90, which is 1.5 s at 60 frames per
    // second.
    lv.run(89 - 24);
    EXPECT_FALSE(lv.any("DeathPanel").activeSelf());
    lv.run(1);
    EXPECT_TRUE(lv.any("DeathPanel").activeSelf());
}

// The second way to die, with its own timing and look: the sprites stay visible but faded, and
// bubbles take the place of the explosion.
TEST(PlayerDeath, DrowningOffersNoContinueAndFadesWhatThePlayerSees) {
    Level lv;
    settled(lv);
    // A passed checkpoint is faked so that the missing Continue button can come only from the
    // drowning. Without it the button would be hidden anyway, as in the test above.
    lv.pl().checkName = "CP1";
    lv.touch("Sea");
    lv.step();
    EXPECT_FALSE(lv.any("ContinueButton").activeSelf());
    EXPECT_TRUE(lv.any("Bubbles").activeSelf());
    // The ball's own sprite and the character look over it fade alike.
    for (const Sprite* s : lv.ball().getAllInChildren<Sprite>()) EXPECT_NEAR(s->color.a, 0.75f, 1e-6) << s->object().path();
    EXPECT_EQ(lv.pl().OrangeJumpSpeed, 0);
    EXPECT_TRUE(lv.pl().EnemInfo);
    // The failure panel 2.1 s after the drowning: not a frame before, in the frame it is due.
    lv.run(125);
    // 125 frames are about 2.083 s; the 126th brings the time to 2.1 s, and the panel with it.
    EXPECT_FALSE(lv.any("DeathPanel").activeSelf());
    lv.run(1);
    EXPECT_TRUE(lv.any("DeathPanel").activeSelf());
}

// Drowning leaves the sprites at alpha 0.75 and nothing else in the run turns them back, so the
// continue itself has to restore the colour of the ball and of the character look over it.
TEST(PlayerDeath, ARespawnShowsTheBallAgainAtFullColour) {
    Level lv;
    settled(lv);
    lv.touch("CP1");
    lv.step();
    lv.lift();
    lv.step();
    lv.leave("CP1");
    lv.touch("Sea");  // drowned: faded
    lv.step();
    lv.leave("Sea");
    // deneme is the continue action. It is called directly here, since drowning does not show the
    // button for it.
    lv.pl().deneme();
    lv.step();
    for (const Sprite* s : lv.ball().getAllInChildren<Sprite>()) {
        EXPECT_TRUE(s->enabled()) << s->object().path();
        EXPECT_EQ(s->color, Color::white()) << s->object().path();
    }
}

struct DrownedThenDeathCase {
    const char* character;
};
class PlayerDrownedDeath : public ::testing::TestWithParam<DrownedThenDeathCase> {};

// The character matters because of the spare life: Tomato would normally use it and respawn at the
// first spikes, while Orange has none to use. After drowning both must behave alike.
TEST_P(PlayerDrownedDeath, ADeadlyTouchOnTheWayDownTurnsTheCollidersOffAndNothingMore) {
    Level lv([&](Prefs& p) { p.setText("Character", GetParam().character); });
    settled(lv);
    lv.touch("Sea");
    lv.step();
    ASSERT_TRUE(lv.pl().waterdrown);
    // Kept to tell sinking from respawning. A respawn would move the ball to the marker at 0 plus
    // 2, well outside the 0.5 allowed below.
    const Vec3 sinking = lv.ball().position();
    lv.touch("Spikes");
    lv.step();
    player& pl = lv.pl();
    EXPECT_FALSE(lv.ball().require<CircleCollider>().enabled());
    EXPECT_FALSE(pl.getCol->enabled());
    EXPECT_TRUE(pl.waterdrown);
    EXPECT_FALSE(pl.isdeath);
    EXPECT_EQ(pl.doubleliferedball, 0) << "the spare life is kept";
    EXPECT_NEAR(lv.ball().position().x, sinking.x, 0.5f) << "no respawn under the drowning panel";
    // 130 frames run past the 126 that the drowning panel takes, which shows that the second
    // deadly touch did not stop the routine already waiting to open it.
    lv.run(130);
    EXPECT_TRUE(lv.any("DeathPanel").activeSelf());
    EXPECT_FALSE(lv.any("ContinueButton").activeSelf());
}
INSTANTIATE_TEST_SUITE_P(Table, PlayerDrownedDeath,
                         ::testing::Values(DrownedThenDeathCase{"Orange"}, DrownedThenDeathCase{"Tomato"}),
                         [](const auto& i) { return std::string(i.param.character); });

// --- checkpoints and continue -------------------------------------------------------------------

TEST(PlayerCheckpoint, StartPointNeverCounts) {
    // Touching and leaving is what passes an ordinary checkpoint. For StartPoint the same moves
    // must leave the name empty, the marker at 0 and the collider on.
    Level lv;
    settled(lv);
    lv.touch("StartPoint");
    lv.step();
    lv.leave("StartPoint");
    lv.step();
    EXPECT_EQ(lv.pl().checkName, "");
    EXPECT_NEAR(lv.obj("Respawn").position().x, 0.0f, 1e-3);
    EXPECT_TRUE(lv.obj("StartPoint").require<BoxCollider>().enabled());
}

TEST(PlayerCheckpoint, LeavingACheckpointMovesTheMarkerOnceAndTheContinueRespawns) {
    Level lv;
    settled(lv);
    lv.touch("CP1");
    lv.step();
    // Read after the touch, because the touch brings the checkpoint to the ball; the marker must
    // take this x and not the one from the content.
    const Vec3 cp = lv.obj("CP1").position();
    lv.lift();  // the ball leaves the checkpoint
    lv.step();
    EXPECT_EQ(lv.pl().checkName, "CP1");
    EXPECT_NEAR(lv.obj("Respawn").position().x, cp.x, 1e-3);
    // The collider is turned off once the checkpoint is passed, so rolling back over it cannot
    // move the marker again.
    EXPECT_FALSE(lv.obj("CP1").require<BoxCollider>().enabled());
    EXPECT_TRUE(lv.any("Banner").activeSelf());
    EXPECT_EQ(lv.any("Banner").require<Text>().text, "CHECKPOINT");
    EXPECT_EQ(lv.any("Banner").require<Text>().fontSize, 20);
    EXPECT_TRUE(lv.any("Banner").require<Text>().outline);
    EXPECT_EQ(lv.any("Banner").require<Text>().outlineOffset, Vec2(2.5f, 1.5f));

    // The crate is pushed away from the place recorded at the start, x 60, y 3 and 30 degrees, so
    // that the checks at the end can tell whether the continue put it back.
    lv.obj("Crate").setPosition({61, 9, 0});
    lv.obj("Crate").setEulerAngles({0, 0, 80});
    lv.touch("Spikes");
    lv.step();
    EXPECT_TRUE(lv.any("ContinueButton").activeSelf());
    // The leading spaces belong to the text and must match exactly.
    EXPECT_EQ(lv.any("ContinueButton").requireChild("Text").require<Text>().text, "      CONTINUE");
    EXPECT_FALSE(lv.any("ContinueButton").requireChild("Image").activeSelf());

    lv.pl().deneme();
    lv.step();
    player& pl = lv.pl();
    EXPECT_FALSE(pl.checkPo);
    EXPECT_FALSE(pl.isdeath);
    EXPECT_NEAR(lv.ball().position().x, cp.x + 2.0f, 0.2f);
    EXPECT_TRUE(lv.ball().require<Sprite>().enabled());
    EXPECT_NEAR(lv.obj("Crate").position().x, 60.0f, 1e-3);
    EXPECT_NEAR(lv.obj("Crate").position().y, 3.0f, 1e-3);
    EXPECT_NEAR(lv.obj("Crate").eulerAngles().z, 30.0f, 1e-2);
}

// --- finish ------------------------------------------------------------------------------------

struct FinishCase {
    const char* what;
    bool forest;
    // Zero for either stored count means the key is not written at all, so the level starts from a
    // store without it.
    int level, levelCount, forestCount;
    int stars;
    int wantLevelCount, wantForestCount;
    // locket is the mark stored under the level's own number, such as key "5", and needs all the
    // stars. f1 needs all the stars as well, and only forest 76 sets it.
    bool locket, f1;
};
class PlayerFinish : public ::testing::TestWithParam<FinishCase> {};

// Progress rises even when stars are missing: with 1 star of 2 in level 5, LevelCount still goes
// from 4 to 5 while key "5" stays 0. A higher stored count is never lowered, so 7 stays 7. Forest
// 76 on an empty store goes straight to 76, and arena and forest counts do not touch each other.
TEST_P(PlayerFinish, WritesProgressOnce) {
    const FinishCase& c = GetParam();
    Level lv([&](Prefs& p) {
        p.setInt("GetBtn", c.level);
        if (c.levelCount) p.setInt("LevelCount", c.levelCount);
        if (c.forestCount) p.setInt("ForestCount", c.forestCount);
    });
    // Both values are set before the first frame, so the run has them from its start step on.
    lv.pl().isforestarena = c.forest;
    lv.pl().StarCount = c.stars;  // HowManyStar is 2 in the fixture
    settled(lv);
    for (int pass = 0; pass < 2; ++pass) {  // a second finish contact raises nothing
        lv.touch("FinishLine");
        lv.step();
        lv.leave("FinishLine");
        lv.step();
    }
    Prefs& p = *lv.h.prefs;
    EXPECT_TRUE(lv.pl().Finish) << c.what;
    EXPECT_EQ(p.getInt("LevelCount"), c.wantLevelCount) << c.what;
    EXPECT_EQ(p.getInt("ForestCount"), c.wantForestCount) << c.what;
    EXPECT_EQ(p.getInt(std::to_string(c.level)), c.locket ? 1 : 0) << c.what;
    EXPECT_EQ(p.getInt("f1"), c.f1 ? 1 : 0) << c.what;
    EXPECT_EQ(p.getInt("typeArena"), c.forest ? 1 : 0) << c.what;
    EXPECT_EQ(lv.any("Stars").require<Text>().text, std::to_string(c.stars)) << c.what;
    lv.run(130);
    EXPECT_TRUE(lv.any("FinishPanel").activeSelf()) << c.what;
}
INSTANTIATE_TEST_SUITE_P(
    Table, PlayerFinish,
    ::testing::Values(FinishCase{"arena 5 after 4", false, 5, 4, 0, 2, 5, 0, true, false},
                      FinishCase{"arena 5 after 7", false, 5, 7, 0, 2, 7, 0, true, false},
                      FinishCase{"one star short", false, 5, 4, 0, 1, 5, 0, false, false},
                      FinishCase{"forest 76, empty store", true, 76, 0, 0, 2, 0, 76, true, true},
                      FinishCase{"forest 76 after 80", true, 76, 0, 80, 2, 0, 80, true, true},
                      FinishCase{"forest 76 short of stars", true, 76, 0, 0, 0, 0, 76, false, false},
                      FinishCase{"forest 77 after 76", true, 77, 0, 76, 2, 0, 77, true, false}));

// 10 stored stars and the 3 of this run make 13. A second payment would make 16. The store and the
// TotalStar field are both checked because they must stay equal.
TEST(PlayerFinish, ExtraRewardPaysOncePerRun) {
    Level lv([](Prefs& p) { p.setInt("TotalStar", 10); });
    lv.pl().StarCount = 3;
    settled(lv);
    lv.touch("FinishLine");
    lv.step();
    lv.pl().DoubleStarRewarded();
    lv.pl().DoubleStarRewarded();
    EXPECT_EQ(lv.h.prefs->getInt("TotalStar"), 13);
    EXPECT_EQ(lv.pl().TotalStar, 13);
}

// --- HUD ---------------------------------------------------------------------------------------

struct LanguageCase {
    const char* stored;
    const char* paused;
    const char* restart;
    const char* failed;
    const char* next;
    const char* title;
};
class PlayerLanguage : public ::testing::TestWithParam<LanguageCase> {};

// The stored name is matched by case: "Turkish" selects the Turkish texts, while "turkish" falls
// back to English like any name without texts of its own. MENU and CHECKPOINT are the same in both
// languages, so they are checked as constants and not taken from the row.
TEST_P(PlayerLanguage, PanelTexts) {
    const LanguageCase& c = GetParam();
    Level lv([&](Prefs& p) { p.setText("Language", c.stored); });
    lv.step();
    EXPECT_EQ(lv.any("PausedText").require<Text>().text, c.paused);
    EXPECT_EQ(lv.any("Canvas/DeathPanel/Home/Text").require<Text>().text, "MENU");
    EXPECT_EQ(lv.any("Canvas/DeathPanel/restart/Text").require<Text>().text, c.restart);
    EXPECT_EQ(lv.any("Text (1)").require<Text>().text, c.failed);
    EXPECT_EQ(lv.any("Canvas/FinishPanel/Button/Text").require<Text>().text, c.next);
    EXPECT_EQ(lv.any("Text (2)").require<Text>().text, c.title);
    EXPECT_EQ(lv.any("Canvas/DeathPanel/ContinueButton/Text").require<Text>().fontSize, 17);
    EXPECT_EQ(lv.any("Banner").require<Text>().text, "CHECKPOINT");
    EXPECT_EQ(lv.any("Banner").require<Text>().fontSize, 20);
    EXPECT_TRUE(lv.any("Banner").require<Text>().outline);
    EXPECT_EQ(lv.any("Banner").require<Text>().outlineOffset, Vec2(2.5f, 1.5f));
    EXPECT_EQ(lv.any("Banner").require<Text>().fontSize, 20);
}
INSTANTIATE_TEST_SUITE_P(
    Table, PlayerLanguage,
    ::testing::Values(LanguageCase{"", "PAUSED", "RESTART", "FAILED", "NEXT LEVEL", "CONGRATULATIONS"},
                      LanguageCase{"English", "PAUSED", "RESTART", "FAILED", "NEXT LEVEL", "CONGRATULATIONS"},
                      LanguageCase{"turkish", "PAUSED", "RESTART", "FAILED", "NEXT LEVEL", "CONGRATULATIONS"},
                      LanguageCase{"Turkish", "DURDURULDU", "YENİDEN OYNA", "GEÇİLEMEDİ", "SONRAKİ LEVEL",
                                   "TEBRİKLER"}));

// A negative music or sound value stands for a key that was never stored, and the level is then
// expected to act as if it were 0.
struct AudioCase {
    float music, sound;
    bool musicCross, soundCross;
    float starVolume;
};
class PlayerAudio : public ::testing::TestWithParam<AudioCase> {};

// Music follows its slider directly, so 0.6 gives volume 0.6 on the ball's own source. Sound only
// switches: at 0 each effect is silent, and above 0 each has a fixed volume, so 0.1 and 1 both
// give the star 0.35.
TEST_P(PlayerAudio, SlidersDriveVolumesAndTheStore) {
    const AudioCase& c = GetParam();
    Level lv([&](Prefs& p) {
        if (c.music >= 0) p.setFloat("Music", c.music);
        if (c.sound >= 0) p.setFloat("Sound", c.sound);
    });
    lv.step();
    const float music = c.music < 0 ? 0 : c.music;
    const float sound = c.sound < 0 ? 0 : c.sound;
    EXPECT_EQ(lv.any("MusicCross").activeSelf(), c.musicCross);
    EXPECT_EQ(lv.any("SoundCross").activeSelf(), c.soundCross);
    EXPECT_FLOAT_EQ(lv.ball().require<SoundSource>().volume, music);
    EXPECT_FLOAT_EQ(lv.obj("Audio/Star").require<SoundSource>().volume, c.starVolume);
    EXPECT_FLOAT_EQ(lv.obj("Audio/Lose").require<SoundSource>().volume, sound == 0 ? 0.0f : 1.0f);
    EXPECT_FLOAT_EQ(lv.obj("JumpSound").require<SoundSource>().volume, sound == 0 ? 0.0f : 0.5f);
    EXPECT_FLOAT_EQ(lv.h.prefs->getFloat("Music"), music);
    EXPECT_FLOAT_EQ(lv.h.prefs->getFloat("Sound"), sound);
}
INSTANTIATE_TEST_SUITE_P(Table, PlayerAudio,
                         ::testing::Values(AudioCase{-1, -1, true, true, 0.0f}, AudioCase{0, 0, true, true, 0.0f},
                                           AudioCase{0.1f, 0.1f, false, false, 0.35f},
                                           AudioCase{0.6f, 0, false, true, 0.0f},
                                           AudioCase{0, 1, true, false, 0.35f}));

// Frames go on while the time scale is 0. That is why the second step still sees isPause cleared
// and can set the scale back to 1.
TEST(PlayerPause, PauseStopsTimeAndShowsThePanel) {
    Level lv;
    settled(lv);
    lv.pl().isPause = true;
    lv.step();
    EXPECT_FLOAT_EQ(lv.h.runtime.timeScale(), 0.0f);
    EXPECT_TRUE(lv.any("PausePanel").activeSelf());
    EXPECT_TRUE(lv.any("ContinueBtn").activeSelf());
    EXPECT_FALSE(lv.any("PauseButton").activeSelf());
    lv.pl().isPause = false;
    lv.step();
    EXPECT_FLOAT_EQ(lv.h.runtime.timeScale(), 1.0f);
    EXPECT_FALSE(lv.any("PausePanel").activeSelf());
    EXPECT_TRUE(lv.any("PauseButton").activeSelf());
}

}  // namespace
}  // namespace plimo
