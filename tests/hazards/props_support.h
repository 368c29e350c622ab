// The props fixture level on a real runtime and store, for the platform, door and prop tests.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "ball/player.h"
#include "behaviours.h"
#include "engine/scene_file.h"
#include "support/harness.h"

namespace plimo::test {

struct PropsLevel {
    Harness h;
    float dt = kFrame;

    explicit PropsLevel(float frameTime = kFrame) : dt(frameTime) {
        registerBehaviours(registry());
        Manifest m;
        m.scenes.push_back({"props", std::string(PLIMO_TEST_DIR) + "/hazards/fixtures/props.json"});
        m.first = "props";
        h.runtime.setManifest(m);
        h.runtime.setSceneBuilder(fileSceneBuilder());
        h.runtime.startScene("props");
        run();  // the start calls
    }

    static constexpr float kFrame = 1.0f / 60.0f;

    /// Frames of `dt` seconds; fails on a stopped scene.
    void run(int frames = 1) {
        for (int i = 0; i < frames; ++i) h.runtime.frame(dt, Input());
        ASSERT_FALSE(h.runtime.stopped()) << h.runtime.stopMessage();
    }
    /// Frames until `done` holds after one (at most `limit`); returns how many ran.
    template <class F>
    int runUntil(F done, int limit = 600) {
        for (int n = 1; n <= limit; ++n) {
            run();
            if (done()) return n;
        }
        ADD_FAILURE() << "still waiting after " << limit << " frames";
        return -1;
    }
    long steps() const { return h.runtime.scene()->stepCount(); }

    /// Any object, active or not, by name.
    Object& obj(const std::string& name) {
        for (Object* r : h.scene().roots())
            if (Object* o = search(*r, name)) return *o;
        throw std::runtime_error("no object " + name);
    }
    static Object* search(Object& o, const std::string& name) {
        if (o.name() == name) return &o;
        for (Object* c : o.children())
            if (Object* f = search(*c, name)) return f;
        return nullptr;
    }
    template <class T>
    T& of(const std::string& name) {
        return obj(name).require<T>();
    }

    Object& ball() { return obj("Player"); }
    Body& body() { return ball().require<Body>(); }
    player& pl() { return of<player>("Player"); }

    /// Puts the ball at `p` at rest; a touch there begins in the next physics step.
    void ballTo(Vec3 p) {
        ball().setPosition(p);
        body().setVelocity({0, 0});
    }
    /// Kills the ball by its own rule: a deadly touch, in the next physics step.
    void kill() {
        obj("Spikes").setPosition(ball().position());
        runUntil([&] { return pl().isdeath; }, 10);
    }
    void pause(bool on) { pl().isPause = on; }
};

}  // namespace plimo::test
