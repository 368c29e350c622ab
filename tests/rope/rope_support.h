// The rope kit's fixture scenes on a real runtime and store, with the input a player makes:
// keys, the mouse and fingers, held from frame to frame until let go.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "behaviours.h"
#include "engine/scene_file.h"
#include "support/harness.h"

namespace plimo::test {

inline std::string ropeFixture(const std::string& file) {
    return std::string(PLIMO_TEST_DIR) + "/rope/fixtures/" + file;
}

struct Kit {
    static constexpr float kFrame = 1.0f / 60.0f;

    Harness h;
    float dt = kFrame;
    Input in;  // what is held now; edges are cleared after each frame

    /// The scenes (name, fixture file) in build order; the first one is started.
    explicit Kit(std::vector<std::pair<std::string, std::string>> scenes, float frameTime = kFrame) : dt(frameTime) {
        registerBehaviours(registry());
        Manifest m;
        for (auto& [name, file] : scenes) m.scenes.push_back({name, ropeFixture(file)});
        m.first = m.scenes.front().name;
        h.runtime.setManifest(m);
        h.runtime.setSceneBuilder(fileSceneBuilder());
        h.runtime.startScene(0);
    }
    explicit Kit(const std::string& file, float frameTime = kFrame) : Kit({{"scene", file}}, frameTime) {}

    SceneRuntime& scene() { return h.scene(); }
    double time() { return h.runtime.time(); }

    /// Frames of `dt` with what is held; fails on a stopped scene.
    void run(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            h.runtime.frame(dt, in);
            in.wentDown.reset();
            in.wentUp.reset();
            for (int b = 0; b < Input::kPointerButtons; ++b) in.pointerDown[b] = in.pointerUp[b] = false;
            ASSERT_FALSE(h.runtime.stopped()) << h.runtime.stopMessage();
        }
    }
    /// Runs frames until `done` holds after one (at most `limit`); the frames it took, or -1.
    template <class F>
    int runUntil(F done, int limit = 600) {
        for (int n = 1; n <= limit; ++n) {
            run();
            if (::testing::Test::HasFatalFailure()) return -1;
            if (done()) return n;
        }
        return -1;
    }

    // --- the player's hands: each takes effect in the next frame run ---
    void keyDown(Key k) {
        in.held.set(static_cast<size_t>(k));
        in.wentDown.set(static_cast<size_t>(k));
    }
    void keyUp(Key k) {
        in.held.reset(static_cast<size_t>(k));
        in.wentUp.set(static_cast<size_t>(k));
    }
    /// A key pressed and let go in the next frame.
    void tap(Key k) {
        keyDown(k);
        run();
        keyUp(k);
    }
    void pointerAt(Vec2 pixel) { in.pointer = pixel; }
    void press(int button) { in.pointerHeld[button] = in.pointerDown[button] = true; }
    void release(int button) {
        in.pointerHeld[button] = false;
        in.pointerUp[button] = true;
    }
    void fingerDown(int id, Vec2 pixel) {
        fingerUp(id);
        in.touches.push_back({id, pixel});
    }
    void fingerUp(int id) {
        std::erase_if(in.touches, [id](const Touch& t) { return t.id == id; });
    }

    /// The screen pixel (origin bottom-left) where the camera shows world point `p`.
    Vec2 pixelOf(Vec2 p) {
        Camera* cam = scene().activeCamera();
        if (!cam) throw std::runtime_error("no camera");
        return cam->worldToScreen(Vec3(p), h.runtime.screenSize());
    }

    /// Any object, active or not, by name or by its path.
    Object& obj(const std::string& name) {
        for (Object* r : scene().roots())
            if (Object* o = search(*r, name)) return *o;
        throw std::runtime_error("no object " + name);
    }
    Object* tryObj(const std::string& name) {
        for (Object* r : scene().roots())
            if (Object* o = search(*r, name)) return o;
        return nullptr;
    }
    static Object* search(Object& o, const std::string& name) {
        if (!o.destroyed() && (o.name() == name || o.path() == name)) return &o;
        for (Object* c : o.children())
            if (Object* f = search(*c, name)) return f;
        return nullptr;
    }
    template <class T>
    T& of(const std::string& name) {
        return obj(name).require<T>();
    }
    /// Every live root object with this name, in scene order.
    std::vector<Object*> roots(const std::string& name) {
        std::vector<Object*> out;
        for (Object* r : scene().roots())
            if (!r->destroyed() && r->name() == name) out.push_back(r);
        return out;
    }
    /// The log lines without their time stamps.
    std::vector<std::string> logged() {
        std::vector<std::string> out;
        for (const std::string& l : h.runtime.logLines()) out.push_back(l.substr(l.find("] ") + 2));
        return out;
    }
};

/// The links of a rope holder that are shown.
inline int shownLinks(const Object& holder) {
    return static_cast<int>(std::count_if(holder.children().begin(), holder.children().end(),
                                          [](const Object* l) { return l->activeSelf(); }));
}

}  // namespace plimo::test
