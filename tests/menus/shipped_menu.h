// The game's own manifest and scenes on a real runtime with a store in a temporary folder, and
// a player's pointer: presses and releases at the window pixel where a widget is drawn.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "behaviours.h"
#include "engine/runtime.h"
#include "engine/scene_file.h"
#include "engine/store/sqlite_prefs.h"
#include "engine/ui_input.h"
#include "support/harness.h"

namespace plimo::test {

struct ShippedGame {
    static constexpr float kFrame = 1.0f / 60.0f;

    TempDir dir;
    std::unique_ptr<SqlitePrefs> prefs;
    std::unique_ptr<Runtime> runtime;
    Input input;  ///< the player's devices, carried over from frame to frame

    /// `developer`: the runtime builds the scenes' devOnly objects, as `plimo --dev` does.
    explicit ShippedGame(bool developer = false, Vec2 screen = {1280, 720}) {
        registerEngineComponents();
        registerBehaviours(registry());
        prefs = SqlitePrefs::open(dir.file("prefs.sqlite"));
        RuntimeOptions options{prefs.get(), nullptr, false, screen};
        options.developer = developer;
        runtime = std::make_unique<Runtime>(options);
        Diagnostics d;
        runtime->setManifest(loadManifest(std::string(PLIMO_CONTENT_DIR) + "/manifest.json", d));
        EXPECT_TRUE(d.empty()) << d.format();
        runtime->setSceneBuilder(fileSceneBuilder());
    }

    SceneRuntime& scene() { return *runtime->scene(); }
    std::string sceneName() { return scene().name(); }

    /// Builds the scene and runs its first frame (its start calls and one per-frame step).
    void start(const std::string& name) {
        runtime->startScene(name);
        frame();
    }

    /// One frame of 1/60 s with the devices as they are; the edges of the last frame are over.
    void frame() {
        runtime->frame(kFrame, input);
        input.wentDown.reset();
        input.wentUp.reset();
        for (int b = 0; b < Input::kPointerButtons; ++b) input.pointerDown[b] = input.pointerUp[b] = false;
        ASSERT_FALSE(runtime->stopped()) << runtime->stopMessage();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }

    Object& obj(const std::string& path) {
        Object* o = scene().findPath(path);
        if (!o) throw std::runtime_error("no object at " + path);
        return *o;
    }
    bool has(const std::string& path) { return scene().findPath(path) != nullptr; }
    template <class T>
    T& of(const std::string& path) {
        return obj(path).require<T>();
    }
    bool shown(const std::string& path) { return obj(path).activeInHierarchy(); }
    std::string text(const std::string& path) { return of<Text>(path).text; }

    /// The window pixel (origin bottom-left) at the centre of the widget where it is drawn.
    Vec2 centreOf(const std::string& path) {
        const UiRect& r = of<UiRect>(path);
        const Vec2 screen = runtime->screenSize();
        const UiRect::Box b = r.canvasBoxOn(screen);
        return Vec2{b.x + b.w * 0.5f, b.y + b.h * 0.5f} * r.scaleOn(screen);
    }
    /// The button or slider a press at `pixel` reaches, or null.
    Object* targetAt(Vec2 pixel) { return UiInput::targetAt(scene(), pixel, runtime->screenSize()); }

    /// The pointer goes down at the widget's centre in one frame and up in the next, as a
    /// mouse click or a tap does.
    void clickAt(const std::string& path) {
        input.pointer = centreOf(path);
        input.pointerHeld[0] = input.pointerDown[0] = true;
        frame();
        input.pointerHeld[0] = false;
        input.pointerUp[0] = true;
        frame();
    }
};

}  // namespace plimo::test
