// Pointer and touch input on UI widgets: presses, releases, clicks and slider drags.
#pragma once

#include <vector>

#include "platform/components.h"
#include "platform/input.h"

namespace plimo {

class SceneRuntime;

/// Routes the frame's pointer and touches to the topmost widget under each of them. Every
/// pointer (the mouse, each finger) is tracked on its own, so a finger can hold a pad while
/// another taps a button.
class UiInput {
public:
    /// `screen` is the window's size in pixels; pointer and touch positions are window pixels.
    void process(SceneRuntime& scene, const Input& input, Vec2 screen);
    /// The widget objects in drawing order (canvases by sort order, then depth first).
    static std::vector<Object*> drawOrder(const SceneRuntime& scene);
    /// The button or slider object that a press at window pixel `pixel` (origin bottom-left)
    /// reaches on a window of `screen` pixels, or null. Every widget is hit where it is drawn.
    static Object* targetAt(const SceneRuntime& scene, Vec2 pixel, Vec2 screen);
    void forget(const Object* o);

private:
    struct Grab {
        int pointer = 0;          // -1 the mouse, else the touch id
        Object* target = nullptr;
        bool slider = false;
    };
    void down(SceneRuntime& scene, int pointer, Vec2 pixel, Vec2 screen);
    void move(int pointer, Vec2 pixel, Vec2 screen);
    void up(SceneRuntime& scene, int pointer, Vec2 pixel, Vec2 screen);

    std::vector<Grab> grabs_;
    std::vector<Touch> lastTouches_;                 // sorted by id
    std::vector<Touch> nowTouches_, liftedTouches_;  // reused every frame
};

}  // namespace plimo
