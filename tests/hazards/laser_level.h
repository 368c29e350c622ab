// A laser scene for the tests: a fixture of tests/hazards/fixtures on a real runtime and store,
// with the real ball, run at the game's 1/60 s frame.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "ball/player.h"
#include "behaviours.h"
#include "engine/scene_file.h"
#include "support/harness.h"

namespace plimo::test {

struct LaserLevel {
    Harness h;

    /// Loads the fixture; the objects named in `inactive` are switched off before the first frame.
    explicit LaserLevel(const std::string& fixture, std::initializer_list<const char*> inactive = {}) {
        registerBehaviours(registry());
        Manifest m;
        m.scenes.push_back({"lasers", std::string(PLIMO_TEST_DIR) + "/hazards/fixtures/" + fixture});
        m.first = "lasers";
        h.runtime.setManifest(m);
        h.runtime.setSceneBuilder(fileSceneBuilder());
        h.runtime.startScene("lasers");
        for (const char* name : inactive) obj(name).setActive(false);
    }

    Object& obj(const std::string& name) { return h.scene().find(name); }
    player& pl() { return obj("Player").require<player>(); }
    SoundSource& hum() { return obj("LazerSound").require<SoundSource>(); }
    long frame() const { return h.runtime.scene()->frameCount(); }
    long steps() const { return h.runtime.scene()->stepCount(); }
    double time() const { return h.runtime.time(); }

    /// Frames of 1/60 s; fails on a stopped scene.
    void run(int frames = 1) {
        for (int i = 0; i < frames; ++i) h.runtime.frame(kFrame, Input());
        ASSERT_FALSE(h.runtime.stopped()) << h.runtime.stopMessage();
    }
    /// Runs frames until one holds a physics step, which is where contacts begin and end.
    void runToStep() {
        const long before = steps();
        for (int guard = 0; guard < 4 && steps() == before; ++guard) run();
    }
    /// Puts the ball at rest on the floor at `x`; its contacts change in the next physics step.
    void ballTo(float x) {
        obj("Player").setPosition({x, 0.5f, 0.0f});
        obj("Player").require<Body>().setVelocity({0.0f, 0.0f});
    }
    /// Moves the ball to `x` and runs to the frame whose physics step saw it there; returns that frame.
    long moveBall(float x) {
        ballTo(x);
        runToStep();
        return frame();
    }

    static constexpr float kFrame = 1.0f / 60.0f;
};

/// The beam as players see it and the ball meets it: the line, its collider, its fire effect.
struct BeamState {
    bool shown, worldSpace, collider, fire;
    bool on() const { return shown && worldSpace && collider && fire; }
    bool off() const { return !shown && !worldSpace && !collider && !fire; }
};

inline BeamState beamOf(LaserLevel& level, const char* emitter, const char* box, const char* fire) {
    const LineDrawer& line = level.obj(emitter).require<LineDrawer>();
    // Looked up whether active or not: the fire effect is switched off with the beam.
    Object* effect = nullptr;
    for (Object* r : level.h.scene().roots())
        if (r->name() == fire) effect = r;
    if (!effect) throw std::runtime_error(std::string("no object ") + fire);
    return {line.shown, line.worldSpace, level.obj(box).require<BoxCollider>().enabled(), effect->activeSelf()};
}

}  // namespace plimo::test
