// A first game from end to end, as `plimo` plays it: the shipped manifest on the real engine and
// a fresh store, one input script for the whole run at 1/60 s frames. The start-up scene hands
// over to the main menu, the player presses level 1's button where it is drawn, plays level 1
// with the inputs of its replay (content/replays/level1.txt, shifted to the frame the level
// starts in), presses the finish panel's menu button, and the menu shows what was earned.
#include <gtest/gtest.h>

#include <string>

#include "engine/headless_driver.h"
#include "levels/replay.h"
#include "menus/shipped_menu.h"

namespace plimo::test {
namespace {

/// The script's frames from `from` on: a press of pointer button 0 at `at`, its release in the
/// next frame.
void addClick(InputScript& script, long from, Vec2 at) {
    using Kind = InputScript::Event::Kind;
    InputScript::Frame down{from, std::nullopt, {}};
    down.events.push_back({Kind::PointerMove, Key::A, 0, 0, at, true, ""});
    down.events.push_back({Kind::PointerDown, Key::A, 0, 0, at, true, ""});
    InputScript::Frame up{from + 1, std::nullopt, {}};
    up.events.push_back({Kind::PointerUp, Key::A, 0, 0, at, true, ""});
    script.frames.push_back(down);
    script.frames.push_back(up);
}

/// Appends `replay` with every frame number moved on by `offset`.
void addShifted(InputScript& script, const InputScript& replay, long offset) {
    for (InputScript::Frame f : replay.frames) {
        f.frame += offset;
        script.frames.push_back(f);
    }
}

TEST(MenuRoundTrip, FromTheLogoThroughLevelOneBackToAMenuThatShowsItsLocketTheNextLevelAndTheCoins) {
    ShippedGame g;
    InputScript script;  // grows as the run gets to each screen; the driver reads it frame by frame
    HeadlessDriver driver(*g.runtime, script);
    auto playTo = [&](long frame) {
        while (driver.framesRun() < frame) {
            driver.step();
            ASSERT_FALSE(g.runtime->stopped()) << "frame " << driver.framesRun() << ": " << g.runtime->stopMessage();
        }
    };

    g.runtime->startScene(g.runtime->manifest().first);
    ASSERT_EQ(g.sceneName(), "start");
    // The logo for 1.5 s after the start's frame: 90 frames more.
    playTo(90);
    EXPECT_EQ(g.sceneName(), "start");
    playTo(91);
    ASSERT_EQ(g.sceneName(), "menu");
    playTo(92);  // the menu's start
    EXPECT_EQ(g.text("Canvas/TopBar/Coins/Count"), "0");
    EXPECT_FALSE(g.of<Button>("Canvas/Arenas/Green Hills/Levels/Level 2").interactable);

    // Level 1's button, pressed where it is drawn: the loading panel at once, the level when its
    // background load is done three frames later.
    addClick(script, 93, g.centreOf("Canvas/Arenas/Green Hills/Levels/Level 1"));
    playTo(94);
    EXPECT_TRUE(g.shown("Canvas/Loading"));
    EXPECT_EQ(g.prefs->getInt("GetBtn"), 1);
    playTo(96);
    EXPECT_EQ(g.sceneName(), "menu");
    playTo(97);
    ASSERT_EQ(g.sceneName(), "level1");

    // The level's first frame is frame 98: the replay's frame 1.
    const InputScript replay = readReplay(kContent + "/replays/level1.txt");
    const long offset = 97;
    addShifted(script, replay, offset);
    playTo(offset + replay.lastFrame());
    if (HasFatalFailure()) return;
    ASSERT_EQ(g.sceneName(), "level1");
    ASSERT_TRUE(g.shown("Canvas/FinishPanel"));
    EXPECT_EQ(g.text("Canvas/FinishPanel/Stars"), "3");

    // The finish panel's menu button: the stars become coins and the menu comes back.
    const long press = offset + replay.lastFrame() + 1;
    addClick(script, press, g.centreOf("Canvas/FinishPanel/Button"));
    playTo(press);
    EXPECT_EQ(g.sceneName(), "level1");
    playTo(press + 1);
    ASSERT_EQ(g.sceneName(), "menu");
    EXPECT_EQ(g.prefs->getInt("TotalStar"), 3);
    playTo(press + 2);  // the menu's start

    EXPECT_EQ(g.text("Canvas/TopBar/Coins/Count"), "3");
    EXPECT_EQ(g.text("Canvas/TopBar/Lockets/Count"), "1");
    EXPECT_TRUE(g.shown("Canvas/Arenas/Green Hills/Levels/Level 1/locket"));
    Object& level2 = g.obj("Canvas/Arenas/Green Hills/Levels/Level 2");
    EXPECT_TRUE(level2.require<Button>().interactable);
    EXPECT_FALSE(level2.requireChild("lock").activeSelf());
    EXPECT_FALSE(level2.requireChild("locket").activeSelf());
    Object& level3 = g.obj("Canvas/Arenas/Green Hills/Levels/Level 3");
    EXPECT_FALSE(level3.require<Button>().interactable);
    EXPECT_TRUE(level3.requireChild("lock").activeSelf());
}

}  // namespace
}  // namespace plimo::test
