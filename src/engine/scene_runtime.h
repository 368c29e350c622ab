// SceneRuntime: one loaded scene with its objects, physics world, routines and frame loop.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/call_profile.h"
#include "engine/physics/physics_world.h"
#include "engine/strings.h"
#include "engine/ui_input.h"
#include "platform/engine.h"

namespace plimo {

class Runtime;

using NameIndex = std::unordered_map<std::string, std::vector<Object*>, TextHash, std::equal_to<>>;

class SceneRuntime final : public Scene {
public:
    SceneRuntime(Engine& engine, std::string name, int buildIndex);
    ~SceneRuntime() override;

    // --- Scene ---
    const std::string& name() const override { return name_; }
    int buildIndex() const override { return buildIndex_; }
    Engine& engine() override { return engine_; }
    const Engine& engine() const { return engine_; }
    Physics& physics() override { return *physics_; }
    Object* tryFind(std::string_view name) const override;
    Object& find(std::string_view name) const override;
    std::vector<Object*> findAllWithTag(std::string_view tag) const override;
    Object* findWithTag(std::string_view tag) const override;
    const std::vector<Object*>& roots() const override { return roots_; }
    Object& createObject(std::string name, Object* parent = nullptr) override;
    Object& instantiate(const Object& original, Vec3 position, Quat rotation, Object* parent = nullptr) override;
    void destroy(Object& object) override;
    Camera* activeCamera() const override;
    std::string describeError(const Object* where, const std::string& what) const override;

    PhysicsWorld& physicsWorld() { return *physics_; }

    // --- building (scene loader) ---
    /// Creates an object without attaching anything; used while a scene or copy is being built.
    Object& newObject(std::string name, Object* parent);
    /// Creates a component of `type` on `object` without attaching it.
    Component& newComponent(Object& object, const TypeInfo& type);
    /// Attaches every component created since the last call, then runs the set-up (and
    /// activation) calls of the new behaviours on active objects.
    void finishBuild();

    // --- the frame, in the engine's fixed order ---
    /// One frame of `dt` unscaled seconds.
    void frame(float dt);
    /// Stops a routine-free, call-free scene: everything is torn down (at scene change).
    void teardown();

    double time() const { return time_; }
    float deltaTime() const { return inPhysicsStep_ ? Physics::kStep : dt_; }
    float unscaledDeltaTime() const { return unscaledDt_; }
    long frameCount() const { return frameCount_; }
    bool inPhysicsStep() const { return inPhysicsStep_; }
    /// Number of physics steps run so far.
    long stepCount() const { return stepCount_; }
    /// The behaviour call running now (or that was running when an exception left the frame):
    /// "onFrame of player on \"Player\"", or the empty text between calls.
    std::string currentCall() const;

    // --- engine callbacks ---
    /// Delivers one trigger contact of a pair of colliders to the behaviours of `self`'s object (and
    /// of its body's object when that is another one): the pair calls always, the touch calls when
    /// it is the first pair between the receiver and `other`'s object to begin, or the last to end.
    void deliverContact(Collider& self, Collider& other, bool begin);
    RoutineId startRoutine(Behaviour& owner, Routine routine);
    void stopRoutine(RoutineId id);
    void stopRoutinesOf(const Behaviour* owner);
    void stopRoutinesOfObject(const Object* owner);
    void invoke(Behaviour& owner, std::string_view handler, double delay);
    /// Objects in creation order (destroyed ones until the end of their frame).
    const std::vector<std::unique_ptr<Object>>& allObjects() const { return objects_; }
    int activeRoutineCount() const;

    /// The object at a slash-separated path from a root ("Canvas/Panel/Restart"), or null.
    Object* findPath(std::string_view path) const;
    /// A UI button click to perform in the next input phase.
    void queueClick(std::string path) { pendingClicks_.push_back(std::move(path)); }

    /// Pointer events on colliders; called by the input phase.
    void pointerOnColliders(Vec2 screenPixel, bool down, bool up);

    // hooks from Object
    void objectRenamed(Object& o, const std::string& oldName);
    void objectRetagged(Object& o, const std::string& oldTag);
    void objectActivated(Object& o, bool active);
    void behaviourEnabled(Behaviour& b, bool enabled);
    void objectReparented(Object& o, Object* oldParent);

private:
    struct RoutineSlot {
        Routine::Handle handle;
        Behaviour* owner = nullptr;
        const Object* object = nullptr;
        std::uint64_t id = 0;
        double due = 0.0;
        long suspendedFrame = 0;
        bool dead = false;
    };

    void runStarts();
    void runInputPhase();
    void runPhysics();
    void runFrameCalls();
    void runRoutines();
    void advanceComponents();
    void runDestruction();
    void setUpBehaviour(Behaviour& b);
    void resumeSlot(RoutineSlot& slot);
    void afterResume(RoutineSlot& slot);
    void destroyTree(Object& o);
    /// Marks the behaviour call in progress, for the report of a fault that escapes it. The call
    /// sets `returned` when it came back; one left by an exception keeps its place marked.
    struct Calling {
        Calling(SceneRuntime& s, const Behaviour* b, const char* hook)
            : scene(s), outerBehaviour(s.callingBehaviour_), outerHook(s.callingHook_), profiled(typeName(b)) {
            s.callingBehaviour_ = b;
            s.callingHook_ = hook;
        }
        ~Calling() {
            if (!returned) return;  // keep the place for the report
            scene.callingBehaviour_ = outerBehaviour;
            scene.callingHook_ = outerHook;
        }
        Calling(const Calling&) = delete;
        Calling& operator=(const Calling&) = delete;
        SceneRuntime& scene;
        const Behaviour* outerBehaviour;
        const char* outerHook;
        ProfiledCall profiled;
        bool returned = false;
        static const std::string& typeName(const Behaviour* b) {
            static const std::string none;
            return b ? b->type().name : none;
        }
    };
    const Behaviour* callingBehaviour_ = nullptr;
    const char* callingHook_ = nullptr;
    void deliverToReceiver(Object& receiver, Collider& self, Collider& other, bool begin);
    static Behaviour* asBehaviour(Component* c) { return c->isBehaviour_ ? static_cast<Behaviour*>(c) : nullptr; }
    void eraseFromIndex(NameIndex& index, const std::string& key, Object* o);

    Engine& engine_;
    std::string name_;
    int buildIndex_;
    std::unique_ptr<PhysicsWorld> physics_;

    std::vector<std::unique_ptr<Object>> objects_;
    std::vector<std::unique_ptr<Object>> graveyard_;  // destroyed objects, freed with the scene
    std::vector<Object*> roots_;
    NameIndex byName_;  // lists kept in creation order
    NameIndex byTag_;
    // The last name looked up and its list (null: none): behaviours look up the same names every
    // frame. Valid while no name comes into or leaves the index, which counts such changes.
    struct LastLookup {
        std::string name;
        const std::vector<Object*>* list = nullptr;
        std::uint64_t generation = 0;
    };
    mutable LastLookup lastLookup_;
    std::uint64_t namesChanged_ = 1;
    std::vector<Behaviour*> behaviours_;    // creation order
    std::vector<Component*> toAttach_;
    std::vector<Behaviour*> pendingStart_;
    std::vector<Component*> animated_;      // components advanced each frame (onFrameAdvance)
    std::vector<Object*> toDestroy_;
    std::vector<RoutineSlot> routines_;
    std::uint64_t nextObjectId_ = 1;
    std::uint64_t nextRoutineId_ = 1;

    double time_ = 0.0;
    float dt_ = 0.0f;
    float unscaledDt_ = 0.0f;
    double accumulator_ = 0.0;
    long frameCount_ = 0;
    long stepCount_ = 0;
    bool inPhysicsStep_ = false;
    bool tornDown_ = false;
    Object* pointerTarget_ = nullptr;  // object that got onPointerDown
    std::vector<std::string> pendingClicks_;
    UiInput ui_;

    // Touches: pairs of colliders counted per receiving object and other object, so that a touch
    // begins with its first pair and ends with its last. O(1) per pair.
    struct TouchKey {
        const Object* receiver;
        const Object* other;
        bool operator==(const TouchKey&) const = default;
    };
    struct PairOfReceiver {
        const Object* receiver;
        const Collider* self;
        const Collider* other;
        bool operator==(const PairOfReceiver&) const = default;
    };
    struct PointerHash {
        template <class K> size_t operator()(const K& k) const noexcept {
            size_t h = 0;
            auto mix = [&h](const void* p) {
                h ^= std::hash<const void*>{}(p) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
            };
            if constexpr (std::is_same_v<K, TouchKey>) {
                mix(k.receiver);
                mix(k.other);
            } else {
                mix(k.receiver);
                mix(k.self);
                mix(k.other);
            }
            return h;
        }
    };
    std::unordered_map<TouchKey, int, PointerHash> touches_;
    std::unordered_set<PairOfReceiver, PointerHash> countedPairs_;
};

}  // namespace plimo
