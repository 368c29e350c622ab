/*
 * Turns SDL events into the engine's input events and, once per frame, into an Input. handle()
 * sorts each SDL event by device and updates what is held there; changes the game should see go
 * through push(), and nextFrame() applies the pending ones to the last Input. Keyboard and pads
 * share one set of keys, merged in refreshKey(), while mouse and touch positions are scaled with
 * the sizes from setSizes(), which therefore has to follow each resize before further events are
 * handled.
 */
#include "frontend/input_devices.h"

#include <bitset>

#include <SDL.h>

#include <cstdlib>

namespace plimo {

using Kind = InputScript::Event::Kind;

// Scancodes name physical positions, so the result doesn't depend on the keyboard layout. The
// ranges are mapped by offset, which needs Key to list A to Z, Num1 to Num9 and F1 to F12
// consecutively in SDL's order.
std::optional<Key> keyFromScancode(int scancode) {
    auto sc = static_cast<SDL_Scancode>(scancode);
    if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z)
        return static_cast<Key>(static_cast<int>(Key::A) + (sc - SDL_SCANCODE_A));
    // SDL orders the digit row 1..9, 0.
    if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9)
        return static_cast<Key>(static_cast<int>(Key::Num1) + (sc - SDL_SCANCODE_1));
    if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12)
        return static_cast<Key>(static_cast<int>(Key::F1) + (sc - SDL_SCANCODE_F1));
    switch (sc) {
        case SDL_SCANCODE_0: return Key::Num0;
        case SDL_SCANCODE_SPACE: return Key::Space;
        case SDL_SCANCODE_ESCAPE: return Key::Escape;
        case SDL_SCANCODE_RETURN: return Key::Enter;
        case SDL_SCANCODE_KP_ENTER: return Key::Enter;
        case SDL_SCANCODE_TAB: return Key::Tab;
        case SDL_SCANCODE_BACKSPACE: return Key::Backspace;
        case SDL_SCANCODE_LSHIFT: return Key::LeftShift;
        case SDL_SCANCODE_RSHIFT: return Key::RightShift;
        case SDL_SCANCODE_LCTRL: return Key::LeftCtrl;
        case SDL_SCANCODE_RCTRL: return Key::RightCtrl;
        case SDL_SCANCODE_LEFT: return Key::Left;
        case SDL_SCANCODE_RIGHT: return Key::Right;
        case SDL_SCANCODE_UP: return Key::Up;
        case SDL_SCANCODE_DOWN: return Key::Down;
        default: return std::nullopt;
    }
}

namespace {

// Pads have no keys of their own: they press keyboard keys, so a game that reads the arrows and
// Space works with a pad as well.
std::optional<Key> keyFromPadButton(int button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return Key::Left;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return Key::Right;
        case SDL_CONTROLLER_BUTTON_DPAD_UP: return Key::Up;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return Key::Down;
        case SDL_CONTROLLER_BUTTON_A: return Key::Space;
        case SDL_CONTROLLER_BUTTON_START: return Key::Escape;
        default: return std::nullopt;
    }
}

// Numbers the buttons as indices into buttons_; SDL itself puts middle before right. Further
// buttons are dropped.
std::optional<int> pointerButton(int sdlButton) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT: return 0;
        case SDL_BUTTON_RIGHT: return 1;
        case SDL_BUTTON_MIDDLE: return 2;
        default: return std::nullopt;
    }
}

size_t idx(Key k) { return static_cast<size_t>(k); }

}  // namespace

InputDevices::~InputDevices() {
    // An entry can lack a controller, because button and axis events create entries through
    // pads_[...] too.
    for (auto& [id, pad] : pads_)
        if (pad.controller) SDL_GameControllerClose(pad.controller);
}

void InputDevices::setSizes(Vec2 pixels, Vec2 windowPoints) {
    // An empty size, as a minimised window may report, leaves the last good one in place;
    // mousePixel() divides by points_.
    if (pixels.x > 0 && pixels.y > 0) pixels_ = pixels;
    if (windowPoints.x > 0 && windowPoints.y > 0) points_ = windowPoints;
}

Vec2 InputDevices::mousePixel(int x, int y) const {
    // Mouse positions come in window points, which differ from pixels on high-density displays:
    // with 1600x1200 pixels over 800x600 points, (100, 50) becomes (200, 1100).
    float sx = pixels_.x / points_.x, sy = pixels_.y / points_.y;
    // SDL counts rows from the top; the engine's screen has its origin bottom-left.
    return {static_cast<float>(x) * sx, pixels_.y - static_cast<float>(y) * sy};
}

// SDL gives touches as fractions of the window, so the window's size in points plays no part:
// (0.25, 0) on 1600x1200 pixels is (400, 1200).
Vec2 InputDevices::touchPixel(float x, float y) const { return {x * pixels_.x, (1.0f - y) * pixels_.y}; }

void InputDevices::pointerMove(Vec2 p) {
    if (pointer_ && pointer_->x == p.x && pointer_->y == p.y) return;
    pointer_ = p;
    // Only the last position of a frame matters; keep the script short.
    if (!pending_.empty() && pending_.back().kind == Kind::PointerMove) {
        // Just the newest event may be overwritten: in move, press, move the first position has to
        // stay, as the press happened there.
        pending_.back().position = p;
        return;
    }
    InputScript::Event e;
    e.kind = Kind::PointerMove;
    e.position = p;
    push(e);
}

// Merges all sources of a key and reports a change of the merged state alone. With Space held on
// the keyboard and on a pad's A button, letting go of one sends nothing; KeyUp follows when the
// second is released.
void InputDevices::refreshKey(Key k) {
    size_t i = idx(k);
    bool held = keyboard_[i];
    for (const auto& [id, pad] : pads_) held = held || pad.buttons[i] || pad.stick[i];
    if (held == emitted_[i]) return;
    emitted_[i] = held;
    InputScript::Event e;
    e.kind = held ? Kind::KeyDown : Kind::KeyUp;
    e.key = k;
    push(e);
}

void InputDevices::setKeyboard(Key k, bool down) {
    keyboard_[idx(k)] = down;
    refreshKey(k);
}

// Treats the stick as four keys, kept apart from the buttons so that centring it doesn't release a
// held D-pad direction. A value exactly at the dead zone counts as centred.
void InputDevices::updateStick(Pad& pad) {
    auto set = [&](Key k, bool on) {
        if (pad.stick[idx(k)] == on) return;
        pad.stick[idx(k)] = on;
        refreshKey(k);
    };
    set(Key::Left, pad.axisX < -kStickDeadZone);
    set(Key::Right, pad.axisX > kStickDeadZone);
    // The stick's y grows downwards.
    set(Key::Up, pad.axisY < -kStickDeadZone);
    set(Key::Down, pad.axisY > kStickDeadZone);
}

void InputDevices::handle(const SDL_Event& ev) {
    switch (ev.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            if (ev.key.repeat) return;  // a held key gives one edge, not one per repeat
            if (auto k = keyFromScancode(ev.key.keysym.scancode)) setKeyboard(*k, ev.type == SDL_KEYDOWN);
            return;
        }
        case SDL_MOUSEMOTION:
            // SDL can synthesize mouse events from touches; the finger events already cover those,
            // so they would count twice.
            if (ev.motion.which == SDL_TOUCH_MOUSEID) return;
            pointerMove(mousePixel(ev.motion.x, ev.motion.y));
            return;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (ev.button.which == SDL_TOUCH_MOUSEID) return;
            auto b = pointerButton(ev.button.button);
            if (!b) return;
            // Moves the pointer first, so that the press or release takes effect where it
            // happened.
            pointerMove(mousePixel(ev.button.x, ev.button.y));
            bool down = ev.type == SDL_MOUSEBUTTONDOWN;
            // After releaseAll() the button's real release ends here, without a second PointerUp.
            if (buttons_[*b] == down) return;
            buttons_[*b] = down;
            InputScript::Event e;
            e.kind = down ? Kind::PointerDown : Kind::PointerUp;
            e.button = *b;
            push(e);
            return;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            std::int64_t finger = static_cast<std::int64_t>(ev.tfinger.fingerId);
            auto it = fingers_.find(finger);
            InputScript::Event e;
            e.position = touchPixel(ev.tfinger.x, ev.tfinger.y);
            if (ev.type == SDL_FINGERDOWN) {
                if (it != fingers_.end()) {
                    // A second down of a known finger keeps its id and counts as a move.
                    e.kind = Kind::TouchMove;
                } else {
                    // A finger beyond what a phone reports is not seen at all, its lift neither.
                    if (fingers_.size() >= static_cast<size_t>(Input::kMaxTouches)) return;
                    // The smallest id not in use: ids stay small and are reused once a finger lifts.
                    std::bitset<Input::kMaxTouches> used;
                    // Fewer than kMaxTouches ids are taken here, so the search below finds a free
                    // one. With 0, 1 and 2 down and 1 lifted, the next finger gets 1.
                    for (const auto& [f, id] : fingers_) used.set(static_cast<size_t>(id));
                    int id = 0;
                    while (used.test(static_cast<size_t>(id))) ++id;
                    it = fingers_.emplace(finger, id).first;
                    e.kind = Kind::TouchDown;
                }
            } else {
                if (it == fingers_.end()) return;
                e.kind = ev.type == SDL_FINGERUP ? Kind::TouchUp : Kind::TouchMove;
            }
            // The id is read before the erase, which invalidates the iterator.
            e.touchId = it->second;
            if (ev.type == SDL_FINGERUP) fingers_.erase(it);
            push(e);
            return;
        }
        case SDL_CONTROLLERDEVICEADDED: {
            // `which` is a device index here; the controller's events carry its instance id.
            SDL_GameController* c = SDL_GameControllerOpen(ev.cdevice.which);
            if (!c) return;
            SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
            // The entry may exist already, made by an earlier button or axis event without a
            // controller; it then takes this one. SDL counts opens per device, so closing a
            // repeated open just gives back the extra reference.
            auto [it, fresh] = pads_.try_emplace(id);
            if (!fresh && it->second.controller) SDL_GameControllerClose(c);  // already open
            else it->second.controller = c;
            return;
        }
        case SDL_CONTROLLERDEVICEREMOVED: {
            auto it = pads_.find(ev.cdevice.which);
            if (it == pads_.end()) return;
            SDL_GameController* c = it->second.controller;
            // The pad has to be gone before the keys are refreshed: those that it alone held then
            // get their KeyUp.
            pads_.erase(it);
            if (c) SDL_GameControllerClose(c);
            for (int k = 0; k < static_cast<int>(Key::Count); ++k) refreshKey(static_cast<Key>(k));
            return;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            auto k = keyFromPadButton(ev.cbutton.button);
            if (!k) return;
            Pad& pad = pads_[ev.cbutton.which];
            pad.buttons[idx(*k)] = ev.type == SDL_CONTROLLERBUTTONDOWN;
            refreshKey(*k);
            return;
        }
        case SDL_CONTROLLERAXISMOTION: {
            Pad& pad = pads_[ev.caxis.which];
            if (ev.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) pad.axisX = ev.caxis.value;
            else if (ev.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) pad.axisY = ev.caxis.value;
            else return;
            updateStick(pad);
            return;
        }
        default:
            return;
    }
}

// Lets go of everything held, with the matching up events. The sources are cleared before
// refreshKey() compares them with emitted_, so each key the game believes held gets one KeyUp.
void InputDevices::releaseAll() {
    keyboard_.fill(false);
    for (auto& [id, pad] : pads_) {
        pad.buttons.fill(false);
        pad.stick.fill(false);
        pad.axisX = pad.axisY = 0;
    }
    for (int k = 0; k < static_cast<int>(Key::Count); ++k) refreshKey(static_cast<Key>(k));
    for (int b = 0; b < Input::kPointerButtons; ++b) {
        if (!buttons_[b]) continue;
        buttons_[b] = false;
        InputScript::Event e;
        e.kind = Kind::PointerUp;
        e.button = b;
        push(e);
    }
    // A finger still on the glass is forgotten too: its later motion and lift are ignored until it
    // goes down anew.
    for (const auto& [finger, id] : fingers_) {
        InputScript::Event e;
        e.kind = Kind::TouchUp;
        e.touchId = id;
        push(e);
    }
    fingers_.clear();
}

Input InputDevices::nextFrame(std::vector<InputScript::Event>* record) {
    // The very function a replay uses: what the game saw is what the script gives back.
    InputScript::Frame frame;
    frame.events = std::move(pending_);
    // A moved-from vector has no guaranteed content, so it is emptied explicitly for the next
    // frame.
    pending_.clear();
    last_ = nextInput(last_, &frame);
    // Appends to what the record holds already; null records nothing.
    if (record) record->insert(record->end(), frame.events.begin(), frame.events.end());
    return last_;
}

}  // namespace plimo
