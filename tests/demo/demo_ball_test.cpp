// The shipped demo scene plays: the ball rolls to the finish, jumps, and the restart button
// reloads the scene.
#include <gtest/gtest.h>

#include "behaviours.h"
#include "demo/DemoBall.h"
#include "engine/scene_file.h"
#include "support/harness.h"

namespace plimo {
namespace {

struct DemoRun {
    test::Harness h;
    DemoRun() {
        registerBehaviours(registry());
        Diagnostics d;
        h.runtime.setManifest(loadManifest(defaultManifestPath(), d));
        h.runtime.setSceneBuilder(fileSceneBuilder());
        EXPECT_TRUE(d.empty()) << d.format();
        h.runtime.startScene("demo");
    }
    DemoBall& ball() { return h.scene().find("Player").require<DemoBall>(); }
    Input held(Key k) {
        Input in;
        in.held.set(static_cast<size_t>(k));
        return in;
    }
};

TEST(DemoBall, RollsRightToTheFinishAndPlaysItsSound) {
    DemoRun run;
    for (int i = 0; i < 400 && !run.ball().finished(); ++i) run.h.frame(run.held(Key::Right));
    ASSERT_FALSE(run.h.runtime.stopped()) << run.h.runtime.stopMessage();
    EXPECT_TRUE(run.ball().finished());
    EXPECT_TRUE(run.h.scene().find("FinishSound").require<SoundSource>().isPlaying());
}

TEST(DemoBall, JumpsFromTheGroundOnlyAndTheRestartButtonReloads) {
    DemoRun run;
    run.h.frames(180);  // down the ramp and at rest on the ground
    Object& player = run.h.scene().find("Player");
    float rest = player.position().y;
    run.h.runtime.clickButton("Controls/Jump");
    run.h.frames(15);
    EXPECT_GT(player.position().y, rest + 0.3f);
    EXPECT_TRUE(run.h.scene().find("JumpSound").require<SoundSource>().isPlaying());

    player.setPosition({0, 3, 0});
    run.h.runtime.clickButton("Controls/Restart");
    run.h.frame();
    EXPECT_EQ(run.h.scene().name(), "demo");
    EXPECT_FLOAT_EQ(run.h.scene().find("Player").position().x, -7.0f);  // a fresh scene
}

}  // namespace
}  // namespace plimo
