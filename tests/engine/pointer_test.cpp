// Pointer presses on colliders, immediate-mode buttons and focus changes reach behaviours.
#include <gtest/gtest.h>

#include "support/harness.h"

namespace plimo {
namespace {

using test::addComponent;
using test::Harness;

// Counts the pointer, focus and button calls a behaviour receives, so that the tests can feed
// input frame by frame and compare totals. Input goes in through the harness's frames, or directly
// through the runtime for focus and clicks by label. The probe asks for its button in every frame,
// as immediate-mode buttons require, and the answer is true only in a frame in which the button
// was clicked.
class PressProbe : public Behaviour {
public:
    static constexpr const char* kType = "PressProbe";
    static void declare(Declaration<PressProbe>&) {}
    int downs = 0, ups = 0, focusLost = 0, guiClicks = 0;
    void onPointerDown() override { ++downs; }
    void onPointerUp() override { ++ups; }
    void onFocus(bool focused) override { focusLost += focused ? 0 : 1; }
    void onFrame() override { guiClicks += engine().guiButton({10, 10, 120, 40}, "Scene 1") ? 1 : 0; }
};

// Builds one frame of input for the first button. Held follows down, so a release frame counts as
// no longer held.
Input pointerAt(Vec2 p, bool down, bool up) {
    Input in;
    in.pointer = p;
    in.pointerDown[0] = down;
    in.pointerUp[0] = up;
    in.pointerHeld[0] = down;
    return in;
}

TEST(Pointer, PressOnACollidersObjectCallsItAndReleaseCallsTheSameObject) {
    test::registerOnce<PressProbe>();
    Harness h;
    PressProbe* probe = nullptr;
    h.runtime.startScene("pointer", [&](SceneRuntime& s) {
        Object& cam = s.newObject("Main Camera", nullptr);
        cam.setLocalPosition({0, 0, -10});
        addComponent<Camera>(s, cam).size = 5;
        Object& target = s.newObject("Restart", nullptr);
        target.setLocalPosition({2, 1, 0});
        addComponent(s, target, "boxCollider");
        probe = &addComponent<PressProbe>(s, target);
    });
    // One frame without input before the first press.
    h.frame();
    // The camera shows 10 units of height on 720 pixels: (2, 1) is at (640 + 144, 360 + 72).
    Vec2 onTarget{784, 432}, elsewhere{100, 100};
    // A press and release over empty space must not reach the probe.
    h.frame(pointerAt(elsewhere, true, false));
    h.frame(pointerAt(elsewhere, false, true));
    EXPECT_EQ(probe->downs, 0);
    h.frame(pointerAt(onTarget, true, false));
    EXPECT_EQ(probe->downs, 1);
    h.frame(pointerAt(elsewhere, false, true));  // released elsewhere: still the pressed object's
    // Exactly one also shows that the earlier release, whose press hit nothing, was not counted.
    EXPECT_EQ(probe->ups, 1);
    EXPECT_FALSE(h.runtime.stopped()) << h.runtime.stopMessage();
}

TEST(Pointer, ImmediateButtonsClickByPointerOrLabelAndFocusReachesBehaviours) {
    test::registerOnce<PressProbe>();
    Harness h;
    PressProbe* probe = nullptr;
    h.runtime.startScene("gui", [&](SceneRuntime& s) { probe = &addComponent<PressProbe>(s, s.newObject("Menu", nullptr)); });
    h.frame();
    // The button spans x 10..130, y 10..50 from the top-left of a 1280×720 canvas.
    h.frame(pointerAt({50, 720 - 30}, false, true));
    // Button rectangles count y from the top and the pointer from the bottom, so 720 - 30 is 30
    // below the top edge, inside 10..50.
    EXPECT_EQ(probe->guiClicks, 1);
    h.frame(pointerAt({500, 720 - 30}, false, true));
    EXPECT_EQ(probe->guiClicks, 1);
    // The click by label is picked up when the button is next asked for, so a frame has to run
    // before the count changes.
    h.runtime.clickGui("Scene 1");
    h.frame();
    EXPECT_EQ(probe->guiClicks, 2);
    // Several frames have drawn the button, yet one entry is listed: the list does not grow from
    // frame to frame.
    ASSERT_EQ(h.runtime.guiButtons().size(), 1u);
    EXPECT_EQ(h.runtime.guiButtons()[0].label, "Scene 1");

    h.runtime.setFocus(false);
    // Repeating the same state is not a change, so the behaviour hears of the loss once.
    h.runtime.setFocus(false);
    EXPECT_EQ(probe->focusLost, 1);
}

}  // namespace
}  // namespace plimo
