// Replays on shipped levels: a death before any checkpoint offers no continue, a death after one
// continues beside it, and the pause button stops the ball until the continue button.
#include "ball/player.h"
#include "levels/replay.h"

namespace plimo {
namespace {

using test::Harness;

TEST(DeathReplay, ADeathBeforeAnyCheckpointOffersNoContinue) {
    Harness h;
    test::openLevel(h, 1);
    test::play(h.runtime, test::readReplay(test::kContent + "/replays/level1_death.txt"));
    if (HasFatalFailure()) return;
    player& pl = h.scene().find("Player").require<player>();
    EXPECT_TRUE(pl.isdeath);
    EXPECT_EQ(pl.checkName, "");
    Object& panel = *h.scene().findPath("Canvas/DeathPanel");
    EXPECT_TRUE(panel.activeInHierarchy());
    EXPECT_FALSE(panel.child("ContinueButton")->activeSelf());
}

TEST(DeathReplay, ADeathAfterACheckpointContinuesBesideIt) {
    Harness h;
    test::openLevel(h, 2);
    InputScript script = test::readReplay(test::kContent + "/replays/level2_continue.txt");
    InputScript untilOffer = script;
    std::erase_if(untilOffer.frames, [](const InputScript::Frame& f) { return f.frame > 479; });
    test::play(h.runtime, untilOffer);
    if (HasFatalFailure()) return;
    player& before = h.scene().find("Player").require<player>();
    EXPECT_TRUE(before.isdeath);
    EXPECT_FALSE(before.checkName.empty());
    ASSERT_TRUE(h.scene().findPath("Canvas/DeathPanel/ContinueButton")->activeInHierarchy());

    Harness again;  // the whole script, continue included, from the start
    test::openLevel(again, 2);
    test::play(again.runtime, script);
    if (HasFatalFailure()) return;
    player& pl = again.scene().find("Player").require<player>();
    EXPECT_FALSE(pl.isdeath || pl.deathhh);
    EXPECT_FALSE(again.scene().findPath("Canvas/DeathPanel")->activeInHierarchy());
    Object& checkpoint = again.scene().find(pl.checkName);
    EXPECT_NEAR(pl.object().position().x, checkpoint.position().x, 4.0f);
    EXPECT_GT(pl.object().position().y, -1.0f);  // back on the ground, not below it
}

}  // namespace
}  // namespace plimo

namespace plimo {
namespace {

TEST(PauseReplay, PausingStopsTheBallUntilTheContinueButton) {
    test::Harness h;
    test::openLevel(h, 1);
    InputScript script = test::readReplay(test::kContent + "/replays/level1_pause.txt");
    auto upTo = [&](long last) {
        InputScript part = script;
        std::erase_if(part.frames, [last](const InputScript::Frame& f) { return f.frame > last; });
        return part;
    };
    test::play(h.runtime, upTo(70));
    if (HasFatalFailure()) return;
    Object& ball = h.scene().find("Player");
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
    EXPECT_GT(again.scene().find("Player").position().x, paused.x + 1.0f);  // rolling again
}

}  // namespace
}  // namespace plimo
