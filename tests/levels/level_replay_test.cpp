// Every shipped level is finished by its replay: the game's manifest on the real engine and a
// fresh store, the level opened as its menu button does ("GetBtn" = N, build index N + 1),
// the replay content/replays/levelN.txt played frame by frame, then the finish panel's menu
// button clicked. The store starts with the levels before N passed ("LevelCount" = N - 1), and
// with the character the level is made for (the fish "Corona" in the sea level).
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ball/player.h"
#include "behaviours.h"
#include "engine/input_script.h"
#include "engine/scene_file.h"
#include "levels/replay.h"
#include "support/harness.h"

namespace plimo::test {
namespace {

/// The level numbers of the manifest's scenes named "level1", "level2", ...
std::vector<int> shippedLevels(const Manifest& m) {
    std::vector<int> levels;
    for (const auto& s : m.scenes) {
        if (s.name.rfind("level", 0) != 0 || s.name.size() == 5) continue;
        const std::string digits = s.name.substr(5);
        if (digits.find_first_not_of("0123456789") != std::string::npos) continue;
        levels.push_back(std::stoi(digits));
    }
    return levels;
}

/// How a level is finished. At a flag the finish writes "LevelCount" and, with the star target
/// met, the level's locket, and the progress bar is full. A boss level is finished by the boss's
/// death, which writes "LevelCount" only, and has neither flag nor progress bar.
enum class FinishBy { flag, boss };

/// The shipped levels, the character each replay plays with ("" leaves the store without one:
/// the orange) and how the level is finished.
struct ShippedLevel {
    int number;
    const char* character;
    FinishBy finish = FinishBy::flag;
};
constexpr ShippedLevel kShipped[] = {
    {1, ""},
    {2, ""},
    {3, ""},
    {4, ""},
    {5, "Corona"},
    {6, ""},
    {7, ""},
    {8, ""},
    {9, ""},
    {10, ""},
    {11, "", FinishBy::boss},
    {12, "", FinishBy::boss},
};

const ShippedLevel& shipped(int level) {
    for (const ShippedLevel& l : kShipped)
        if (l.number == level) return l;
    ADD_FAILURE() << "level " << level << " is not in the table of shipped levels";
    static const ShippedLevel unknown{0, ""};
    return unknown;
}

TEST(LevelReplay, ManifestShipsLevelOneAtBuildIndexTwo) {
    const Manifest m = gameManifest();
    EXPECT_EQ(m.first, "start");
    EXPECT_EQ(m.indexOf("start"), 0);
    EXPECT_EQ(m.indexOf("menu"), 1);
    EXPECT_EQ(m.indexOf("Menu"), 1);
    EXPECT_EQ(m.indexOf("level1"), 2);
    const std::vector<int> levels = shippedLevels(m);
    ASSERT_FALSE(levels.empty());
    for (int n : levels) EXPECT_EQ(m.indexOf("level" + std::to_string(n)), n + 1) << "level " << n;
    std::vector<int> table;
    for (const ShippedLevel& l : kShipped) table.push_back(l.number);
    EXPECT_EQ(levels, table) << "the manifest's levels and the table of shipped levels differ";
    // The scenes that are not levels come after the last one, so no level number reaches them
    // by accident of the order.
    const int last = levels.back() + 1;
    EXPECT_EQ(m.indexOf("giris"), last + 1);
    EXPECT_EQ(m.indexOf("showcase"), last + 2);
    EXPECT_EQ(m.indexOf("demo"), last + 3);
    EXPECT_EQ(m.scenes.size(), static_cast<size_t>(last + 4));
}

TEST(LevelReplay, EachShippedLevelIsFinishedByItsReplay) {
    registerBehaviours(registry());
    const Manifest m = gameManifest();
    for (int n : shippedLevels(m)) {
        const std::string name = "level" + std::to_string(n);
        SCOPED_TRACE(name);
        Harness h;
        h.prefs->setInt("GetBtn", n);
        h.prefs->setInt("LevelCount", n - 1);
        const ShippedLevel& level = shipped(n);
        if (*level.character) h.prefs->setText("Character", level.character);
        h.runtime.setManifest(m);
        h.runtime.setSceneBuilder(fileSceneBuilder());
        h.runtime.startScene(n + 1);
        ASSERT_EQ(h.scene().name(), name);

        play(h.runtime, readReplay(kContent + "/replays/" + name + ".txt"));
        if (HasFatalFailure()) return;

        player& pl = h.scene().find("Player").require<player>();
        EXPECT_TRUE(pl.Finish);
        Object& panel = h.scene().find("Canvas").requireChild("FinishPanel");
        EXPECT_TRUE(panel.activeSelf());
        EXPECT_GE(pl.StarCount, pl.HowManyStar) << "the replay misses the star target";
        EXPECT_EQ(h.prefs->getInt("LevelCount"), n);  // one more level passed
        if (level.finish == FinishBy::flag) {
            EXPECT_EQ(h.prefs->getInt(std::to_string(n)), 1);
            EXPECT_FLOAT_EQ(h.scene().findPath("Canvas/Progress")->require<Slider>().normalized(), 1.0f)
                << "the progress bar is full past the flag";
        } else {
            EXPECT_EQ(h.prefs->getInt(std::to_string(n)), 0) << "a boss's death writes no locket";
            EXPECT_TRUE(pl.isBossScene);
            EXPECT_FALSE(h.scene().findPath("Canvas/Progress")->activeSelf()) << "no progress bar";
        }
        expectGoldenEnd(h.runtime, *h.prefs, name);

        const int before = h.prefs->getInt("TotalStar");
        const int stars = pl.StarCount;
        h.runtime.clickButton("Canvas/FinishPanel/Button");
        h.runtime.frame(1.0f / 60.0f, Input());
        ASSERT_FALSE(h.runtime.stopped()) << h.runtime.stopMessage();
        h.runtime.frame(1.0f / 60.0f, Input());
        ASSERT_FALSE(h.runtime.stopped()) << h.runtime.stopMessage();
        EXPECT_EQ(h.prefs->getInt("TotalStar"), before + stars);
        EXPECT_GT(stars, 0);
        EXPECT_EQ(h.scene().name(), "menu");
    }
}

// The bar's value is the ball's x + 18 and its maximum the distance from the start to the flag,
// so a level whose ball starts at x = -18 shows it empty at the start and full at the flag.
TEST(LevelReplay, EachLevelsProgressBarStartsEmptyAndFillsOnTheWayToTheFlag) {
    registerBehaviours(registry());
    const Manifest m = gameManifest();
    for (int n : shippedLevels(m)) {
        SCOPED_TRACE("level" + std::to_string(n));
        Harness h;
        h.prefs->setInt("GetBtn", n);
        const ShippedLevel& level = shipped(n);
        if (level.finish != FinishBy::flag) continue;  // no progress bar
        if (*level.character) h.prefs->setText("Character", level.character);
        h.runtime.setManifest(m);
        h.runtime.setSceneBuilder(fileSceneBuilder());
        h.runtime.startScene(n + 1);
        h.frames(2);
        ASSERT_FALSE(h.runtime.stopped()) << h.runtime.stopMessage();
        const Slider& bar = h.scene().findPath("Canvas/Progress")->require<Slider>();
        const player& pl = h.scene().find("Player").require<player>();
        EXPECT_FLOAT_EQ(bar.normalized(), 0.0f) << "the ball starts at x " << pl.object().position().x;
        EXPECT_FLOAT_EQ(bar.maxValue, h.scene().find("Flag").position().x + 18.0f);

        play(h.runtime, upTo(readReplay(kContent + "/replays/level" + std::to_string(n) + ".txt"), 240));
        if (HasFatalFailure()) return;
        ASSERT_FALSE(pl.Finish);
        EXPECT_GT(bar.normalized(), 0.05f);
        EXPECT_LT(bar.normalized(), 1.0f) << "not full before the flag";
    }
}

TEST(LevelReplay, NoJumpPassesOverAnyLevelsFlag) {
    // A ball thrown high over the flag (a spring, a long jump) still finishes the level.
    registerBehaviours(registry());
    const Manifest m = gameManifest();
    for (int n : shippedLevels(m)) {
        SCOPED_TRACE("level" + std::to_string(n));
        Harness h;
        h.prefs->setInt("GetBtn", n);
        const ShippedLevel& level = shipped(n);
        if (level.finish != FinishBy::flag) continue;  // no flag to pass
        if (*level.character) h.prefs->setText("Character", level.character);
        h.runtime.setManifest(m);
        h.runtime.setSceneBuilder(fileSceneBuilder());
        h.runtime.startScene(n + 1);
        h.frames(2);
        Object& ball = h.scene().find("Player");
        const Vec3 flag = h.scene().find("Flag").position();
        ball.setPosition({flag.x - 3, flag.y + 12, 0});
        ball.require<Body>().setVelocity({25, 0});
        h.frames(30);
        ASSERT_FALSE(h.runtime.stopped()) << h.runtime.stopMessage();
        EXPECT_GT(ball.position().x, flag.x + 1) << "the throw passed the flag";
        EXPECT_TRUE(ball.require<player>().Finish);
    }
}

// Every shipped level's button in the main menu, once the levels before it are passed, opens
// that level: "GetBtn" is written at the click and the level replaces the menu when its
// background load is done.
TEST(LevelReplay, MenuLevelButtonOpensItsLevel) {
    registerBehaviours(registry());
    const Manifest m = gameManifest();
    for (int n : shippedLevels(m)) {
        const std::string name = "level" + std::to_string(n);
        SCOPED_TRACE(name);
        Harness h;
        h.prefs->setInt("LevelCount", n - 1);
        h.prefs->setInt("Arena", n <= 11 ? 0 : 1);  // the page that holds the button
        h.runtime.setManifest(m);
        h.runtime.setSceneBuilder(fileSceneBuilder());
        h.runtime.startScene("menu");
        h.frame();
        const std::string page = n <= 11 ? "Green Hills" : "Underground";
        h.runtime.clickButton("Canvas/Arenas/" + page + "/Levels/Level " + std::to_string(n));
        h.frame();
        ASSERT_FALSE(h.runtime.stopped()) << h.runtime.stopMessage();
        EXPECT_EQ(h.prefs->getInt("GetBtn"), n);
        for (int frame = 0; frame < 10 && h.scene().name() == "menu"; ++frame) h.frame();
        ASSERT_FALSE(h.runtime.stopped()) << h.runtime.stopMessage();
        EXPECT_EQ(h.scene().name(), name);
    }
}

}  // namespace
}  // namespace plimo::test
