// Input state of one frame: sampled once, the same for every physics step and per-frame call.
#pragma once

#include <bitset>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/math.h"

namespace plimo {

enum class Key : int {
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Num0, Num1, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9,
    Space, Escape, Enter, Tab, Backspace, LeftShift, RightShift, LeftCtrl, RightCtrl,
    Left, Right, Up, Down,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Count
};

/// "A", "Space", "Escape", "Left", "F11", ... as the input script and messages write keys.
std::string_view keyName(Key k);
std::optional<Key> keyFromName(std::string_view name);

struct Touch {
    int id = 0;          ///< stable while the finger stays down
    Vec2 position;       ///< screen pixels, origin bottom-left
};

struct Input {
    static constexpr int kPointerButtons = 3;  ///< 0 left, 1 right, 2 middle
    /// Fingers held at once, as phones report them: a finger beyond these is not seen.
    static constexpr int kMaxTouches = 10;

    std::bitset<static_cast<size_t>(Key::Count)> held;   ///< down during this frame
    std::bitset<static_cast<size_t>(Key::Count)> wentDown;  ///< pressed since the last frame
    std::bitset<static_cast<size_t>(Key::Count)> wentUp;    ///< released since the last frame

    Vec2 pointer;  ///< screen pixels, origin bottom-left
    bool pointerHeld[kPointerButtons] = {false, false, false};
    bool pointerDown[kPointerButtons] = {false, false, false};
    bool pointerUp[kPointerButtons] = {false, false, false};

    std::vector<Touch> touches;  ///< fingers on the screen this frame, at most kMaxTouches

    bool key(Key k) const { return held[static_cast<size_t>(k)]; }
    bool keyDown(Key k) const { return wentDown[static_cast<size_t>(k)]; }
    bool keyUp(Key k) const { return wentUp[static_cast<size_t>(k)]; }
    bool button(int b) const { return b >= 0 && b < kPointerButtons && pointerHeld[b]; }
    bool buttonDown(int b) const { return b >= 0 && b < kPointerButtons && pointerDown[b]; }
    bool buttonUp(int b) const { return b >= 0 && b < kPointerButtons && pointerUp[b]; }
    int touchCount() const { return static_cast<int>(touches.size()); }
};

}  // namespace plimo
