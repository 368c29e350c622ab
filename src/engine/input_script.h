// Input scripts: recorded or hand-written input for headless runs, frame by frame.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/input.h"

namespace plimo {

/// A parsed input script. The text format is described in docs/input-script.md.
struct InputScript {
    struct Event {
        enum class Kind { KeyDown, KeyUp, PointerMove, PointerDown, PointerUp, TouchDown, TouchMove, TouchUp, Click, Gui, Focus, Screen };
        Kind kind = Kind::KeyDown;
        Key key = Key::A;         ///< key events
        int button = 0;           ///< pointer events
        int touchId = 0;          ///< touch events
        Vec2 position;            ///< pointer and touch events, screen pixels; Screen: the new size
        bool focused = true;      ///< Focus: the window gained (true) or lost (false) the focus
        std::string target;       ///< Click: object path of a button; Gui: label of an immediate-mode button
        bool operator==(const Event&) const = default;
    };
    struct Frame {
        long frame = 0;                 ///< 1-based frame number
        std::optional<float> dt;        ///< frame time in seconds, when recorded
        std::vector<Event> events;      ///< applied at the start of the frame, in order
        bool operator==(const Frame&) const = default;
    };
    std::vector<Frame> frames;          ///< sorted by frame number, one entry per frame mentioned

    /// Highest frame number mentioned (0 for an empty script).
    long lastFrame() const { return frames.empty() ? 0 : frames.back().frame; }
    const Frame* at(long frame) const;

    /// Writes the script back in its text form (used by recording).
    std::string toText() const;

    bool operator==(const InputScript&) const = default;
};

struct InputScriptError {
    int line = 0;
    std::string message;
};

/// Frame numbers above this are refused, so a typo cannot ask for a run of years.
constexpr long kMaxScriptFrame = 100000000;

/// Parses `text`; on failure returns nothing and fills `error` with the line and reason.
std::optional<InputScript> parseInputScript(const std::string& text, InputScriptError& error);

/// Turns the held state of the previous frame and this frame's events into this frame's input:
/// wentDown / wentUp / pointer edges are set from the events; held state carries over.
Input nextInput(const Input& previous, const InputScript::Frame* frame);

}  // namespace plimo
