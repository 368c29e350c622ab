// Device events as SDL delivers them, turned into the frame's input: no window needed.
#include <gtest/gtest.h>

#include <SDL.h>

#include <functional>

#include "frontend/input_devices.h"

namespace plimo {
namespace {

using Kind = InputScript::Event::Kind;

// The event starts zeroed, and type and state are set to agree. With repeat set it is the extra
// key-down that SDL sends while a key stays held.
SDL_Event key(SDL_Scancode sc, bool down, bool repeat = false) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat ? 1 : 0;
    e.key.keysym.scancode = sc;
    return e;
}

// Coordinates are window points from the top-left, as SDL reports them. Passing SDL_TOUCH_MOUSEID
// as which marks a mouse event that SDL made from a finger.
SDL_Event motion(int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.which = which;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

// A button event carries its own position, so a click can move the pointer without a motion event
// before it.
SDL_Event mouseButton(Uint8 button, bool down, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.which = which;
    e.button.button = button;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = x;
    e.button.y = y;
    return e;
}

// SDL gives finger positions as fractions of the window, 0 to 1, with y counted from the top.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

// Only the event type tells a press from a release here; the state field stays zero.
SDL_Event padButton(SDL_JoystickID pad, SDL_GameControllerButton b, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    e.cbutton.which = pad;
    e.cbutton.button = static_cast<Uint8>(b);
    return e;
}

// The value has to fit SDL's signed 16-bit range, -32768 to 32767, as the cast does not clamp it.
// Negative means left or up.
SDL_Event padAxis(SDL_JoystickID pad, SDL_GameControllerAxis axis, int value) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.which = pad;
    e.caxis.axis = static_cast<Uint8>(axis);
    e.caxis.value = static_cast<Sint16>(value);
    return e;
}

// For a removal, which holds the same instance id that the pad's button and axis events carry, and
// that id is what ties the removal to the pad's held state.
SDL_Event padRemoved(SDL_JoystickID pad) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERDEVICEREMOVED;
    e.cdevice.which = pad;
    return e;
}

// The table takes the ends of the letter, digit and function-key ranges plus the single keys. SDL
// places 0 after 9, so digits cannot be mapped by one plain offset from 0. Keys the game does not
// use must give nullopt.
TEST(InputDevices, ScancodesMapToTheGamesKeys) {
    struct Case { SDL_Scancode sc; std::optional<Key> key; };
    const Case cases[] = {
        {SDL_SCANCODE_A, Key::A}, {SDL_SCANCODE_M, Key::M}, {SDL_SCANCODE_Z, Key::Z},
        {SDL_SCANCODE_0, Key::Num0}, {SDL_SCANCODE_1, Key::Num1}, {SDL_SCANCODE_9, Key::Num9},
        {SDL_SCANCODE_SPACE, Key::Space}, {SDL_SCANCODE_ESCAPE, Key::Escape}, {SDL_SCANCODE_RETURN, Key::Enter},
        {SDL_SCANCODE_TAB, Key::Tab}, {SDL_SCANCODE_BACKSPACE, Key::Backspace},
        {SDL_SCANCODE_LSHIFT, Key::LeftShift}, {SDL_SCANCODE_RSHIFT, Key::RightShift},
        {SDL_SCANCODE_LCTRL, Key::LeftCtrl}, {SDL_SCANCODE_RCTRL, Key::RightCtrl},
        {SDL_SCANCODE_LEFT, Key::Left}, {SDL_SCANCODE_RIGHT, Key::Right}, {SDL_SCANCODE_UP, Key::Up},
        {SDL_SCANCODE_DOWN, Key::Down}, {SDL_SCANCODE_F1, Key::F1}, {SDL_SCANCODE_F11, Key::F11},
        {SDL_SCANCODE_F12, Key::F12}, {SDL_SCANCODE_CAPSLOCK, std::nullopt}, {SDL_SCANCODE_F13, std::nullopt},
        {SDL_SCANCODE_LALT, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(keyFromScancode(c.sc), c.key) << SDL_GetScancodeName(c.sc);
}

// Each step feeds events and then asks for the frame's input.
struct Step {
    // A null feed stands for a frame without events. The check is called unconditionally, so it
    // must be set.
    const char* what;
    std::function<void(InputDevices&)> feed;
    std::function<void(const Input&)> check;
};

// One InputDevices lives through all the steps, so held keys, fingers and the pointer carry over
// and the order of the steps matters. Window points and pixels have the same size here, so
// positions are only flipped, not scaled.
void runSteps(const std::vector<Step>& steps) {
    InputDevices dev;
    dev.setSizes({1280, 720}, {1280, 720});
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        if (s.feed) s.feed(dev);
        // Called once per step after its events, so the edges seen by the check belong to that
        // step alone.
        Input in = dev.nextFrame();
        s.check(in);
    }
}

TEST(InputDevices, KeysGiveOneEdgeEachAndRepeatsNone) {
    runSteps({
        {"press", [](InputDevices& d) { d.handle(key(SDL_SCANCODE_RIGHT, true)); },
         [](const Input& in) { EXPECT_TRUE(in.key(Key::Right)); EXPECT_TRUE(in.keyDown(Key::Right)); }},
        {"repeat", [](InputDevices& d) { d.handle(key(SDL_SCANCODE_RIGHT, true, true)); },
         [](const Input& in) { EXPECT_TRUE(in.key(Key::Right)); EXPECT_FALSE(in.keyDown(Key::Right)); }},
        {"nothing", nullptr,
         [](const Input& in) { EXPECT_TRUE(in.key(Key::Right)); EXPECT_FALSE(in.keyDown(Key::Right)); }},
        {"release", [](InputDevices& d) { d.handle(key(SDL_SCANCODE_RIGHT, false)); },
         [](const Input& in) { EXPECT_FALSE(in.key(Key::Right)); EXPECT_TRUE(in.keyUp(Key::Right)); }},
        {"tap within a frame", [](InputDevices& d) {
             // Down and up arrive before the frame is taken. The key ends up not held, yet both
             // edges must be reported, or a quick tap would be lost.
             d.handle(key(SDL_SCANCODE_SPACE, true));
             d.handle(key(SDL_SCANCODE_SPACE, false));
         },
         [](const Input& in) {
             EXPECT_FALSE(in.key(Key::Space));
             EXPECT_TRUE(in.keyDown(Key::Space));
             EXPECT_TRUE(in.keyUp(Key::Space));
         }},
        {"unknown key", [](InputDevices& d) { d.handle(key(SDL_SCANCODE_CAPSLOCK, true)); },
         [](const Input& in) { EXPECT_TRUE(in.held.none()); }},
    });
}

// SDL counts y from the top and the game from the bottom, so on a window 720 high the first move
// to y = 20 must read 700.
TEST(InputDevices, TheMouseIsInPixelsFromTheBottomLeftWithButtonEdges) {
    runSteps({
        {"move", [](InputDevices& d) { d.handle(motion(100, 20)); },
         [](const Input& in) { EXPECT_FLOAT_EQ(in.pointer.x, 100); EXPECT_FLOAT_EQ(in.pointer.y, 700); }},
        {"left down", [](InputDevices& d) { d.handle(mouseButton(SDL_BUTTON_LEFT, true, 640, 360)); },
         [](const Input& in) {
             EXPECT_TRUE(in.buttonDown(0));
             EXPECT_TRUE(in.button(0));
             EXPECT_FLOAT_EQ(in.pointer.y, 360);
         }},
        {"held", nullptr, [](const Input& in) { EXPECT_TRUE(in.button(0)); EXPECT_FALSE(in.buttonDown(0)); }},
        {"right and middle", [](InputDevices& d) {
             // The numbering differs: SDL has left 1, middle 2 and right 3, while the input has
             // left 0, right 1 and middle 2.
             d.handle(mouseButton(SDL_BUTTON_RIGHT, true, 640, 360));
             d.handle(mouseButton(SDL_BUTTON_MIDDLE, true, 640, 360));
         },
         [](const Input& in) { EXPECT_TRUE(in.buttonDown(1)); EXPECT_TRUE(in.buttonDown(2)); }},
        {"left up", [](InputDevices& d) { d.handle(mouseButton(SDL_BUTTON_LEFT, false, 0, 0)); },
         [](const Input& in) {
             // The release came at SDL's (0, 0), the top-left corner, so the pointer jumps to x =
             // 0, y = 720 while the right button stays held.
             EXPECT_TRUE(in.buttonUp(0));
             EXPECT_FALSE(in.button(0));
             EXPECT_TRUE(in.button(1));
             EXPECT_FLOAT_EQ(in.pointer.x, 0);
             EXPECT_FLOAT_EQ(in.pointer.y, 720);
         }},
        {"a finger's mouse copy is ignored", [](InputDevices& d) {
             // SDL can report a finger as a mouse as well. Taking both would count one touch
             // twice, so neither the button nor the pointer may change, and x stays at 0 from the
             // step before.
             d.handle(motion(5, 5, SDL_TOUCH_MOUSEID));
             d.handle(mouseButton(SDL_BUTTON_LEFT, true, 5, 5, SDL_TOUCH_MOUSEID));
         },
         [](const Input& in) { EXPECT_FALSE(in.button(0)); EXPECT_FLOAT_EQ(in.pointer.x, 0); }},
    });
}

TEST(InputDevices, HighDpiPointsAreScaledToPixels) {
    InputDevices dev;
    // The first size is in pixels, the second in window points, so the factor is 2: x = 100
    // becomes 200, and y = 20 becomes 40 from the top, which is 1400 from the bottom.
    dev.setSizes({2560, 1440}, {1280, 720});
    dev.handle(motion(100, 20));
    Input in = dev.nextFrame();
    EXPECT_FLOAT_EQ(in.pointer.x, 200);
    EXPECT_FLOAT_EQ(in.pointer.y, 1440 - 40);
}

TEST(InputDevices, FingersGetSmallStableIdsInPixels) {
    runSteps({
        {"two down", [](InputDevices& d) {
             d.handle(finger(SDL_FINGERDOWN, 9001, 0.25f, 0.5f));
             d.handle(finger(SDL_FINGERDOWN, 77, 0.5f, 0.0f));
         },
         [](const Input& in) {
             // SDL's ids 9001 and 77 become 0 and 1 in order of arrival. On the 1280 by 720
             // window, 0.25 across gives 320, 0.5 down gives 360, and a finger at the very top
             // gives y = 720.
             ASSERT_EQ(in.touchCount(), 2);
             EXPECT_EQ(in.touches[0].id, 0);
             EXPECT_FLOAT_EQ(in.touches[0].position.x, 320);
             EXPECT_FLOAT_EQ(in.touches[0].position.y, 360);
             EXPECT_EQ(in.touches[1].id, 1);
             EXPECT_FLOAT_EQ(in.touches[1].position.y, 720);
         }},
        {"first moves, then lifts", [](InputDevices& d) {
             d.handle(finger(SDL_FINGERMOTION, 9001, 1.0f, 1.0f));
             d.handle(finger(SDL_FINGERUP, 9001, 1.0f, 1.0f));
         },
         [](const Input& in) {
             // The remaining finger moves to index 0 of the list but keeps id 1, so code that
             // follows a finger has to go by its id and not by its place.
             ASSERT_EQ(in.touchCount(), 1);
             EXPECT_EQ(in.touches[0].id, 1);
         }},
        {"a new finger takes the free id", [](InputDevices& d) { d.handle(finger(SDL_FINGERDOWN, 5, 0.1f, 0.1f)); },
         [](const Input& in) {
             // The lowest free id, 0, is given out again, while the new touch is added at the end
             // of the list. Touches are therefore not sorted by id.
             ASSERT_EQ(in.touchCount(), 2);
             EXPECT_EQ(in.touches[1].id, 0);
         }},
        {"a stray up and motion are ignored", [](InputDevices& d) {
             // These events name a finger that never went down, so they must neither add a touch
             // nor remove one of the two that are held.
             d.handle(finger(SDL_FINGERUP, 12345, 0, 0));
             d.handle(finger(SDL_FINGERMOTION, 12345, 0, 0));
         },
         [](const Input& in) { EXPECT_EQ(in.touchCount(), 2); }},
    });
}

TEST(InputDevices, AnEleventhFingerIsNotSeenNorItsLift) {
    runSteps({
        {"eleven down",
         [](InputDevices& d) {
             // Ids 100 to 110 are eleven fingers. The first ten take the small ids 0 to 9, and
             // finger 110 finds no room.
             for (SDL_FingerID f = 100; f <= 110; ++f) d.handle(finger(SDL_FINGERDOWN, f, 0.5f, 0.5f));
         },
         [](const Input& in) {
             ASSERT_EQ(in.touchCount(), Input::kMaxTouches);
             EXPECT_EQ(in.touches.back().id, 9);
         }},
        {"the eleventh moves and lifts, one of the ten lifts",
         [](InputDevices& d) {
             // The unseen finger's lift must not take away a tracked one. Only finger 104, which
             // holds id 4, leaves, so one touch fewer than the maximum remains.
             d.handle(finger(SDL_FINGERMOTION, 110, 0.1f, 0.1f));
             d.handle(finger(SDL_FINGERUP, 110, 0.1f, 0.1f));
             d.handle(finger(SDL_FINGERUP, 104, 0.5f, 0.5f));
         },
         [](const Input& in) { EXPECT_EQ(in.touchCount(), Input::kMaxTouches - 1); }},
        {"a new finger fits again and takes the freed id",
         [](InputDevices& d) { d.handle(finger(SDL_FINGERDOWN, 111, 0.2f, 0.2f)); },
         [](const Input& in) {
             // Finger 111 gets id 4, the one that 104 gave back, which also shows that the ignored
             // finger 110 did not keep a place.
             ASSERT_EQ(in.touchCount(), Input::kMaxTouches);
             EXPECT_EQ(in.touches.back().id, 4);
         }},
    });
}

// Keyboard, d-pad and stick are separate sources for the same key. A key is held while at least
// one source holds it, and an edge appears only when that combined state changes, so the steps add
// and remove holders of Left one by one.
TEST(InputDevices, GamepadsActAsArrowsSpaceAndEscapeCombinedWithTheKeyboard) {
    const SDL_JoystickID pad = 3, other = 8;
    // One value is well past the dead zone and the other is one unit short of it, so the limit
    // itself is tested.
    const int deep = 30000, slight = InputDevices::kStickDeadZone - 1;
    runSteps({
        {"d-pad right", [&](InputDevices& d) { d.handle(padButton(pad, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true)); },
         [](const Input& in) { EXPECT_TRUE(in.keyDown(Key::Right)); }},
        {"A and start", [&](InputDevices& d) {
             d.handle(padButton(pad, SDL_CONTROLLER_BUTTON_A, true));
             d.handle(padButton(pad, SDL_CONTROLLER_BUTTON_START, true));
         },
         [](const Input& in) { EXPECT_TRUE(in.keyDown(Key::Space)); EXPECT_TRUE(in.keyDown(Key::Escape)); }},
        {"d-pad released", [&](InputDevices& d) {
             d.handle(padButton(pad, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false));
             d.handle(padButton(pad, SDL_CONTROLLER_BUTTON_A, false));
             d.handle(padButton(pad, SDL_CONTROLLER_BUTTON_START, false));
         },
         [](const Input& in) { EXPECT_TRUE(in.keyUp(Key::Right)); EXPECT_TRUE(in.held.none()); }},
        {"stick inside the dead zone", [&](InputDevices& d) {
             // The two axes get opposite signs, so the dead zone is tried on both sides of zero.
             d.handle(padAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, -slight));
             d.handle(padAxis(pad, SDL_CONTROLLER_AXIS_LEFTY, slight));
         },
         [](const Input& in) { EXPECT_TRUE(in.held.none()); }},
        {"stick left and up", [&](InputDevices& d) {
             // SDL's vertical stick axis is negative upwards, so -deep must press Up and not Down.
             d.handle(padAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, -deep));
             d.handle(padAxis(pad, SDL_CONTROLLER_AXIS_LEFTY, -deep));
         },
         [](const Input& in) { EXPECT_TRUE(in.keyDown(Key::Left)); EXPECT_TRUE(in.keyDown(Key::Up)); }},
        {"the arrow key joins the stick: no new edge", [&](InputDevices& d) { d.handle(key(SDL_SCANCODE_LEFT, true)); },
         [](const Input& in) { EXPECT_TRUE(in.key(Key::Left)); EXPECT_FALSE(in.keyDown(Key::Left)); }},
        {"stick centred: the key still holds Left", [&](InputDevices& d) {
             d.handle(padAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, 0));
             d.handle(padAxis(pad, SDL_CONTROLLER_AXIS_LEFTY, 0));
         },
         [](const Input& in) {
             // Left loses one of its two holders and gets no edge, while Up had only the stick and
             // is released.
             EXPECT_TRUE(in.key(Key::Left));
             EXPECT_FALSE(in.keyUp(Key::Left));
             EXPECT_TRUE(in.keyUp(Key::Up));
         }},
        {"a second pad holds Left too", [&](InputDevices& d) { d.handle(padButton(other, SDL_CONTROLLER_BUTTON_DPAD_LEFT, true)); },
         [](const Input& in) { EXPECT_TRUE(in.key(Key::Left)); EXPECT_FALSE(in.keyDown(Key::Left)); }},
        {"key released: the second pad still holds", [&](InputDevices& d) { d.handle(key(SDL_SCANCODE_LEFT, false)); },
         [](const Input& in) { EXPECT_TRUE(in.key(Key::Left)); EXPECT_FALSE(in.keyUp(Key::Left)); }},
        {"the second pad is unplugged", [&](InputDevices& d) { d.handle(padRemoved(other)); },
         [](const Input& in) { EXPECT_FALSE(in.key(Key::Left)); EXPECT_TRUE(in.keyUp(Key::Left)); }},
        {"stick right past the dead zone", [&](InputDevices& d) { d.handle(padAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, deep)); },
         [](const Input& in) { EXPECT_TRUE(in.keyDown(Key::Right)); }},
        {"other axes do nothing", [&](InputDevices& d) { d.handle(padAxis(pad, SDL_CONTROLLER_AXIS_RIGHTX, -deep)); },
         [](const Input& in) { EXPECT_FALSE(in.key(Key::Left)); EXPECT_TRUE(in.key(Key::Right)); }},
    });
}

TEST(InputDevices, LosingFocusReleasesEverythingHeld) {
    runSteps({
        {"hold", [](InputDevices& d) {
             // One holder of each kind: keyboard, gamepad, mouse and finger. No release event
             // follows for them, so the next step rests on releaseAll() alone.
             d.handle(key(SDL_SCANCODE_A, true));
             d.handle(padButton(1, SDL_CONTROLLER_BUTTON_DPAD_UP, true));
             d.handle(mouseButton(SDL_BUTTON_LEFT, true, 1, 1));
             d.handle(finger(SDL_FINGERDOWN, 4, 0.5f, 0.5f));
         },
         [](const Input& in) { EXPECT_TRUE(in.key(Key::A)); EXPECT_TRUE(in.key(Key::Up)); EXPECT_EQ(in.touchCount(), 1); }},
        {"focus lost", [](InputDevices& d) { d.releaseAll(); },
         [](const Input& in) {
             // The releases show up as ordinary up edges in the next frame, so game code that
             // waits for a key or button to come up still sees it happen.
             EXPECT_TRUE(in.held.none());
             EXPECT_TRUE(in.keyUp(Key::A));
             EXPECT_TRUE(in.keyUp(Key::Up));
             EXPECT_TRUE(in.buttonUp(0));
             EXPECT_EQ(in.touchCount(), 0);
         }},
    });
}

// Live input is compared with input rebuilt from the events that nextFrame() writes out. Both must
// match frame by frame, or a recorded session would drift from the one that was played.
TEST(InputDevices, TheRecordedEventsRebuildTheSameInput) {
    InputDevices dev;
    dev.setSizes({800, 600}, {800, 600});
    // The frames mix devices and include two moves within one frame. The stick is pushed left in
    // the second frame and never centred, so Left has to stay held in both versions to the end.
    std::vector<std::vector<SDL_Event>> frames = {
        {key(SDL_SCANCODE_D, true), motion(10, 10), motion(20, 30)},
        {mouseButton(SDL_BUTTON_LEFT, true, 25, 35), padAxis(2, SDL_CONTROLLER_AXIS_LEFTX, -32000)},
        {finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f), key(SDL_SCANCODE_D, false)},
        {mouseButton(SDL_BUTTON_LEFT, false, 25, 35), finger(SDL_FINGERUP, 1, 0.5f, 0.5f)},
    };
    // Kept outside the loop, because nextInput() builds each frame from the one before plus the
    // new events; starting afresh would lose whatever is still held.
    Input replayed;
    for (const auto& events : frames) {
        for (const SDL_Event& e : events) dev.handle(e);
        InputScript::Frame f;
        Input live = dev.nextFrame(&f.events);
        replayed = nextInput(replayed, &f);
        EXPECT_EQ(replayed.held, live.held);
        EXPECT_EQ(replayed.wentDown, live.wentDown);
        EXPECT_EQ(replayed.wentUp, live.wentUp);
        // Positions are compared exactly, without a tolerance, so recording and replaying must not
        // round them.
        EXPECT_EQ(replayed.pointer.x, live.pointer.x);
        EXPECT_EQ(replayed.pointer.y, live.pointer.y);
        EXPECT_EQ(replayed.touchCount(), live.touchCount());
        for (int b = 0; b < Input::kPointerButtons; ++b) EXPECT_EQ(replayed.pointerDown[b], live.pointerDown[b]);
    }
    // Moves within a frame are kept as one: the last position.
    InputDevices two;
    two.setSizes({800, 600}, {800, 600});
    two.handle(motion(1, 1));
    two.handle(motion(2, 2));
    std::vector<InputScript::Event> rec;
    two.nextFrame(&rec);
    // Two moves leave a single event. It holds the second position, already converted to pixels
    // from the bottom: 600 - 2 = 598.
    ASSERT_EQ(rec.size(), 1u);
    EXPECT_EQ(rec[0].kind, Kind::PointerMove);
    EXPECT_FLOAT_EQ(rec[0].position.y, 598);
}

}  // namespace
}  // namespace plimo
