// A boss fight for the boss tests: a fixture scene of tests/hazards/fixtures on a real runtime
// and store, run at the game's real frame.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "ball/player.h"
#include "behaviours.h"
#include "engine/scene_file.h"
#include "support/harness.h"

namespace plimo::test {

struct BossLevel {
    Harness h;

    /// `scene` is a fixture file name without ".json"; `store` fills the store first.
    explicit BossLevel(const std::string& scene, const std::function<void(Prefs&)>& store = nullptr) {
        registerBehaviours(registry());
        if (store) store(*h.prefs);
        Manifest m;
        m.scenes.push_back({scene, std::string(PLIMO_TEST_DIR) + "/hazards/fixtures/" + scene + ".json"});
        m.first = scene;
        h.runtime.setManifest(m);
        h.runtime.setSceneBuilder(fileSceneBuilder());
        h.runtime.startScene(scene);
    }

    static constexpr float kFrame = 1.0f / 60.0f;
    /// The frame time of run(): the game's real 1/60 s, or another display's.
    float frameTime = kFrame;
    /// Frames of `frameTime`; fails on a stopped scene.
    void run(int frames = 1) {
        for (int i = 0; i < frames; ++i) h.runtime.frame(frameTime, Input());
        ASSERT_FALSE(h.runtime.stopped()) << h.runtime.stopMessage();
    }
    /// Frames until a physics step has run: the frame that answers a contact made before it.
    void step() {
        const long until = h.scene().stepCount() + 1;
        run(1);
        for (int guard = 0; guard < 4 && h.scene().stepCount() < until; ++guard) run(1);
    }
    /// Frames until the next one holds no physics step (one frame in six at 1/60 s), so that a
    /// request the ball's step would serve stays for the per-frame calls of that frame.
    void untilAStepLessFrameIsNext() {
        // Five frames in six hold a step; find the stepless one, then go round once less a frame.
        for (int guard = 0; guard < 12; ++guard) {
            const long before = h.scene().stepCount();
            run(1);
            if (h.scene().stepCount() == before) {
                run(5);
                return;
            }
        }
        FAIL() << "no frame without a physics step";
    }
    long frame() const { return h.runtime.scene()->frameCount(); }

    Object& obj(const std::string& path) {
        const size_t slash = path.find('/');
        if (slash == std::string::npos) return h.scene().find(path);
        return h.scene().find(path.substr(0, slash)).requireChild(path.substr(slash + 1));
    }
    player& pl() { return obj("Player").require<player>(); }
    Object& ball() { return obj("Player"); }
    /// Moves the ball (at rest) to `x` on the floor; its touches follow in the next physics step.
    void ballTo(float x) {
        ball().setPosition({x, 0.5f, 0});
        ball().require<Body>().setVelocity({0, 0});
    }
    /// Puts a parked prop onto the ball, and parks it again.
    void touch(const std::string& name) { obj(name).setPosition(ball().position()); }
    void leave(const std::string& name) { obj(name).setPosition({300, 80, 0}); }
    bool active(const std::string& path) {
        const size_t slash = path.find('/');
        Object* root = h.scene().tryFind(path.substr(0, slash));
        if (!root) return false;
        Object* o = slash == std::string::npos ? root : root->child(path.substr(slash + 1));
        return o && o->activeInHierarchy();
    }
};

}  // namespace plimo::test
