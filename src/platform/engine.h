// What game logic sees of the engine: the running game, the scene, and the behaviour base.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/component.h"
#include "platform/components.h"
#include "platform/declaration.h"
#include "platform/errors.h"
#include "platform/input.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/phone.h"
#include "platform/physics.h"
#include "platform/prefs.h"
#include "platform/routine.h"

namespace plimo {

/// A scene load in the background.
class LoadOperation {
public:
    virtual ~LoadOperation() = default;
    virtual float progress() const = 0;  ///< 0 to 1
    virtual bool done() const = 0;       ///< the new scene has replaced the old one
};

/// A rectangle of the immediate-mode GUI, in design-canvas units with the origin top-left.
struct GuiRect {
    float x = 0, y = 0, w = 100, h = 30;
};

/// The running game: scene changes, time, devices, store and phone services.
class Engine {
public:
    virtual ~Engine() = default;

    // Scene changes take effect at the end of the current frame.
    virtual void loadScene(std::string_view name) = 0;
    virtual void loadScene(int buildIndex) = 0;
    virtual std::shared_ptr<const LoadOperation> loadSceneAsync(int buildIndex) = 0;
    virtual std::shared_ptr<const LoadOperation> loadSceneAsync(std::string_view name) = 0;
    virtual void reloadScene() = 0;
    virtual int sceneCount() const = 0;

    /// Game time since the scene started, seconds; stands still while the time scale is 0.
    virtual double time() const = 0;
    /// Scaled time of this frame; inside a physics step, the step (0.02).
    virtual float deltaTime() const = 0;
    virtual float unscaledDeltaTime() const = 0;
    virtual float timeScale() const = 0;
    /// 0 stops physics steps and waits in game time; per-frame calls go on. Lasts across scenes.
    virtual void setTimeScale(float scale) = 0;
    virtual long frameCount() const = 0;

    virtual const Input& input() const = 0;
    /// Window size in pixels (1280×720 when headless).
    virtual Vec2 screenSize() const = 0;
    virtual bool hasFocus() const = 0;

    virtual Prefs& prefs() = 0;
    virtual Phone& phone() = 0;

    /// A diagnostic line of the logic ("S", "içinde", ...), written with the scene time when logging is on.
    virtual void log(std::string_view line) = 0;

    /// An immediate-mode button for this frame; true in the frame it is clicked.
    virtual bool guiButton(GuiRect rect, std::string_view label) = 0;

    virtual void quit() = 0;
};

/// The scene that holds an object: lookups, copies and removal.
class Scene {
public:
    virtual ~Scene() = default;

    virtual const std::string& name() const = 0;
    virtual int buildIndex() const = 0;
    virtual Engine& engine() = 0;
    virtual Physics& physics() = 0;

    /// The first active object with exactly this name, or null.
    virtual Object* tryFind(std::string_view name) const = 0;
    /// Like tryFind, but missing is a content error that stops the scene.
    virtual Object& find(std::string_view name) const = 0;
    /// All active objects with exactly this tag, in scene order.
    virtual std::vector<Object*> findAllWithTag(std::string_view tag) const = 0;
    virtual Object* findWithTag(std::string_view tag) const = 0;
    virtual const std::vector<Object*>& roots() const = 0;

    /// A new empty object.
    virtual Object& createObject(std::string name, Object* parent = nullptr) = 0;
    /// A copy of `original` with its children, components and field values; references that point
    /// inside the original point inside the copy. Set up at once, started next frame.
    virtual Object& instantiate(const Object& original, Vec3 position, Quat rotation, Object* parent = nullptr) = 0;
    /// Removed at the end of the frame; its contacts end and its routines stop at once.
    virtual void destroy(Object& object) = 0;

    /// The camera drawn: among active enabled cameras, the one with the highest depth.
    virtual Camera* activeCamera() const = 0;

    /// Stops the scene with a message naming the scene, `where` and `what`.
    [[noreturn]] void contentError(const Object* where, const std::string& what) const {
        throw ContentError(describeError(where, what));
    }
    /// "scene \"level1\", object \"Canvas/Panel\": what"
    virtual std::string describeError(const Object* where, const std::string& what) const = 0;
};

/// Base of every game behaviour. The engine calls, for each object active in the hierarchy
/// and each enabled behaviour on it:
///
/// - onSetUp: once, when the scene is built (all set-up calls of a scene run before any start
///   call), or at once for a component created at run time; for an object that starts inactive,
///   at its first activation.
/// - onActivated: after set-up and each time the object becomes active or the behaviour enabled.
/// - onStart: once, at the beginning of the first frame in which the behaviour is active.
/// - input calls, after the start calls and before the physics steps, also while paused:
///   onPointerDown / onPointerUp when the pointer goes down on / up from one of the object's
///   colliders (UI button events come first), then onInput once per frame. Key edges are read
///   here: a frame may hold no physics step, and an edge read only in the step would be lost.
/// - onPhysicsStep: before each physics step (0.02 s of game time); none while the time scale is 0.
/// - onContactBegin / onContactEnd: a touch of another object began or ended, after the step that
///   made it. A touch is answered once, whatever colliders either side has: it begins when the
///   first pair of colliders (one of this object's or of its body's, one of the other object's)
///   starts touching and ends when the last pair stops. The contact names the pair that opened
///   (or closed) the touch. Ends are also delivered at once when a collider is disabled or its
///   object deactivated or destroyed.
/// - onColliderContactBegin / onColliderContactEnd: the same, for every pair of colliders, for
///   the rare rule that must know which of its colliders touched; called before the touch calls.
/// - onFrame: once per frame after the physics steps, also while paused.
/// - routines come due after every onFrame of the frame.
/// - onDeactivated: when the object leaves the hierarchy's active part or the behaviour is disabled.
/// - onFocus: the window lost (false) or regained (true) the focus.
///
/// Any call may change the scene: activate, move, copy or destroy objects, start routines.
class Behaviour : public Component {
public:
    virtual void onSetUp() {}
    virtual void onActivated() {}
    virtual void onStart() {}
    virtual void onPointerDown() {}
    virtual void onPointerUp() {}
    virtual void onInput() {}
    virtual void onPhysicsStep() {}
    virtual void onContactBegin(const Contact&) {}
    virtual void onContactEnd(const Contact&) {}
    virtual void onColliderContactBegin(const Contact&) {}
    virtual void onColliderContactEnd(const Contact&) {}
    virtual void onFrame() {}
    virtual void onDeactivated() {}
    virtual void onFocus(bool) {}

    Scene& scene() const { return object().scene(); }
    Engine& engine() const { return object().scene().engine(); }
    Prefs& prefs() const { return engine().prefs(); }
    const Input& input() const { return engine().input(); }
    Physics& physics() const { return scene().physics(); }
    double time() const { return engine().time(); }
    float deltaTime() const { return engine().deltaTime(); }
    void log(std::string_view line) const { engine().log(line); }

    /// The active object with exactly this name; missing is a content error naming this object.
    Object& find(std::string_view name) const {
        if (Object* o = scene().tryFind(name)) return *o;
        scene().contentError(&object(), type().name + " looks up an object named \"" + std::string(name) +
                                            "\" that the scene lacks or has inactive");
    }
    Object* tryFind(std::string_view name) const { return scene().tryFind(name); }
    Object& instantiate(const Object& original, Vec3 position, Quat rotation = Quat()) const {
        return scene().instantiate(original, position, rotation);
    }
    void destroy(Object& o) const { scene().destroy(o); }
    /// A reference field the logic relies on that content left empty is a content error.
    template <class P> P& need(P* ref, const char* field) const {
        if (!ref) scene().contentError(&object(), std::string("field \"") + field + "\" of " + type().name + " is not set");
        return *ref;
    }

    /// Runs `routine` up to its first wait now; the rest comes due in later frames.
    RoutineId startRoutine(Routine routine);
    void stopRoutine(RoutineId id);
    /// Stops every routine this behaviour started.
    void stopAllRoutines();
    /// Calls the handler `name` of this behaviour after `delaySeconds` of game time.
    void invoke(std::string_view name, double delaySeconds);

private:
    friend class SceneRuntime;
    bool setUpDone_ = false;
    bool started_ = false;
    bool startQueued_ = false;
};

}  // namespace plimo
