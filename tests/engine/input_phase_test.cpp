// The input phase of a frame: scripted clicks, button events, then the per-frame input call,
// all before the physics steps and also while the game is paused.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/harness.h"

namespace plimo {
namespace {

using test::addComponent;
using test::Harness;

// Shared by the probe and the tests below. The ButtonScene constructor empties it, so calls logged
// by an earlier test cannot leak into the next comparison.
std::vector<std::string> gCalls;

// Turns the order of engine callbacks into a list of words that a test can compare in one go. A
// call that is missing, extra or out of place shows up as a difference between two vectors.
class PhaseProbe : public Behaviour {
public:
    static constexpr const char* kType = "PhaseProbe";
    static void declare(Declaration<PhaseProbe>& d) { d.handler("Clicked", &PhaseProbe::Clicked); }
    void Clicked() { gCalls.push_back("click"); }
    // Logs the key edge, not the held state, so "input D" proves that the frame's own Input had
    // already arrived when this call ran.
    void onInput() override { gCalls.push_back(input().keyDown(Key::D) ? "input D" : "input"); }
    void onPhysicsStep() override { gCalls.push_back("step"); }
    void onFrame() override { gCalls.push_back("frame"); }
};

// Builds a button two levels below a canvas, with a separate probe object as its click target, and
// runs past the start of the scene. Tests then see the calls of their own frames alone.
struct ButtonScene {
    Harness h;
    Object* button = nullptr;
    ButtonScene() {
        test::registerOnce<PhaseProbe>();
        gCalls.clear();
        h.runtime.startScene("buttons", [&](SceneRuntime& s) {
            Object& canvas = s.newObject("Canvas", nullptr);
            addComponent<Canvas>(s, canvas);
            Object& panel = s.newObject("Panel", &canvas);
            addComponent<UiRect>(s, panel);
            button = &s.newObject("Go", &panel);
            addComponent<UiRect>(s, *button);
            Button& b = addComponent<Button>(s, *button);
            Object& probe = s.newObject("Probe", nullptr);
            addComponent<PhaseProbe>(s, probe);
            // The handler is named by text: the strings must match kType and the name given to
            // d.handler above.
            b.onClick.push_back({&probe, "PhaseProbe", "Clicked", Value()});
        });
        // Without this frame and the second clear, the calls of the scene's first frame would
        // stand at the front of the expected lists.
        h.frame();  // the start calls
        gCalls.clear();
    }
};

TEST(InputPhase, ClicksAndTheInputCallComeBeforeTheStepsAndFrameCalls) {
    ButtonScene s;
    s.h.runtime.clickButton("Canvas/Panel/Go");
    Input d;
    // Sets the edge bit alone, which is the one keyDown reads; the held bit stays off.
    d.wentDown.set(static_cast<size_t>(Key::D));
    s.h.frame(d);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"click", "input D", "step", "frame"}));
}

TEST(InputPhase, TheInputCallGoesOnWhilePausedAndInFramesWithoutAStep) {
    ButtonScene s;
    // With a time scale of 0 three frames give three "input", "frame" pairs and no "step".
    s.h.runtime.setTimeScale(0.0f);
    s.h.frames(3);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"input", "frame", "input", "frame", "input", "frame"}));
}

TEST(InputPhase, AScriptedClickAPlayerCouldNotMakeStopsTheRunSayingWhy) {
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        void (*spoil)(Object& button);
        const char* says;
    };
    const Case cases[] = {
        {"inactive", [](Object& b) { b.setActive(false); }, "it is inactive"},
        {"inside an inactive panel", [](Object& b) { b.parent()->setActive(false); }, "a parent is inactive"},
        {"not interactable", [](Object& b) { b.require<Button>().interactable = false; }, "it is not interactable"},
        {"disabled", [](Object& b) { b.require<Button>().setEnabled(false); }, "its button is disabled"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ButtonScene s;
        // The scene is spoiled after its start frame and before the click, so the refusal comes
        // from the button's state at click time.
        c.spoil(*s.button);
        s.h.runtime.clickButton("Canvas/Panel/Go");
        s.h.frame();
        ASSERT_TRUE(s.h.runtime.stopped());
        const std::string& msg = s.h.runtime.stopMessage();
        EXPECT_NE(msg.find("\"Canvas/Panel/Go\""), std::string::npos) << msg;
        EXPECT_NE(msg.find(c.says), std::string::npos) << msg;
        // Stopping is not enough: the handler must not have run before the stop either.
        EXPECT_TRUE(std::find(gCalls.begin(), gCalls.end(), "click") == gCalls.end());
    }
}

}  // namespace
}  // namespace plimo
