// The real-time driver: a window, its frame loop, devices and sound.
#pragma once

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "engine/runtime.h"

struct SDL_Renderer;

namespace plimo {

struct WindowOptions {
    int width = 1280;            ///< initial window size in screen points
    int height = 720;
    bool fullscreen = false;
    std::string recordPath;      ///< when set, the run is written there as an input script
    long maxFrames = 0;          ///< when above 0, the window closes itself after that many frames
    /// Called at the start of each frame (1-based) before the events are read; tests push
    /// device events with it.
    std::function<void(long frame)> beforeFrame;
    /// Shows the frame-time readout from the start (F3 toggles it in any case) and prints the
    /// summary of frameStatsSummary on standard output when the play ends.
    bool stats = false;
    /// Called once each frame is drawn (the readout included), before it is shown; tests read
    /// the window's pixels with it.
    std::function<void(long frame, SDL_Renderer* target)> afterDraw;
};

/// One played frame's work in milliseconds.
struct FrameTime {
    double updateMs = 0;  ///< the game's frame: input, behaviours, physics, routines
    double drawMs = 0;    ///< drawing the scene, not the wait for the screen to show it
};

/// The summary `plimo play --stats` prints: the frames played over `seconds` of wall time, the
/// mean, median and 95th percentile (nearest rank) of the update and draw times, and the
/// slowest frame by update + draw (1-based). Four lines, each ending in '\n'.
std::string frameStatsSummary(const std::vector<FrameTime>& frames, double seconds);

/// False (with `why`) when neither DISPLAY nor WAYLAND_DISPLAY names a display: the first thing
/// displayAvailable checks, and one that needs no SDL, so the command can answer it on its own.
inline bool displayNamed(std::string* why = nullptr) {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if ((x11 && *x11) || (wayland && *wayland)) return true;
    if (why) *why = "neither DISPLAY nor WAYLAND_DISPLAY is set";
    return false;
}

/// True when a display can be opened (checked without opening a window): the one DISPLAY or
/// WAYLAND_DISPLAY names, through the drivers SDL_VIDEODRIVER names when set. SDL's drivers
/// that show nothing (offscreen, dummy) never count. `why` says what failed.
bool displayAvailable(std::string* why = nullptr);

/// Plays `runtime`'s active scene in a window until it is closed or the game quits. Returns the
/// process exit code: 0, 1 when no window could be opened or the recording not written, 3 when
/// the scene stopped with a content error (the window then stays open, the message in its title).
int playInWindow(Runtime& runtime, const WindowOptions& options);

}  // namespace plimo
