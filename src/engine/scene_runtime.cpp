/*
 * Owns the objects of one scene and runs them from building to teardown. Building has two stages:
 * objects and components are created and queued, then finishBuild attaches them all and sets up
 * the behaviours. Each frame goes through starts, input, physics, frame calls, routines, component
 * animation and destruction, in that order. Destroying an object only marks it until that last
 * phase, so pointers gathered earlier in the frame still point to live memory. The name and tag
 * indexes follow the objects through the hooks for renaming and retagging.
 */
#include "engine/scene_runtime.h"

#include "engine/object_access.h"

#include <algorithm>
#include <unordered_map>

namespace plimo {

SceneRuntime::SceneRuntime(Engine& engine, std::string name, int buildIndex)
    : engine_(engine), name_(std::move(name)), buildIndex_(buildIndex) {
    physics_ = makeBox2DWorld(*this);
}

SceneRuntime::~SceneRuntime() { teardown(); }

// --- lookups -------------------------------------------------------------------

Object* SceneRuntime::tryFind(std::string_view name) const {
    // Remembers the last name looked up, including a miss as a null list. What is kept is a
    // pointer to the index's list, so appending to that list needs no refresh; namesChanged_ has
    // to rise when a name's list appears or goes away.
    if (lastLookup_.generation != namesChanged_ || lastLookup_.name != name) {
        auto it = byName_.find(name);
        lastLookup_.name.assign(name);
        lastLookup_.list = it == byName_.end() ? nullptr : &it->second;
        lastLookup_.generation = namesChanged_;
    }
    if (!lastLookup_.list) return nullptr;
    for (Object* o : *lastLookup_.list)
        if (o->activeInHierarchy_) return o;
    return nullptr;
}

Object& SceneRuntime::find(std::string_view name) const {
    if (Object* o = tryFind(name)) return *o;
    contentError(nullptr, "no active object named \"" + std::string(name) + "\"");
}

std::vector<Object*> SceneRuntime::findAllWithTag(std::string_view tag) const {
    std::vector<Object*> out;
    auto it = byTag_.find(tag);
    if (it == byTag_.end()) return out;
    for (Object* o : it->second)
        if (o->activeInHierarchy_) out.push_back(o);
    return out;
}

Object* SceneRuntime::findWithTag(std::string_view tag) const {
    auto it = byTag_.find(tag);
    if (it == byTag_.end()) return nullptr;
    for (Object* o : it->second)
        if (o->activeInHierarchy_) return o;
    return nullptr;
}

Camera* SceneRuntime::activeCamera() const {
    Camera* best = nullptr;
    for (const auto& o : objects_) {
        if (!o->activeInHierarchy_) continue;
        // On equal depth the camera found first wins, in the order of objects_.
        for (const auto& c : o->components_)
            if (auto* cam = dynamic_cast<Camera*>(c.get()); cam && cam->enabled() && (!best || cam->depth > best->depth))
                best = cam;
    }
    return best;
}

std::string SceneRuntime::currentCall() const {
    if (!callingBehaviour_ || !callingHook_) return {};
    return std::string(callingHook_) + " of " + callingBehaviour_->type().name + " on \"" +
           callingBehaviour_->object().path() + "\"";
}

std::string SceneRuntime::describeError(const Object* where, const std::string& what) const {
    std::string msg = "scene \"" + name_ + "\"";
    if (where) msg += ", object \"" + where->path() + "\"";
    return msg + ": " + what;
}

// --- building ------------------------------------------------------------------

Object& SceneRuntime::newObject(std::string name, Object* parent) {
    auto obj = std::unique_ptr<Object>(new Object(*this, nextObjectId_++));
    Object* o = obj.get();
    o->name_ = std::move(name);
    o->parent_ = parent;
    o->activeInHierarchy_ = !parent || parent->activeInHierarchy_;
    if (parent) parent->children_.push_back(o);
    else roots_.push_back(o);
    auto [named, fresh] = byName_.try_emplace(o->name_);
    // Ids grow with each new object, so appending keeps the list sorted by id, which the binary
    // searches in eraseFromIndex and insertOrdered depend on.
    named->second.push_back(o);
    // A new name may be remembered as a miss by tryFind, which would go on returning null without
    // this.
    if (fresh) ++namesChanged_;
    byTag_[o->tag_].push_back(o);
    objects_.push_back(std::move(obj));
    return *o;
}

Component& SceneRuntime::newComponent(Object& object, const TypeInfo& type) {
    std::unique_ptr<Component> c = type.create(object);
    Component& ref = object.attachNew(std::move(c), type);
    // onAttach waits for finishBuild, which leaves the caller time to fill in the component's
    // fields first.
    toAttach_.push_back(&ref);
    if (auto* b = dynamic_cast<Behaviour*>(&ref)) {
        ref.isBehaviour_ = true;
        behaviours_.push_back(b);
    }
    if (ref.advancesEachFrame) animated_.push_back(&ref);
    return ref;
}

void SceneRuntime::finishBuild() {
    // The queue is swapped out because the hooks below may create components; those go into a
    // fresh toAttach_ and do not disturb these loops.
    std::vector<Component*> batch;
    batch.swap(toAttach_);
    for (Component* c : batch) {
        if (c->object_->destroyed_) continue;
        c->attached_ = true;
        c->onAttach();
    }
    // A second pass, so that every component of the batch whose object still exists is attached
    // before the first onSetUp runs and may look for its neighbours.
    for (Component* c : batch) {
        auto* b = asBehaviour(c);
        if (!b || b->object_->destroyed_ || !b->object_->activeInHierarchy_) continue;
        setUpBehaviour(*b);
    }
}

// Shared by building, activation of the object and enabling of the behaviour. onSetUp runs once in
// a behaviour's life, and its flag is set before the call so that a nested activation cannot run
// it again. The state is tested afterwards because onSetUp may have disabled the behaviour or
// deactivated its object.
void SceneRuntime::setUpBehaviour(Behaviour& b) {
    if (!b.setUpDone_) {
        b.setUpDone_ = true;
        Calling call(*this, &b, "onSetUp");
        b.onSetUp();
        call.returned = true;
    }
    if (b.enabled_ && b.object_->activeInHierarchy_) {
        b.onActivated();
        // Switching a behaviour off and on before its start must not queue it twice.
        if (!b.started_ && !b.startQueued_) {
            b.startQueued_ = true;
            pendingStart_.push_back(&b);
        }
    }
}

Object& SceneRuntime::createObject(std::string name, Object* parent) {
    return newObject(std::move(name), parent);
}

namespace {

// Redirects object pointers from the original tree to its copy, also inside lists and maps. A
// field pointing to a child of the original ends up at the copied child, while one pointing
// outside the tree keeps its target.
Value remapValue(const Value& v, const std::unordered_map<const Object*, Object*>& map) {
    switch (v.kind) {
        case Value::Kind::Object: {
            auto it = map.find(v.object);
            return it == map.end() ? v : Value::of(it->second);
        }
        case Value::Kind::List: {
            Value out = v;
            for (auto& e : out.list) e = remapValue(e, map);
            return out;
        }
        case Value::Kind::Map: {
            Value out = v;
            for (auto& [k, e] : out.map) e = remapValue(e, map);
            return out;
        }
        default: return v;
    }
}

}  // namespace

Object& SceneRuntime::instantiate(const Object& original, Vec3 position, Quat rotation, Object* parent) {
    std::unordered_map<const Object*, Object*> map;
    std::vector<std::pair<const Object*, Object*>> order;
    // Copy the tree without attaching anything yet.
    auto copyTree = [&](auto& self, const Object& src, Object* dstParent) -> Object& {
        Object& dst = newObject(src.name_, dstParent);
        if (src.tag_ != dst.tag_) dst.setTag(src.tag_);
        dst.layer_ = src.layer_;
        dst.activeSelf_ = src.activeSelf_;
        // newObject took the copy to be active itself, so the flag is worked out again with the
        // copied activeSelf_. This must precede the children, which read it from their parent.
        dst.activeInHierarchy_ = src.activeSelf_ && (!dstParent || dstParent->activeInHierarchy_);
        dst.localPosition_ = src.localPosition_;
        dst.localRotation_ = src.localRotation_;
        dst.localScale_ = src.localScale_;
        dst.worldDirty_ = true;
        map[&src] = &dst;
        order.emplace_back(&src, &dst);
        for (const auto& c : src.components_) newComponent(dst, *c->type_).enabled_ = c->enabled_;
        for (const Object* ch : src.children_)
            if (!ch->destroyed_) self(self, *ch, &dst);
        return dst;
    };
    Object& root = copyTree(copyTree, original, parent);
    root.setPosition(position);
    root.setRotation(rotation);
    // Fields are copied once the whole tree exists, since a field may point to an object that
    // comes later in it. It also has to happen before finishBuild, so that onAttach and onSetUp
    // see the copied values.
    for (auto [src, dst] : order) {
        for (size_t i = 0; i < src->components_.size(); ++i) {
            const Component& from = *src->components_[i];
            // Components were created in the order of the source, so the same index names the same
            // component on both sides.
            Component& to = *dst->components_[i];
            for (const FieldInfo& f : from.type_->fields) {
                std::string err = f.set(to, remapValue(f.get(from), map));
                if (!err.empty()) contentError(dst, "copy of field \"" + f.name + "\" of " + from.type_->name + ": " + err);
            }
        }
    }
    finishBuild();
    return root;
}

// Marks the whole subtree at once but queues only its top, because destroyTree walks down from
// there. A second call on any object of the subtree does nothing.
void SceneRuntime::destroy(Object& object) {
    if (object.destroyed_) return;
    auto mark = [](auto& self, Object& o) -> void {
        o.destroyed_ = true;
        for (Object* c : o.children_) self(self, *c);
    };
    mark(mark, object);
    // Leaving the active hierarchy ends contacts and routines at once.
    object.refreshActiveInHierarchy();
    toDestroy_.push_back(&object);
}

// --- hooks from Object -------------------------------------------------------------

void SceneRuntime::eraseFromIndex(NameIndex& index, const std::string& key, Object* o) {
    auto it = index.find(key);
    if (it == index.end()) return;
    auto& v = it->second;
    // The lists are in creation order, so the object is found by its id.
    auto pos = std::lower_bound(v.begin(), v.end(), o, [](Object* a, Object* b) { return ObjectAccess::id(*a) < ObjectAccess::id(*b); });
    if (pos != v.end() && *pos == o) v.erase(pos);
    if (v.empty()) {
        // tryFind may still hold a pointer to the list being erased, so the counter must rise with
        // it.
        index.erase(it);
        ++namesChanged_;
    }
}

namespace {
// Keeps an index list in creation order so that "the first active object" is stable.
void insertOrdered(std::vector<Object*>& v, Object* o) {
    // An object with id 5 renamed into a list holding ids 3 and 9 goes between them, not to the
    // end.
    auto pos = std::lower_bound(v.begin(), v.end(), o, [](Object* a, Object* b) { return ObjectAccess::id(*a) < ObjectAccess::id(*b); });
    v.insert(pos, o);
}
}  // namespace

void SceneRuntime::objectRenamed(Object& o, const std::string& oldName) {
    eraseFromIndex(byName_, oldName, &o);
    insertOrdered(byName_[o.name_], &o);
    ++namesChanged_;
}

void SceneRuntime::objectRetagged(Object& o, const std::string& oldTag) {
    eraseFromIndex(byTag_, oldTag, &o);
    insertOrdered(byTag_[o.tag_], &o);
}

// The new parent is already in place when this is called. Moving from one parent to another leaves
// roots_ alone, and an object that becomes a root goes last.
void SceneRuntime::objectReparented(Object& o, Object* oldParent) {
    if (!oldParent) roots_.erase(std::remove(roots_.begin(), roots_.end(), &o), roots_.end());
    if (!o.parent_) roots_.push_back(&o);
}

void SceneRuntime::objectActivated(Object& o, bool active) {
    // Components first (physics ends contacts here), then behaviours.
    for (size_t i = 0; i < o.components_.size(); ++i) {
        Component* c = o.components_[i].get();
        if (c->attached_) c->onHierarchyActive(active);
    }
    if (!active) {
        stopRoutinesOfObject(&o);
        if (pointerTarget_ == &o) pointerTarget_ = nullptr;
        ui_.forget(&o);
    }
    // Runs by index because a hook may add components to the object, which can move the vector's
    // storage.
    for (size_t i = 0; i < o.components_.size(); ++i) {
        auto* b = asBehaviour(o.components_[i].get());
        if (!b || !b->attached_) continue;
        if (active) {
            if (!o.activeInHierarchy_) break;  // a call above deactivated it again
            setUpBehaviour(*b);
        } else if (b->enabled_ && b->setUpDone_) {
            b->onDeactivated();
        }
    }
}

// Nothing happens while the object is inactive; objectActivated looks at enabled_ once it becomes
// active.
void SceneRuntime::behaviourEnabled(Behaviour& b, bool enabled) {
    if (!b.object_->activeInHierarchy_) return;
    if (enabled) {
        setUpBehaviour(b);
    } else if (b.setUpDone_) {
        b.onDeactivated();
    }
}

// --- routines ------------------------------------------------------------------

RoutineId SceneRuntime::startRoutine(Behaviour& owner, Routine routine) {
    // release hands over the coroutine, so from here on it has to be either destroyed or stored in
    // a slot.
    Routine::Handle h = routine.release();
    if (!h) return {};
    if (tornDown_ || !owner.object_->activeInHierarchy_) {
        h.destroy();  // routines of inactive objects do not start
        return {};
    }
    RoutineSlot slot;
    slot.handle = h;
    slot.owner = &owner;
    slot.object = owner.object_;
    slot.id = nextRoutineId_++;
    std::uint64_t id = slot.id;
    routines_.push_back(slot);
    // The routine runs at once up to its first wait instead of waiting for the next runRoutines.
    resumeSlot(routines_.back());
    return RoutineId{id};
}

void SceneRuntime::resumeSlot(RoutineSlot& slotRef) {
    // Id and handle are copied because slotRef may dangle after the resume; the slot is then
    // looked up again by its id.
    std::uint64_t id = slotRef.id;
    Routine::Handle h = slotRef.handle;
    // Also over afterResume, which rethrows what escaped the routine.
    Calling call(*this, slotRef.owner, "a routine");
    h.resume();  // may start routines and reallocate routines_
    for (auto& s : routines_)
        if (s.id == id) {
            afterResume(s);
            break;
        }
    call.returned = true;
}

void SceneRuntime::afterResume(RoutineSlot& slot) {
    auto& p = slot.handle.promise();
    if (slot.handle.done()) {
        // Marked dead before the rethrow, so that a routine that failed is not resumed again.
        slot.dead = true;
        if (p.error) {
            std::exception_ptr e = p.error;
            p.error = nullptr;
            std::rethrow_exception(e);
        }
        return;
    }
    // A wait of 0.5 s begun at time 2.0 is due at 2.5. The value is used for waits in seconds
    // only, suspendedFrame for all kinds.
    slot.due = time_ + p.seconds;
    slot.suspendedFrame = frameCount_;
}

// Stopping only marks the slot. The routine may be stopping itself, and a coroutine must not be
// destroyed while it runs, so the handle is freed later by runRoutines, runDestruction or
// teardown.
void SceneRuntime::stopRoutine(RoutineId id) {
    for (auto& s : routines_)
        if (s.id == id.value) s.dead = true;
}

void SceneRuntime::stopRoutinesOf(const Behaviour* owner) {
    for (auto& s : routines_)
        if (s.owner == owner) s.dead = true;
}

void SceneRuntime::stopRoutinesOfObject(const Object* owner) {
    for (auto& s : routines_)
        if (s.object == owner) s.dead = true;
}

int SceneRuntime::activeRoutineCount() const {
    int n = 0;
    for (const auto& s : routines_) n += s.dead ? 0 : 1;
    return n;
}

namespace {
// The pointers are copied into the coroutine and used after the wait. If the owner's object is
// deactivated meanwhile, stopRoutinesOfObject marks the slot dead and the call is dropped.
Routine delayedCall(Behaviour* owner, const HandlerInfo* handler, double delay) {
    co_await wait(delay);
    std::string err = handler->call(*owner, Value());
    if (!err.empty()) owner->scene().contentError(&owner->object(), "delayed call of \"" + handler->name + "\": " + err);
}
}  // namespace

void SceneRuntime::invoke(Behaviour& owner, std::string_view handler, double delay) {
    const HandlerInfo* h = owner.type().handler(handler);
    // An unknown handler is reported here, at the call that named it, and not after the delay.
    if (!h) contentError(owner.object_, owner.type().name + " has no handler \"" + std::string(handler) + "\"");
    startRoutine(owner, delayedCall(&owner, h, delay));
}

// --- contacts and pointer ------------------------------------------------------------

void SceneRuntime::deliverContact(Collider& self, Collider& other, bool begin) {
    if (tornDown_) return;
    Object& own = self.object();
    // The body is read before the first delivery, since the hooks called there may change what the
    // collider is attached to. A collider on a child of the body's object is told to both objects;
    // if they are the same, it is told once.
    Body* body = self.attachedBody();
    Object* bodyObject = body ? &body->object() : nullptr;
    deliverToReceiver(own, self, other, begin);
    if (bodyObject && bodyObject != &own) deliverToReceiver(*bodyObject, self, other, begin);
}

void SceneRuntime::deliverToReceiver(Object& receiver, Collider& self, Collider& other, bool begin) {
    // Most colliders (a pile of stars, the ground) have no one to tell: nothing is counted for
    // them, so a heap of overlapping ones costs no bookkeeping here.
    if (begin && std::none_of(receiver.components_.begin(), receiver.components_.end(),
                              [](const auto& c) { return asBehaviour(c.get()) != nullptr; }))
        return;
    Object& otherObject = other.object();
    // Two levels are tracked: collider pairs, and objects touching. With two colliders resting on
    // one floor collider, the first begin raises the touch count to 1 and calls onContactBegin,
    // while the second raises it to 2 and calls only onColliderContactBegin. onContactEnd comes
    // when the count is back at 0.
    const PairOfReceiver pair{&receiver, &self, &other};
    const TouchKey touch{&receiver, &otherObject};
    bool touchChanged = false;
    if (begin) {
        // A deactivated receiver still hears the ends of its contacts, never new begins.
        if (!receiver.activeInHierarchy_ || !countedPairs_.insert(pair).second) return;
        touchChanged = ++touches_[touch] == 1;
    } else {
        if (countedPairs_.erase(pair) == 0) return;  // its begin was never counted
        auto it = touches_.find(touch);
        if (it != touches_.end() && --it->second <= 0) {
            touches_.erase(it);
            touchChanged = true;
        }
    }
    Contact contact{&otherObject, &other, &self};
    // The calls may change the receiver's components; index, and re-check each time.
    auto callAll = [&](bool touchCall) {
        for (size_t i = 0; i < receiver.components_.size(); ++i) {
            auto* b = asBehaviour(receiver.components_[i].get());
            if (!b || !b->attached_ || !b->enabled_ || !b->setUpDone_) continue;
            // A begin stops as soon as one of the calls deactivates the receiver, whereas an end
            // still reaches the remaining behaviours.
            if (begin && !receiver.activeInHierarchy_) return;
            Calling call(*this, b, touchCall ? (begin ? "onContactBegin" : "onContactEnd")
                                              : (begin ? "onColliderContactBegin" : "onColliderContactEnd"));
            if (touchCall) {
                if (begin) b->onContactBegin(contact);
                else b->onContactEnd(contact);
            } else {
                if (begin) b->onColliderContactBegin(contact);
                else b->onColliderContactEnd(contact);
            }
            call.returned = true;
        }
    };
    callAll(false);
    if (touchChanged) callAll(true);
}

void SceneRuntime::pointerOnColliders(Vec2 screenPixel, bool down, bool up) {
    // The release goes to the object that was pressed, wherever the pointer is now. It is handled
    // before a press in the same frame, which would replace pointerTarget_.
    if (up && pointerTarget_) {
        Object* target = pointerTarget_;
        pointerTarget_ = nullptr;
        for (size_t i = 0; i < target->components_.size(); ++i)
            if (auto* b = asBehaviour(target->components_[i].get()); b && b->isActiveAndEnabled() && b->started_)
                b->onPointerUp();
    }
    if (!down) return;
    Camera* cam = activeCamera();
    if (!cam) return;
    Vec3 world = cam->screenToWorld(screenPixel, engine_.screenSize());
    auto hits = physics_->overlapPoint(world.xy());
    if (hits.empty()) return;
    Object* target = &hits.front()->object();
    pointerTarget_ = target;
    for (size_t i = 0; i < target->components_.size(); ++i)
        if (auto* b = asBehaviour(target->components_[i].get()); b && b->isActiveAndEnabled() && b->started_)
            b->onPointerDown();
}

// --- the frame -----------------------------------------------------------------------

void SceneRuntime::frame(float dt) {
    if (tornDown_) return;
    ++frameCount_;
    unscaledDt_ = dt;
    float scale = engine_.timeScale();
    dt_ = dt * scale;
    // time_ adds up scaled time: 0.02 s at a time scale of 0.5 counts as 0.01. At scale 0 no
    // further physics steps or waits in seconds come due, but onInput and onFrame are still
    // called.
    time_ += static_cast<double>(dt_);
    runStarts();
    runInputPhase();
    runPhysics();
    runFrameCalls();
    runRoutines();
    advanceComponents();
    runDestruction();
}

void SceneRuntime::runStarts() {
    std::vector<Behaviour*> batch;
    // A behaviour queued by one of these onStart calls lands in the fresh list and starts in the
    // next frame.
    batch.swap(pendingStart_);
    for (Behaviour* b : batch) {
        // Cleared before the tests, so that setUpBehaviour can queue a skipped behaviour again
        // later.
        b->startQueued_ = false;
        if (b->started_ || b->object_->destroyed_) continue;
        if (!b->isActiveAndEnabled()) continue;  // queued again when it becomes active
        b->started_ = true;
        Calling call(*this, b, "onStart");
        b->onStart();
        call.returned = true;
    }
}

// Finds inactive objects too, unlike tryFind. Roots may share a name, so if "Menu/Play" is missing
// under the first "Menu", the next one is searched.
Object* SceneRuntime::findPath(std::string_view path) const {
    size_t slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    for (Object* r : roots_) {
        if (r->destroyed_ || r->name_ != first) continue;
        if (slash == std::string_view::npos) return r;
        if (Object* c = r->child(path.substr(slash + 1))) return c;
    }
    return nullptr;
}

void SceneRuntime::runInputPhase() {
    std::vector<std::string> clicks;
    // Clicks queued by a button's own handlers wait for the next frame.
    clicks.swap(pendingClicks_);
    for (const std::string& path : clicks) {
        Object* o = findPath(path);
        if (!o) contentError(nullptr, "no object at \"" + path + "\" to click");
        Button& button = o->require<Button>();
        // A scripted click that a player could not make is a broken script, never a silent no-op.
        if (!o->activeInHierarchy_)
            contentError(o, std::string("cannot click the button at \"") + path + "\": it is inactive" +
                                (o->activeSelf_ ? " (a parent is inactive)" : ""));
        if (!button.enabled()) contentError(o, "cannot click the button at \"" + path + "\": its button is disabled");
        if (!button.interactable)
            contentError(o, "cannot click the button at \"" + path + "\": it is not interactable");
        button.click();
    }
    const Input& in = engine_.input();
    ui_.process(*this, in, engine_.screenSize());
    bool down = in.buttonDown(0);
    bool up = in.buttonUp(0);
    if (down || up) pointerOnColliders(in.pointer, down, up);
    // The count is taken first, so behaviours added by the calls are left out of this round, and
    // indexing stays valid if the vector grows. The loops in runPhysics and runFrameCalls do the
    // same.
    size_t n = behaviours_.size();
    for (size_t i = 0; i < n; ++i) {
        Behaviour* b = behaviours_[i];
        if (!b->started_ || !b->enabled_ || !b->object_->activeInHierarchy_) continue;
        Calling call(*this, b, "onInput");
        b->onInput();
        call.returned = true;
    }
}

void SceneRuntime::runPhysics() {
    constexpr double step = static_cast<double>(Physics::kStep);
    accumulator_ += static_cast<double>(dt_);
    // The tiny slack keeps 50 frames of 0.02 s from losing a step to rounding.
    while (accumulator_ >= step - 1e-9) {
        // The remainder carries over: with a step of 0.02, a frame of 0.05 runs two steps and
        // leaves 0.01. onPhysicsStep comes before the world's step, so what it changes takes
        // effect in that step.
        accumulator_ -= step;
        inPhysicsStep_ = true;
        size_t n = behaviours_.size();
        for (size_t i = 0; i < n; ++i) {
            Behaviour* b = behaviours_[i];
            if (!b->started_ || !b->enabled_ || !b->object_->activeInHierarchy_) continue;
            Calling call(*this, b, "onPhysicsStep");
            b->onPhysicsStep();
            call.returned = true;
        }
        physics_->step(Physics::kStep);
        ++stepCount_;
        inPhysicsStep_ = false;
    }
}

void SceneRuntime::runFrameCalls() {
    size_t n = behaviours_.size();
    for (size_t i = 0; i < n; ++i) {
        Behaviour* b = behaviours_[i];
        if (!b->started_ || !b->enabled_ || !b->object_->activeInHierarchy_) continue;
        Calling call(*this, b, "onFrame");
        b->onFrame();
        call.returned = true;
    }
}

void SceneRuntime::runRoutines() {
    size_t n = routines_.size();
    for (size_t i = 0; i < n; ++i) {
        RoutineSlot& s = routines_[i];
        // A routine that suspended in frame 10 is not resumed before frame 11, whatever it waits
        // for.
        if (s.dead || frameCount_ <= s.suspendedFrame) continue;
        auto& p = s.handle.promise();
        bool due = false;
        switch (p.wait) {
            case Routine::promise_type::Wait::Seconds: due = time_ >= s.due; break;
            case Routine::promise_type::Wait::NextFrame: due = true; break;
            case Routine::promise_type::Wait::Until: due = !p.until || p.until(); break;
            case Routine::promise_type::Wait::None: due = true; break;
        }
        // The until condition is content code that may stop this routine or start others and move
        // routines_, so the slot is read again by index rather than through s.
        if (!due || routines_[i].dead) continue;
        resumeSlot(routines_[i]);
    }
    // Dead routines are freed here, outside any resume.
    auto it = std::remove_if(routines_.begin(), routines_.end(), [](RoutineSlot& s) {
        if (s.dead) s.handle.destroy();
        // remove_if tests each slot exactly once, so no handle is destroyed twice.
        return s.dead;
    });
    routines_.erase(it, routines_.end());
}

void SceneRuntime::advanceComponents() {
    size_t n = animated_.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = animated_[i];
        if (!c->attached_ || !c->isActiveAndEnabled()) continue;
        // Both times are passed, so a component can keep moving while the scaled time stands
        // still.
        c->onFrameAdvance(dt_, unscaledDt_);
    }
}

// May reach an object twice, when a child and then its parent were destroyed in the same frame.
// The cleared attached_ flag and the missing index entry make the second visit do nothing.
void SceneRuntime::destroyTree(Object& o) {
    for (Object* c : o.children_) destroyTree(*c);
    for (auto& c : o.components_)
        if (c->attached_) { c->onDetach(); c->attached_ = false; }
    eraseFromIndex(byName_, o.name_, &o);
    eraseFromIndex(byTag_, o.tag_, &o);
}

void SceneRuntime::runDestruction() {
    if (toDestroy_.empty()) return;
    std::vector<Object*> batch;
    // Objects destroyed by an onDetach below go into the fresh list and are taken down by the next
    // call.
    batch.swap(toDestroy_);
    for (Object* o : batch) {
        destroyTree(*o);
        // A parent that is itself destroyed keeps its list of children, which its own destroyTree
        // still walks.
        if (o->parent_ && !o->parent_->destroyed_) {
            auto& sib = o->parent_->children_;
            sib.erase(std::remove(sib.begin(), sib.end(), o), sib.end());
        } else if (!o->parent_) {
            roots_.erase(std::remove(roots_.begin(), roots_.end(), o), roots_.end());
        }
    }
    // The lists below hold plain pointers, so whatever belongs to a destroyed object has to leave
    // them before the next frame loops over them.
    auto gone = [](const Component* c) { return c->object_->destroyed_; };
    std::erase_if(behaviours_, [&](Behaviour* b) { return gone(b); });
    std::erase_if(pendingStart_, [&](Behaviour* b) { return gone(b); });
    std::erase_if(animated_, [&](Component* c) { return gone(c); });
    std::erase_if(toAttach_, [&](Component* c) { return gone(c); });
    for (auto& s : routines_)
        if (s.object->destroyed_) s.dead = true;
    std::erase_if(routines_, [](RoutineSlot& s) {
        if (s.dead) s.handle.destroy();
        return s.dead;
    });
    // The shells of removed objects stay allocated until the scene ends: a behaviour that kept a
    // pointer to one reads a destroyed, inactive object instead of freed memory.
    auto removed = std::stable_partition(objects_.begin(), objects_.end(),
                                      [](const std::unique_ptr<Object>& o) { return !o->destroyed_; });
    for (auto it = removed; it != objects_.end(); ++it) graveyard_.push_back(std::move(*it));
    objects_.erase(removed, objects_.end());
}

void SceneRuntime::teardown() {
    if (tornDown_) return;
    // Set first, so that an onDetach below can neither start a routine nor have a contact
    // delivered. It also lets the destructor follow an earlier teardown.
    tornDown_ = true;
    // Coroutines go first, while the behaviours and objects their local variables may refer to
    // still exist.
    for (auto& s : routines_) s.handle.destroy();
    routines_.clear();
    // All components are detached before the first object is freed, so an onDetach can still reach
    // other objects.
    for (auto& o : objects_)
        for (auto& c : o->components_)
            if (c->attached_) { c->onDetach(); c->attached_ = false; }
    behaviours_.clear();
    pendingStart_.clear();
    animated_.clear();
    toDestroy_.clear();
    byName_.clear();
    byTag_.clear();
    ++namesChanged_;
    touches_.clear();
    countedPairs_.clear();
    roots_.clear();
    objects_.clear();
    graveyard_.clear();
    // The physics world goes last and so outlives every component and object.
    physics_.reset();
}

}  // namespace plimo
