// The headless driver: plays an input script on a runtime frame by frame, at the script's
// frame times, the way `plimo run`, `plimo shot` and the level replays play it.
#pragma once

#include <functional>

#include "engine/input_script.h"
#include "engine/runtime.h"

namespace plimo {

/// Frame time of headless frames that the script gives no time for.
inline constexpr float kHeadlessFrameTime = 1.0f / 60.0f;

class HeadlessDriver {
public:
    /// `script` must outlive the driver.
    HeadlessDriver(Runtime& runtime, const InputScript& script) : runtime_(runtime), script_(script) {}

    /// Plays the next frame: its clicks, GUI clicks, focus and screen-size events go to the
    /// runtime, its key, pointer and touch events make the frame's input (held state carries
    /// over), then the frame runs for the script's time, or kHeadlessFrameTime.
    void step();

    /// Frames played so far; the next step() plays frame framesRun() + 1.
    long framesRun() const { return frame_; }

private:
    Runtime& runtime_;
    const InputScript& script_;
    Input input_;
    long frame_ = 0;
};

struct HeadlessRun {
    long framesRun = 0;
    bool stopped = false;  ///< the scene stopped with a content error in the last frame run
    bool quit = false;     ///< the game asked to quit in the last frame run
};

/// Plays frames 1..`frames` of `script`, ending early after a frame in which the scene stopped
/// or the game asked to quit. `afterFrame`, when given, is called after every frame played
/// with its number.
HeadlessRun runHeadless(Runtime& runtime, const InputScript& script, long frames,
                        const std::function<void(long frame)>& afterFrame = {});

}  // namespace plimo
