// The rope scenes' demo controls on the real engine: the restart ring (a click, a tap, or
// three fingers reload the scene by its build index) and the three scene buttons.
#include <gtest/gtest.h>

#include <string>

#include "rope/Menu.h"
#include "rope/Restart.h"
#include "rope/rope_support.h"

namespace plimo::test {
namespace {

struct Controls : Kit {
    Controls() : Kit({{"a", "demo_controls.json"}, {"b", "demo_controls.json"}, {"c", "demo_controls.json"}}) {
        h.runtime.startScene(1);
        run();
        mark();
    }
    /// Moves the marker; a restart puts it back at the origin.
    void mark() { obj("Marker").setPosition({5, 5, 0}); }
    bool restarted() { return obj("Marker").position() == Vec3{0, 0, 0}; }
};

TEST(DemoRestart, TwoFingersDoNotRestartThreeDo) {
    Controls c;
    c.fingerDown(0, {100, 100});
    c.fingerDown(1, {200, 100});
    c.run(5);
    EXPECT_FALSE(c.restarted());
    c.fingerDown(2, {300, 100});
    c.run();
    EXPECT_TRUE(c.restarted());
    EXPECT_EQ(c.scene().name(), "b") << "the same build index";
}

TEST(DemoRestart, AClickOrANewTapOnTheRingRestartsAndNowhereElse) {
    Controls c;
    c.pointerAt(c.pixelOf({-3, -3}));
    c.press(0);
    c.run();
    c.release(0);
    c.run();
    c.fingerDown(0, c.pixelOf({-3, 3}));
    c.run();
    EXPECT_FALSE(c.restarted()) << "a click and a tap away from the ring";
    c.fingerDown(0, c.pixelOf({3, 3}));  // the same finger slides onto the ring
    c.run();
    EXPECT_FALSE(c.restarted()) << "a finger that came down elsewhere";
    c.fingerUp(0);
    c.run();

    c.fingerDown(4, c.pixelOf({3.3f, 2.8f}));
    c.run();
    EXPECT_TRUE(c.restarted()) << "a tap on it";
    c.fingerUp(4);
    c.run();
    c.mark();
    c.pointerAt(c.pixelOf({2.7f, 3.2f}));
    c.press(0);
    c.run();
    EXPECT_TRUE(c.restarted()) << "a click on it";
    EXPECT_EQ(c.scene().name(), "b");
}

TEST(DemoMenu, ThreeButtonsAHundredUnitsInFromTheRightEdgeOnEveryWindowShape) {
    struct Case {
        Vec2 screen;
        float canvasWidth;  // the default canvas over the whole window, as the layout guide gives it
    };
    for (Case s : {Case{{1280, 720}, 1280}, Case{{1024, 768}, 1108}, Case{{600, 760}, 853}, Case{{2400, 1080}, 1431}}) {
        SCOPED_TRACE(std::to_string(static_cast<int>(s.screen.x)) + "x" + std::to_string(static_cast<int>(s.screen.y)));
        Controls c;
        c.h.runtime.setScreenSize(s.screen);
        c.run();
        const auto& buttons = c.h.runtime.guiButtons();
        ASSERT_EQ(buttons.size(), 3u);
        const char* labels[] = {"Scene 1", "Scene 2", "Scene 3"};
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(buttons[i].label, labels[i]);
            EXPECT_NEAR(buttons[i].rect.x, s.canvasWidth - 100, 1.0f);
            EXPECT_EQ(buttons[i].rect.y, 10.0f + 40.0f * static_cast<float>(i));
            EXPECT_EQ(buttons[i].rect.w, 70.0f);
            EXPECT_EQ(buttons[i].rect.h, 30.0f);
        }
    }
}

TEST(DemoMenu, EachButtonOpensItsBuildIndex) {
    Controls c;
    c.h.runtime.clickGui("Scene 3");
    c.run();
    EXPECT_EQ(c.scene().name(), "c");
    // A real click: the pointer let go inside "Scene 1", 1215 from the left, 25 from the top.
    c.pointerAt({1215, 720 - 25});
    c.press(0);
    c.run();
    EXPECT_EQ(c.scene().name(), "c") << "a button clicks when the pointer is let go";
    c.release(0);
    c.run();
    EXPECT_EQ(c.scene().name(), "a");
    c.h.runtime.clickGui("Scene 2");
    c.run();
    EXPECT_EQ(c.scene().name(), "b");
}

}  // namespace
}  // namespace plimo::test
