// A level run for the ball controller tests: the fixture level on a real runtime and store.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "ball/player.h"
#include "behaviours.h"
#include "engine/scene_file.h"
#include "hazards/boss.h"
#include "support/harness.h"

namespace plimo::test {

struct Level {
    Harness h;

    explicit Level(const std::function<void(Prefs&)>& store = nullptr) {
        registerBehaviours(registry());
        if (store) store(*h.prefs);
        Manifest m;
        m.scenes.push_back({"level", std::string(PLIMO_TEST_DIR) + "/ball/fixtures/player_level.json"});
        m.first = "level";
        h.runtime.setManifest(m);
        h.runtime.setSceneBuilder(fileSceneBuilder());
        h.runtime.startScene("level");
    }

    /// Any object, active or not, by its path from a root or by a unique-enough name.
    Object& any(const std::string& name) {
        for (Object* r : h.scene().roots())
            if (Object* o = search(*r, name)) return *o;
        throw std::runtime_error("no object " + name);
    }
    static Object* search(Object& o, const std::string& name) {
        if (o.name() == name || o.path() == name) return &o;
        for (Object* c : o.children())
            if (Object* f = search(*c, name)) return f;
        return nullptr;
    }

    player& pl() { return obj("Player").require<player>(); }
    /// An object by name, or by a path whose first name is found anywhere.
    Object& obj(const std::string& path) {
        const size_t slash = path.find('/');
        if (slash == std::string::npos) return h.scene().find(path);
        return h.scene().find(path.substr(0, slash)).requireChild(path.substr(slash + 1));
    }
    Object& ball() { return obj("Player"); }
    Body& body() { return ball().require<Body>(); }

    /// Runs frames of the game's real 1/60 s and fails on a stopped scene. Five frames in six
    /// hold a physics step; the first frame of a scene holds none.
    void run(int frames = 1, const Input& in = Input()) { runAt(kFrame, frames, in); }
    /// The same at another display rate: frames of `dt` seconds.
    void runAt(float dt, int frames, const Input& in = Input()) {
        for (int i = 0; i < frames; ++i) h.runtime.frame(dt, in);
        ASSERT_FALSE(h.runtime.stopped()) << h.runtime.stopMessage();
    }
    /// One frame with `in`, then frames with its held keys (and no new edges) until a physics
    /// step has run: what a contact or a key needs to take effect.
    void step(const Input& in = Input()) { steps(1, in); }
    /// The same until `n` physics steps have run (a force added in a contact acts in the next one).
    void steps(int n, const Input& in = Input()) {
        const long until = h.runtime.scene()->stepCount() + n;
        run(1, in);
        Input held = in;
        held.wentDown.reset();
        held.wentUp.reset();
        for (int guard = 0; guard < 4 * n && h.runtime.scene()->stepCount() < until; ++guard) run(1, held);
    }
    static constexpr float kFrame = 1.0f / 60.0f;
    /// Puts a parked prop onto the ball; its contact begins in the next physics step.
    void touch(const std::string& name) { obj(name).setPosition(ball().position()); }
    /// Parks a prop far away again; its contact ends in the next physics step.
    void leave(const std::string& name) { obj(name).setPosition({300, 80, 0}); }
    /// Lifts the ball into the air, away from the floor trigger.
    void lift() {
        ball().setPosition({0, 30, 0});
        body().setVelocity({0, 0});
    }

    static Input keys(std::initializer_list<Key> down, std::initializer_list<Key> up = {},
                      std::initializer_list<Key> held = {}) {
        Input in;
        for (Key k : down) { in.wentDown.set(static_cast<size_t>(k)); in.held.set(static_cast<size_t>(k)); }
        for (Key k : up) in.wentUp.set(static_cast<size_t>(k));
        for (Key k : held) in.held.set(static_cast<size_t>(k));
        return in;
    }
};

}  // namespace plimo::test
