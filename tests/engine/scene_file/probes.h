// Test behaviours for scene files: one with a field of every kind, two with run-time lookups,
// one whose declaration limits its fields.
#pragma once

#include <string>
#include <vector>

#include "support/harness.h"

namespace plimo::test {

/// Holds a field of every kind content can set, and counts its set-up calls and pings.
class SceneFileProbe : public Behaviour {
public:
    static constexpr const char* kType = "sceneFileProbe";
    static void declare(Declaration<SceneFileProbe>& d) {
        d.field("count", &SceneFileProbe::count)
            .field("power", &SceneFileProbe::power)
            .field("flag", &SceneFileProbe::flag)
            .field("mode", &SceneFileProbe::mode, {"slow", "fast"})
            .field("offset", &SceneFileProbe::offset)
            .field("point", &SceneFileProbe::point)
            .field("tint", &SceneFileProbe::tint)
            .field("target", &SceneFileProbe::target)
            .field("look", &SceneFileProbe::look)
            .field("targets", &SceneFileProbe::targets)
            .field("weights", &SceneFileProbe::weights)
            .handler("Ping", &SceneFileProbe::Ping);
    }

    int count = 0;
    float power = 0.0f;
    bool flag = false;
    std::string mode = "slow";
    Vec2 offset;
    Vec3 point;
    Color tint;
    Object* target = nullptr;
    Sprite* look = nullptr;
    std::vector<Object*> targets;
    std::vector<float> weights;
    int pings = 0;

    void onSetUp() override { ++setUps; }
    void Ping() { ++pings; }

    static inline int setUps = 0;
};

/// Finds "Player" and "Finish" (with a sprite) by name at run time, and the child "Flag" of its target.
class SceneFileSeeker : public Behaviour {
public:
    static constexpr const char* kType = "sceneFileSeeker";
    static void declare(Declaration<SceneFileSeeker>& d) {
        d.field("target", &SceneFileSeeker::target)
            .looksUp("Player")
            .looksUp("Finish", "sprite")
            .looksUpChild("target", "Flag");
    }
    Object* target = nullptr;
};

/// Says more of its fields than their kinds: references it always uses, ranges, choices.
class SceneFileNeeds : public Behaviour {
public:
    static constexpr const char* kType = "sceneFileNeeds";
    static void declare(Declaration<SceneFileNeeds>& d) {
        d.field("anchor", &SceneFileNeeds::anchor)
            .required()
            .field("stops", &SceneFileNeeds::stops)
            .required()
            .field("spare", &SceneFileNeeds::spare)
            .field("speed", &SceneFileNeeds::speed)
            .range(0, 10)
            .field("lives", &SceneFileNeeds::lives)
            .atLeast(0)
            .field("mix", &SceneFileNeeds::mix)
            .range(0, 1)
            .field("gear", &SceneFileNeeds::gear)
            .choices({"slow", "fast"});
    }
    Object* anchor = nullptr;
    std::vector<Object*> stops;
    Object* spare = nullptr;  // optional
    float speed = 1.0f;
    int lives = 3;
    std::vector<float> mix;
    std::string gear = "slow";
};

/// Relies on what it finds: a body of its own, a parameter on the nearest animator up from its
/// object, a sprite and a parameter on the object of its field, a text on a child of a named
/// object, a sound it finds on meeting a "coin", a "Door" while `twoSided`, a parameter on
/// every "spring", a box on every "gate" but "Entry", and a parent with a box of every "head".
class SceneFileFinder : public Behaviour {
public:
    static constexpr const char* kType = "sceneFileFinder";
    static void declare(Declaration<SceneFileFinder>& d) {
        d.field("holder", &SceneFileFinder::holder)
            .field("twoSided", &SceneFileFinder::twoSided)
            .needsOwn("body")
            .needsAnimatorParameterInParent("lit")
            .needsOn("holder", "sprite")
            .needsAnimatorParameterOn("holder", "open")
            .looksUpChildOfNamed("Panel", "Label", "text")
            .looksUpWhenTagged("coin", "CoinSound", "sound")
            .looksUpWhen("twoSided", true, "Door")
            .needsTaggedAnimatorParameter("spring", "Touch")
            .looksUpTag("gate", "boxCollider", "Entry")
            .looksUpTagParent("head", "boxCollider");
    }
    Object* holder = nullptr;
    bool twoSided = false;
};

inline void registerSceneFileProbes() {
    registerEngineComponents();
    registerOnce<SceneFileProbe>();
    registerOnce<SceneFileSeeker>();
    registerOnce<SceneFileNeeds>();
    registerOnce<SceneFileFinder>();
}

inline std::string fixture(const std::string& rel) {
    return std::string(PLIMO_TEST_DIR) + "/engine/scene_file/fixtures/" + rel;
}

}  // namespace plimo::test
