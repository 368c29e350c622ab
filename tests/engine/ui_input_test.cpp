// Pointer and fingers on UI widgets: presses, releases, clicks, drags, several fingers at once.
#include <gtest/gtest.h>

#include "support/harness.h"

namespace plimo {
namespace {

using test::addComponent;
using test::Harness;

class Pad : public Behaviour {
public:
    static constexpr const char* kType = "Pad";
    static void declare(Declaration<Pad>& d) {
        d.handler("Down", &Pad::Down).handler("Up", &Pad::Up).handler("Click", &Pad::Click).handler("Volume", &Pad::Volume);
    }
    int downs = 0, ups = 0, clicks = 0;
    float volume = -1;
    void Down() { ++downs; }
    void Up() { ++ups; }
    void Click() { ++clicks; }
    void Volume(float v) { volume = v; }
};

struct UiScene {
    Harness h;
    Pad* left = nullptr;
    Pad* jump = nullptr;
    Slider* slider = nullptr;
    Button* off = nullptr;

    UiScene() {
        test::registerOnce<Pad>();
        h.runtime.startScene("hud", [&](SceneRuntime& s) {
            Object& canvas = s.newObject("Canvas", nullptr);
            addComponent<Canvas>(s, canvas);
            addComponent<UiRect>(s, canvas).size = {1280, 720};
            auto button = [&](const char* name, Vec2 anchor, Pad*& pad) -> Button& {
                Object& o = s.newObject(name, &canvas);
                auto& r = addComponent<UiRect>(s, o);
                r.setAnchor(anchor);
                r.size = {160, 120};
                addComponent<Image>(s, o);
                auto& b = addComponent<Button>(s, o);
                pad = &addComponent<Pad>(s, o);
                b.onPress.push_back({&o, "Pad", "Down", Value()});
                b.onRelease.push_back({&o, "Pad", "Up", Value()});
                b.onClick.push_back({&o, "Pad", "Click", Value()});
                return b;
            };
            button("Left", {0.1f, 0.15f}, left);   // centre (128, 108)
            button("Jump", {0.9f, 0.15f}, jump);   // centre (1152, 108)
            Pad* offPad = nullptr;
            off = &button("Off", {0.5f, 0.5f}, offPad);  // centre (640, 360)
            off->interactable = false;
            Object& so = s.newObject("Music", &canvas);
            auto& r = addComponent<UiRect>(s, so);
            r.setAnchor({0.5f, 0.85f});
            r.size = {400, 40};  // x 440..840
            slider = &addComponent<Slider>(s, so);
            slider->onValueChanged.push_back({&so, "Pad", "Volume", Value()});
            addComponent<Pad>(s, so);
        });
        h.frame();
    }
};

Input mouse(Vec2 p, bool down, bool held, bool up) {
    Input in;
    in.pointer = p;
    in.pointerDown[0] = down;
    in.pointerHeld[0] = held;
    in.pointerUp[0] = up;
    return in;
}

TEST(UiInput, PressAndReleaseOnAButtonCallsItsHandlersAndAPressOutsideDoesNot) {
    UiScene u;
    u.h.frame(mouse({128, 108}, true, true, false));
    EXPECT_EQ(u.left->downs, 1);
    EXPECT_EQ(u.left->clicks, 0);
    u.h.frame(mouse({130, 110}, false, false, true));
    EXPECT_EQ(u.left->ups, 1);
    EXPECT_EQ(u.left->clicks, 1);

    // Pressed on the pad, released outside it: a release, no click.
    u.h.frame(mouse({128, 108}, true, true, false));
    u.h.frame(mouse({600, 600}, false, false, true));
    EXPECT_EQ(u.left->ups, 2);
    EXPECT_EQ(u.left->clicks, 1);

    // A press on empty canvas reaches nothing.
    u.h.frame(mouse({400, 300}, true, true, false));
    u.h.frame(mouse({400, 300}, false, false, true));
    EXPECT_EQ(u.left->downs, 2);
    EXPECT_EQ(u.jump->downs, 0);
    EXPECT_FALSE(u.h.runtime.stopped()) << u.h.runtime.stopMessage();
}

TEST(UiInput, ANonInteractableButtonCallsNothing) {
    UiScene u;
    Pad& pad = u.off->object().require<Pad>();
    u.h.frame(mouse({640, 360}, true, true, false));
    u.h.frame(mouse({640, 360}, false, false, true));
    EXPECT_EQ(pad.downs + pad.ups + pad.clicks, 0);
}

TEST(UiInput, DraggingASliderChangesItsValue) {
    UiScene u;
    Pad& pad = u.slider->object().require<Pad>();
    float y = 720 * 0.85f;
    u.h.frame(mouse({440, y}, true, true, false));
    EXPECT_FLOAT_EQ(u.slider->value(), 0.0f);
    u.h.frame(mouse({640, y}, false, true, false));
    EXPECT_NEAR(u.slider->value(), 0.5f, 1e-4f);
    EXPECT_NEAR(pad.volume, 0.5f, 1e-4f);
    u.h.frame(mouse({2000, y}, false, true, false));  // beyond the end: clamped
    EXPECT_FLOAT_EQ(u.slider->value(), 1.0f);
    u.h.frame(mouse({500, y}, false, false, true));
    u.h.frame(mouse({500, y + 300}, false, true, false));  // not pressed on it any more
    EXPECT_FLOAT_EQ(u.slider->value(), 1.0f);
}

TEST(UiInput, ASliderDragOnAWideScreenFollowsTheDrawnTrack) {
    UiScene u;
    // At 2560×1080 the canvas is 1478 units wide at √3 pixels each: the 400-unit track runs
    // from pixel 933.6 to 1626.4, three quarters of it at 1453.2.
    u.h.runtime.setScreenSize({2560, 1080});
    float y = 1080 * 0.85f;
    u.h.frame(mouse({933.7f, y}, true, true, false));
    EXPECT_NEAR(u.slider->value(), 0.0f, 1e-3f);
    u.h.frame(mouse({1453.2f, y}, false, true, false));
    EXPECT_NEAR(u.slider->value(), 0.75f, 1e-3f);
    u.h.frame(mouse({1626.3f, y}, false, true, false));
    EXPECT_NEAR(u.slider->value(), 1.0f, 1e-3f);
}

TEST(UiInput, TwoFingersHoldAPadAndTapJumpAtOnceOnAWideScreen) {
    UiScene u;
    // The canvas covers the whole 2560×1080 window, so point anchors land at those fractions of
    // it: the pad's centre at (256, 162), jump's at (2304, 162).
    u.h.runtime.setScreenSize({2560, 1080});
    Input in;
    in.touches = {Touch{7, {256, 162}}};
    u.h.frame(in);
    in.touches.push_back(Touch{9, {2304, 162}});
    u.h.frame(in);
    EXPECT_EQ(u.left->downs, 1);
    EXPECT_EQ(u.jump->downs, 1);
    in.touches = {Touch{7, {256, 162}}};  // jump finger lifts, the pad stays held
    u.h.frame(in);
    EXPECT_EQ(u.jump->clicks, 1);
    EXPECT_EQ(u.left->ups, 0);
    in.touches.clear();
    u.h.frame(in);
    EXPECT_EQ(u.left->ups, 1);
}

TEST(UiInput, AFloodOfFingersReachesOnlyTheFirstTenAndEveryLiftIsSeen) {
    UiScene u;
    // 5,000 fingers arrive in one frame: ten on empty canvas first, the rest on the jump button.
    Input in;
    for (int i = 0; i < 5000; ++i) in.touches.push_back(Touch{i, i < 10 ? Vec2(400, 300) : Vec2(1152, 108)});
    u.h.frame(in);
    EXPECT_EQ(u.jump->downs, 0);
    // Those ten lift; of the rest, the first ten are taken: the button is pressed once, and
    // stays pressed until the last of its ten fingers lifts.
    in.touches.erase(in.touches.begin(), in.touches.begin() + 10);
    u.h.frame(in);
    EXPECT_EQ(u.jump->downs, 1);
    in.touches.resize(1);
    u.h.frame(in);
    EXPECT_EQ(u.jump->ups, 0);
    in.touches.clear();
    u.h.frame(in);
    EXPECT_EQ(u.jump->ups, 1);
    EXPECT_EQ(u.jump->clicks, 1);
    EXPECT_FALSE(u.h.runtime.stopped()) << u.h.runtime.stopMessage();
}

}  // namespace
}  // namespace plimo
