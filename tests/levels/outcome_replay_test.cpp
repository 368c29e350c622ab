// Replays on shipped levels: deaths with and without a checkpoint, the continue, the pause button,
// the tomato's spare life, and drowning for every ball but the fish.
#include "ball/player.h"
#include "levels/replay.h"

namespace plimo {
namespace {

using test::Harness;

// Plays one recorded death on level 1 to its end and reads the outcome from the scene. An empty
// checkName is the sign that no checkpoint was reached, which is the condition for the missing
// continue.
TEST(DeathReplay, ADeathBeforeAnyCheckpointOffersNoContinue) {
    Harness h;
    test::openLevel(h, 1);
    test::play(h.runtime, test::readReplay(test::kContent + "/replays/level1_death.txt"));
    // A fatal assertion inside a helper returns from that helper only, so the test has to leave by
    // itself before it reads a scene the replay never reached.
    if (HasFatalFailure()) return;
    player& pl = h.scene().find("Player").require<player>();
    EXPECT_TRUE(pl.isdeath);
    EXPECT_EQ(pl.checkName, "");
    Object& panel = *h.scene().findPath("Canvas/DeathPanel");
    EXPECT_TRUE(panel.activeInHierarchy());
    // The panel above it is shown, so the button's own flag is what must be off here; a hidden
    // parent could not explain its absence.
    EXPECT_FALSE(panel.child("ContinueButton")->activeSelf());
    test::expectGoldenEnd(h.runtime, *h.prefs, "level1_death");
}

// Two runs of one script: the first is cut at frame 479 to look at the offer while the ball is
// dead, the second starts afresh and plays on through the continue.
TEST(DeathReplay, ADeathAfterACheckpointContinuesBesideIt) {
    Harness h;
    test::openLevel(h, 2);
    InputScript script = test::readReplay(test::kContent + "/replays/level2_continue.txt");
    test::play(h.runtime, test::upTo(script, 479));
    if (HasFatalFailure()) return;
    player& before = h.scene().find("Player").require<player>();
    EXPECT_TRUE(before.isdeath);
    EXPECT_FALSE(before.checkName.empty());
    // Fatal, because without an offered button the second run has no continue to test.
    ASSERT_TRUE(h.scene().findPath("Canvas/DeathPanel/ContinueButton")->activeInHierarchy());

    Harness again;  // the whole script, continue included, from the start
    test::openLevel(again, 2);
    test::play(again.runtime, script);
    if (HasFatalFailure()) return;
    player& pl = again.scene().find("Player").require<player>();
    EXPECT_FALSE(pl.isdeath || pl.deathhh);
    EXPECT_FALSE(again.scene().findPath("Canvas/DeathPanel")->activeInHierarchy());
    // checkName doubles as the name of the checkpoint's object, so the expected place comes from
    // the scene and not from a fixed number.
    Object& checkpoint = again.scene().find(pl.checkName);
    // Up to 4 units on either side pass: a checkpoint at x = 50 accepts a ball from 46 to 54.
    EXPECT_NEAR(pl.object().position().x, checkpoint.position().x, 4.0f);
    EXPECT_GT(pl.object().position().y, -1.0f);  // back on the ground, not below it
    test::expectGoldenEnd(again.runtime, *again.prefs, "level2_continue");
}

}  // namespace
}  // namespace plimo

namespace plimo {
namespace {

TEST(PauseReplay, PausingStopsTheBallUntilTheContinueButton) {
    test::Harness h;
    test::openLevel(h, 1);
    InputScript script = test::readReplay(test::kContent + "/replays/level1_pause.txt");
    test::play(h.runtime, test::upTo(script, 70));
    if (HasFatalFailure()) return;
    Object& ball = h.scene().find("Player");
    // A copy, so the comparisons below use the position at the pause and not wherever the ball is
    // later.
    Vec3 paused = ball.position();
    EXPECT_EQ(h.runtime.timeScale(), 0.0f);
    EXPECT_TRUE(h.scene().findPath("Canvas/PausePanel")->activeInHierarchy());
    h.runtime.frames(120);  // still paused: time stands, the ball too
    EXPECT_EQ(ball.position(), paused);

    test::Harness again;
    test::openLevel(again, 1);
    test::play(again.runtime, script);
    if (HasFatalFailure()) return;
    EXPECT_EQ(again.runtime.timeScale(), 1.0f);
    // The position from the first run is a valid mark here because both runs open the same level
    // and get the same inputs up to the pause.
    EXPECT_GT(again.scene().find("Player").position().x, paused.x + 1.0f);  // rolling again
    test::expectGoldenEnd(again.runtime, *again.prefs, "level1_pause");
}

}  // namespace
}  // namespace plimo

namespace plimo {
namespace {

// The first run ends at frame 139, after one death, and the second plays the whole script to the
// lasting one. The character goes into each store before its level opens, so it is there when the
// scene starts.
TEST(TomatoReplay, TheSpareLifeRespawnsAtOnceAndTheSecondDeathIsForGood) {
    test::Harness h;
    h.prefs->setText("Character", "Tomato");
    test::openLevel(h, 1);
    InputScript script = test::readReplay(test::kContent + "/replays/level1_tomato.txt");
    test::play(h.runtime, test::upTo(script, 139));
    if (HasFatalFailure()) return;
    player& pl = h.scene().find("Player").require<player>();
    EXPECT_EQ(pl.doubleliferedball, 1);  // died once and came straight back
    EXPECT_FALSE(pl.isdeath || pl.deathhh);
    EXPECT_FALSE(h.scene().findPath("Canvas/DeathPanel")->activeInHierarchy());

    test::Harness again;
    again.prefs->setText("Character", "Tomato");
    test::openLevel(again, 1);
    test::play(again.runtime, script);
    if (HasFatalFailure()) return;
    player& last = again.scene().find("Player").require<player>();
    EXPECT_TRUE(last.isdeath && last.deathhh);
    EXPECT_TRUE(again.scene().findPath("Canvas/DeathPanel")->activeInHierarchy());
    test::expectGoldenEnd(again.runtime, *again.prefs, "level1_tomato");
}

}  // namespace
}  // namespace plimo

namespace plimo {
namespace {

// The character string is the stored choice, the ending of the golden name and the test's name, so
// it must be unique and made of letters and digits only.
struct DrownCase {
    const char* character;
    bool drowns;
};
class DrownReplay : public ::testing::TestWithParam<DrownCase> {};

// The pool lies past the checkpoint, so a death by contact there would offer a continue.
TEST_P(DrownReplay, EveryBallButTheFishDrownsInThePoolAndIsOfferedNoContinue) {
    test::Harness h;
    h.prefs->setText("Character", GetParam().character);
    test::openLevel(h, 4);
    test::play(h.runtime, test::readReplay(test::kContent + "/replays/level4_drown.txt"));
    if (HasFatalFailure()) return;
    player& pl = h.scene().find("Player").require<player>();
    Object& panel = *h.scene().findPath("Canvas/DeathPanel");
    EXPECT_TRUE(pl.isinwater);
    // Without a checkpoint the continue would be absent anyway, as in the level 1 death, and the
    // hidden button below would prove nothing about drowning.
    EXPECT_FALSE(pl.checkName.empty()) << "the replay must pass the checkpoint before the pool";
    if (GetParam().drowns) {
        EXPECT_TRUE(pl.waterdrown && pl.deathhh);
        EXPECT_TRUE(panel.activeInHierarchy());
        EXPECT_FALSE(panel.child("ContinueButton")->activeSelf()) << "no continue after drowning";
    } else {
        // The fish swims: alive, with its water jump, and no failure panel.
        EXPECT_FALSE(pl.waterdrown || pl.deathhh || pl.isdeath);
        EXPECT_EQ(pl.OrangeJumpSpeed, 5650);
        EXPECT_FALSE(panel.activeInHierarchy());
    }
    // Each character has its own expected end, such as "level4_drown.Tomato", since one script
    // leads to different results.
    test::expectGoldenEnd(h.runtime, *h.prefs, std::string("level4_drown.") + GetParam().character);
}
INSTANTIATE_TEST_SUITE_P(Characters, DrownReplay,
                         ::testing::Values(DrownCase{"Orange", true}, DrownCase{"Tomato", true}, DrownCase{"Football", true},
                                           DrownCase{"Quillo", true}, DrownCase{"Lemon", true}, DrownCase{"Corona", false}),
                         [](const auto& testInfo) { return std::string(testInfo.param.character); });

}  // namespace
}  // namespace plimo
