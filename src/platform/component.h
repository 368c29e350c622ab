// Component: a piece of state or logic attached to one scene object.
#pragma once

namespace plimo {

class Object;
struct TypeInfo;

/// Base of everything that can be attached to an object: engine state (sprites,
/// bodies, colliders, widgets, ...) and game behaviours.
///
/// Engine hooks (onAttach, onDetach, onHierarchyActive, onTransformChanged,
/// onEnabledChanged) are for engine components; game behaviours use the calls
/// of `Behaviour` instead.
class Component {
public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    virtual ~Component() = default;

    Object& object() const { return *object_; }
    /// The declaration this component was created from (name, fields, handlers).
    const TypeInfo& type() const { return *type_; }

    /// Own enabled flag. A disabled behaviour gets no calls; a disabled collider takes no part in physics.
    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    /// Enabled and on an object that is active in the hierarchy.
    bool isActiveAndEnabled() const;

protected:
    /// Called once all of the scene's (or copy's) field values are set, before any set-up call.
    virtual void onAttach() {}
    /// Called when the component goes away with its object or scene.
    virtual void onDetach() {}
    /// The object became active (true) or inactive (false) in the hierarchy.
    virtual void onHierarchyActive(bool) {}
    /// The object's world transform changed through the engine (not through physics write-back).
    /// Only called on components that set `wantsTransformEvents`.
    virtual void onTransformChanged() {}
    /// The component's own enabled flag changed.
    virtual void onEnabledChanged(bool) {}
    /// Once per frame, after the routines, while active and enabled: time-driven state
    /// (animation, effects, sound) moves on by the frame's scaled and unscaled time. Only called
    /// on components that set `advancesEachFrame`.
    virtual void onFrameAdvance(float /*scaledDt*/, float /*unscaledDt*/) {}

    /// True between the engine's onAttach and onDetach calls.
    bool attached() const { return attached_; }

    bool wantsTransformEvents = false;  ///< set in the constructor to receive onTransformChanged
    bool advancesEachFrame = false;     ///< set in the constructor to receive onFrameAdvance

private:
    friend class Object;
    friend class SceneRuntime;
    friend class Registry;
    Object* object_ = nullptr;
    const TypeInfo* type_ = nullptr;
    bool enabled_ = true;
    bool attached_ = false;
    bool isBehaviour_ = false;  // known from creation on, so that the engine's calls need no cast
};

}  // namespace plimo
