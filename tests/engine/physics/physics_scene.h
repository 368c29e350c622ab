// Small scenes for the physics tests: objects with bodies and colliders built in code, and
// behaviours that record trigger contacts or run a bit of script in each step.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/harness.h"

namespace plimo::physics_test {

/// Every pair call any recorder received, in order: "begin Trigger<Ball:circleCollider"
/// means the Trigger object heard a pair of colliders with Ball's circle collider begin.
inline std::vector<std::string>& contactLog() {
    static std::vector<std::string> log;
    return log;
}

/// The same for touches (once per pair of objects), in the same form.
inline std::vector<std::string>& touchLog() {
    static std::vector<std::string> log;
    return log;
}

/// The lines heard by one receiver.
inline std::vector<std::string> heardBy(const std::string& receiver, const std::vector<std::string>& log = contactLog()) {
    std::vector<std::string> out;
    for (const auto& l : log) {
        size_t sp = l.find(' ');
        if (l.compare(sp + 1, receiver.size() + 1, receiver + "<") == 0) out.push_back(l);
    }
    return out;
}

class ContactRecorder : public Behaviour {
public:
    static constexpr const char* kType = "PhysicsContactRecorder";
    static void declare(Declaration<ContactRecorder>&) {}

    /// Optional reactions to pairs, called after the pair is logged.
    std::function<void(const Contact&)> whenBegin;
    std::function<void(const Contact&)> whenEnd;

    void onColliderContactBegin(const Contact& c) override {
        note(contactLog(), "begin", c);
        if (whenBegin) whenBegin(c);
    }
    void onColliderContactEnd(const Contact& c) override {
        note(contactLog(), "end", c);
        if (whenEnd) whenEnd(c);
    }
    void onContactBegin(const Contact& c) override { note(touchLog(), "begin", c); }
    void onContactEnd(const Contact& c) override { note(touchLog(), "end", c); }

private:
    void note(std::vector<std::string>& log, const char* what, const Contact& c) {
        log.push_back(std::string(what) + " " + object().name() + "<" + c.other->name() + ":" +
                      c.otherCollider->type().name);
    }
};

/// Runs `everyStep` before each physics step.
class StepScript : public Behaviour {
public:
    static constexpr const char* kType = "PhysicsStepScript";
    static void declare(Declaration<StepScript>&) {}
    std::function<void(StepScript&)> everyStep;
    void onPhysicsStep() override {
        if (everyStep) everyStep(*this);
    }
};

/// A runtime on a real store with the physics types and the test behaviours registered.
struct PhysicsHarness : test::Harness {
    PhysicsHarness() {
        test::registerOnce<ContactRecorder>();
        test::registerOnce<StepScript>();
        contactLog().clear();
        touchLog().clear();
    }

    SceneRuntime& build(const std::function<void(SceneRuntime&)>& fn) { return runtime.startScene("physics", fn); }

    /// Runs frames until exactly `n` more physics steps have happened.
    void steps(int n) {
        for (int i = 0; i < n && !runtime.stopped(); ++i) {
            long target = scene().stepCount() + 1;
            for (int guard = 0; scene().stepCount() < target && guard < 100 && !runtime.stopped(); ++guard)
                runtime.frame(0.005f, Input());
        }
    }
    /// Seconds of simulated time, in whole steps.
    void simulate(float seconds) { steps(static_cast<int>(seconds / Physics::kStep + 0.5f)); }
    PhysicsWorld& world() { return scene().physicsWorld(); }
};

// --- building ---------------------------------------------------------------------------------

inline Object& makeObject(SceneRuntime& s, const std::string& name, Vec2 at, Object* parent = nullptr) {
    Object& o = s.newObject(name, parent);
    o.setPosition(Vec3(at));
    return o;
}

inline Body& addBody(SceneRuntime& s, Object& o, BodyType type = BodyType::Dynamic) {
    Body& b = test::addComponent<Body>(s, o);
    b.setBodyType(type);
    return b;
}

inline BoxCollider& addBox(SceneRuntime& s, Object& o, Vec2 size, bool trigger = false) {
    BoxCollider& c = test::addComponent<BoxCollider>(s, o);
    c.setSize(size);
    c.setTrigger(trigger);
    return c;
}

inline CircleCollider& addCircle(SceneRuntime& s, Object& o, float radius, bool trigger = false) {
    CircleCollider& c = test::addComponent<CircleCollider>(s, o);
    c.setRadius(radius);
    c.setTrigger(trigger);
    return c;
}

inline ContactRecorder& addRecorder(SceneRuntime& s, Object& o) { return test::addComponent<ContactRecorder>(s, o); }

inline StepScript& addScript(SceneRuntime& s, Object& o) { return test::addComponent<StepScript>(s, o); }

}  // namespace plimo::physics_test
