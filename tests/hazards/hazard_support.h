// A run of a hazards fixture scene on a real runtime and store, frame by frame.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "ball/player.h"
#include "behaviours.h"
#include "engine/scene_file.h"
#include "support/harness.h"

namespace plimo::test {

struct HazardRun {
    Harness h;
    float dt;

    /// `fixture` is a file under tests/hazards/fixtures; frames last `frameTime` seconds.
    explicit HazardRun(const std::string& fixture, float frameTime = kFrame) : dt(frameTime) {
        registerBehaviours(registry());
        Manifest m;
        m.scenes.push_back({"hazards", std::string(PLIMO_TEST_DIR) + "/hazards/fixtures/" + fixture});
        m.first = "hazards";
        h.runtime.setManifest(m);
        h.runtime.setSceneBuilder(fileSceneBuilder());
        h.runtime.startScene("hazards");
    }

    /// A scene given as text, for content faults: its load errors stop the scene at its start.
    struct Text {
        std::string json;
    };
    explicit HazardRun(const Text& scene) : dt(kFrame) {
        registerBehaviours(registry());
        Manifest m;
        m.scenes.push_back({"inline", "inline.json"});
        m.first = "inline";
        h.runtime.setManifest(m);
        h.runtime.setSceneBuilder([json = scene.json](SceneRuntime& s, const Manifest&, int) {
            Diagnostics d;
            loadSceneText(s, json, "inline.json", d);
            if (!d.empty()) throw ContentError(d.format());
        });
        try {
            h.runtime.startScene("inline");
        } catch (const ContentError& e) {
            loadError = e.what();
        }
    }
    std::string loadError;  ///< the messages of a scene that could not be built

    /// Why the scene stopped: its load errors, or the content error of a frame.
    std::string stopped() const { return loadError.empty() ? h.runtime.stopMessage() : loadError; }

    static constexpr float kFrame = 1.0f / 60.0f;

    Object& obj(const std::string& path) {
        const size_t slash = path.find('/');
        if (slash == std::string::npos) return h.scene().find(path);
        return h.scene().find(path.substr(0, slash)).requireChild(path.substr(slash + 1));
    }
    template <class T>
    T& the(const std::string& path) {
        return obj(path).require<T>();
    }
    player& pl() { return the<player>("Player"); }
    long stepCount() { return h.scene().stepCount(); }

    /// Frames of this run's frame time; fails on a stopped scene.
    void run(int frames = 1) {
        for (int i = 0; i < frames; ++i) h.runtime.frame(dt, Input());
        ASSERT_FALSE(h.runtime.stopped()) << h.runtime.stopMessage();
    }
    /// Frames until one has held a physics step (a contact made by a move takes effect in it);
    /// `waiting` is called after each frame before it, which held none.
    template <class F>
    void untilStep(F waiting) {
        const long before = stepCount();
        for (int guard = 0; guard < 8; ++guard) {
            run();
            if (stepCount() > before) return;
            waiting();
        }
        FAIL() << "no physics step came";
    }
    void untilStep() {
        untilStep([] {});
    }
};

}  // namespace plimo::test
