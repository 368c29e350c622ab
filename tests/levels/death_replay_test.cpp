// Replays of deaths on shipped levels: before any checkpoint there is no continue; after one,
// the continue brings the ball back beside it.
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
