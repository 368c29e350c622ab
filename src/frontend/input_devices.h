// Device events to engine input: keyboard, mouse, touch and gamepads, turned into the same
// events an input script holds, so a recorded run replays exactly what was played.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "engine/input_script.h"
#include "platform/input.h"

union SDL_Event;
struct _SDL_GameController;

namespace plimo {

/// The engine key of an SDL scancode, or nothing for keys the game does not know.
std::optional<Key> keyFromScancode(int scancode);

class InputDevices {
public:
    /// Stick travel (of 32767) below which a gamepad's left stick counts as centred.
    static constexpr int kStickDeadZone = 12000;

    InputDevices() = default;
    ~InputDevices();
    InputDevices(const InputDevices&) = delete;
    InputDevices& operator=(const InputDevices&) = delete;

    /// The drawable size in pixels and the window size in points (they differ on high-DPI
    /// screens); mouse points are scaled to pixels and touch coordinates multiplied by pixels.
    void setSizes(Vec2 pixels, Vec2 windowPoints);

    /// Feeds one SDL event. Events that are not input are ignored; gamepad hot-plug opens and
    /// closes the controller.
    void handle(const SDL_Event& event);

    /// Releases every held key, button and finger (focus went away: the ups would never come).
    void releaseAll();

    /// This frame's input, from the last frame's held state and the events since; the events are
    /// appended to `record` when given. Clears the pending events.
    Input nextFrame(std::vector<InputScript::Event>* record = nullptr);

private:
    // Where a held key comes from; a key is held while any source holds it.
    enum Source : std::uint8_t { kKeyboard = 1, kPadButton = 2, kPadStick = 4 };
    struct Pad {
        _SDL_GameController* controller = nullptr;
        std::array<bool, static_cast<size_t>(Key::Count)> buttons{};
        std::array<bool, static_cast<size_t>(Key::Count)> stick{};
        int axisX = 0, axisY = 0;
    };

    void setKeyboard(Key k, bool down);
    void refreshKey(Key k);
    void updateStick(Pad& pad);
    Vec2 mousePixel(int x, int y) const;
    Vec2 touchPixel(float x, float y) const;
    void pointerMove(Vec2 p);
    void push(InputScript::Event e) { pending_.push_back(std::move(e)); }

    Vec2 pixels_{1280, 720};
    Vec2 points_{1280, 720};
    std::array<bool, static_cast<size_t>(Key::Count)> keyboard_{};
    std::array<bool, static_cast<size_t>(Key::Count)> emitted_{};  // held as far as the events say
    std::map<std::int32_t, Pad> pads_;                              // by joystick instance id
    std::map<std::int64_t, int> fingers_;                           // SDL finger id -> touch id
    bool buttons_[Input::kPointerButtons] = {false, false, false};
    std::optional<Vec2> pointer_;
    std::vector<InputScript::Event> pending_;
    Input last_;
};

}  // namespace plimo
