/*
 * Turns the object entries read from a scene file into objects and components, sets their fields,
 * and checks that the result has what its behaviours need. Creation walks the entry trees and
 * fills flat lists of objects, components and pending fields; the later passes work from those
 * lists. The order of the passes is fixed, because references need every object to exist and the
 * checks read values back from components already set. The lists point into the entries, so these
 * must not move or die until the build is over. A fault is reported and the work goes on, so that
 * one load can tell many.
 */
#include "engine/scene_file/assembler.h"

#include <algorithm>
#include <exception>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "engine/components.h"
#include "engine/scene_file/collider_limits.h"
#include "engine/scene_file/limits.h"
#include "engine/scene_file/suggestions.h"
#include "platform/components.h"

namespace plimo::scenefile {

void SceneAssembler::build(std::vector<ObjEntry>& roots) {
    for (ObjEntry& r : roots) createTree(r, nullptr, 0);
    // Indexed after the last tree is made, so that a field can refer to an object written further
    // down the file.
    paths_.build(created_);
    setFields();
    checkColliders();
    checkFiles();
    // Relies on setFields() having noted the refused fields, and stays silent about those.
    checkRequired();
    checkNeeds();
}

// Creates one object with its components, then its children. Field values are only queued here,
// because a reference may name an object that doesn't exist yet.
void SceneAssembler::createTree(ObjEntry& s, Object* parent, int depth) {
    // The roots have depth 0, so a limit of 3 would build depths 0, 1 and 2 and report the object
    // at depth 3. Nothing below the refused object is visited, which also bounds the recursion.
    if (depth >= kMaxSceneDepth) {
        reporter_.report(s.origin, "",
                         "objects nest deeper than " + std::to_string(kMaxSceneDepth) + " levels with templates expanded");
        return;
    }
    Object& o = scene_.newObject(s.name, parent);
    // Parents come before their children in this list, and the checks go through it in that order.
    created_.push_back(&o);
    objectOrigins_.emplace(&o, s.origin);
    // A setting the entry leaves out keeps the value the new object came with.
    if (s.tag) o.setTag(*s.tag);
    if (s.layer) o.setLayer(*s.layer);
    // Transforms are set before children exist, so that nothing below is walked.
    if (s.position) o.setLocalPosition(*s.position);
    if (s.rotation) o.setLocalRotation(Quat::euler(*s.rotation));
    if (s.scale) o.setLocalScale(*s.scale);
    if (s.active && !*s.active) o.setActive(false);
    // Pushed before the components, so that this object's own fields see these scopes as well as
    // those of everything below it. The stored pointer to the root name leads into the entry.
    for (const TemplateScope& t : s.scopes) scopeStack_.push_back(ScopeEntry{t.file, &o, &t.rootName});
    for (CompEntry& c : s.components) {
        Component* comp = nullptr;
        try {
            comp = &scene_.newComponent(o, *c.type);
        } catch (const std::exception& ex) {
            // A component that can't be created gets no place in the lists, so its fields are
            // neither set nor checked; the object's other components are still made.
            reporter_.report(c.origin, c.type->name, std::string("cannot create the component: ") + ex.what());
            continue;
        }
        if (c.enabled && !*c.enabled) comp->setEnabled(false);
        // Fields with a lower order are set first, and equal ones keep the order they were written
        // in. The sort has to come before the loop below, which takes the addresses of the entries
        // it would move.
        std::stable_sort(c.fields.begin(), c.fields.end(),
                         [](const FieldEntry& a, const FieldEntry& b) { return a.order < b.order; });
        components_.push_back(PendingComponent{comp, &c, s.origin});
        for (FieldEntry& f : c.fields) {
            // The innermost scope from the file the field was written in decides where its
            // references start. With scopes of "a.json" and then "b.json" on the stack, a field
            // from "a.json" passes over the second and gets the root of the first. A field from a
            // file with no scope, such as the scene file, gets null.
            const ScopeEntry* scope = nullptr;
            for (auto it = scopeStack_.rbegin(); it != scopeStack_.rend() && !scope; ++it)
                if (f.origin && it->file == f.origin->file) scope = &*it;
            fields_.push_back(PendingField{comp, &f, scope ? scope->root : nullptr, scope ? scope->rootName : nullptr});
        }
    }
    for (ObjEntry& c : s.children) createTree(c, &o, depth + 1);
    // Takes off exactly what this object pushed. The return for too great a depth comes before the
    // push, so the stack stays balanced there too.
    scopeStack_.resize(scopeStack_.size() - s.scopes.size());
}

void SceneAssembler::setFields() {
    for (PendingField& p : fields_) {
        FieldEntry& f = *p.field;
        const std::string label = p.component->type().name + "." + f.info->name;
        // Moves the value out of the entry. From here on the entry only tells where the field was
        // written, and the checks read the value from the component.
        Value v = std::move(f.value);
        std::vector<std::string> errors;
        paths_.resolveRefs(v, p.scope, p.scopeName, errors);
        for (const std::string& e : errors) reporter_.report(f.origin, label, e);
        if (!errors.empty()) {
            // Remembered so that checkRequired() doesn't report the same field again as not set.
            refused_.insert(&f);
            continue;
        }
        std::string err;
        try {
            // The setter answers with an error text, empty on success; an exception is turned into
            // the same kind of text.
            err = f.info->set(*p.component, v);
        } catch (const std::exception& ex) {
            err = ex.what();
        }
        if (!err.empty()) {
            reporter_.report(f.origin, label, err);
            refused_.insert(&f);
        }
    }
}

// Counted once every field is set: sizes, offsets and points decide what overlaps.
void SceneAssembler::checkColliders() {
    std::vector<PlacedCollider> colliders;
    // Colliders that are switched off are handed over too.
    for (const PendingComponent& c : components_)
        if (auto* collider = dynamic_cast<const Collider*>(c.component)) colliders.push_back({collider, c.object});
    checkColliderLimits(colliders, reporter_);
}

// A sound plays a built-in clip or a file of the content folder, never one from elsewhere.
void SceneAssembler::checkFiles() {
    for (const PendingComponent& c : components_) {
        auto* sound = dynamic_cast<const SoundSource*>(c.component);
        if (!sound || sound->clip.empty()) continue;
        // An empty answer means the clip is accepted.
        std::string why = root_.refusal(sound->clip, root_.below(sound->clip));
        if (why.empty()) continue;
        // The message points to where the clip was written, which may be a template, and falls
        // back to the object when no entry names it.
        const Origin* at = c.object;
        for (const FieldEntry& f : c.entry->fields)
            if (f.info->name == "clip") at = f.origin;
        reporter_.report(at, c.component->type().name + ".clip", "the sound file " + q(sound->clip) + " " + why);
    }
}

// A reference the behaviour always uses must be set; left out, the behaviour would stop the
// scene the first time it ran. A component the content switches off is left alone: it is not
// in play until something switches it on, and then its own checks speak.
void SceneAssembler::checkRequired() {
    for (const PendingComponent& c : components_) {
        if (!c.component->enabled()) continue;
        const TypeInfo& type = c.component->type();
        for (const FieldInfo& f : type.fields) {
            if (!f.required) continue;
            // Stays null when the content leaves the field out. The value is read from the
            // component all the same, so a reference the component sets by itself passes.
            const FieldEntry* written = nullptr;
            for (const FieldEntry& s : c.entry->fields)
                if (s.info == &f) written = &s;
            if (written && refused_.count(written)) continue;
            Value v;
            try {
                v = f.get(*c.component);
            } catch (const std::exception&) {
                continue;
            }
            const Origin* at = written ? written->origin : c.object;
            const std::string label = type.name + "." + f.name;
            // Items are counted from 0: in a list whose second item is unset, the message names
            // item 1. An empty list passes.
            if (v.kind == Value::Kind::List) {
                const std::string wanted = f.type.element ? f.type.element->describe() : f.type.describe();
                for (size_t i = 0; i < v.list.size(); ++i)
                    if (v.list[i].kind != Value::Kind::Object || !v.list[i].object)
                        reporter_.report(at, label, "item " + std::to_string(i) + " is not set: " + type.name +
                                                        " uses every item (" + wanted + ")");
            } else if (v.kind != Value::Kind::Object || !v.object) {
                reporter_.report(at, label, "not set: " + type.name + " always uses it (" + f.type.describe() + ")");
            }
        }
    }
}

// What the declarations promise to find at run time must be in the scene, and carry what the
// logic uses of it. Told at the object that lacks it, naming who needs it; an object or child
// that is missing altogether is told at the behaviour that looks for it.
void SceneAssembler::checkNeeds() {
    // Filled before the first check, because carries() uses it to find where an animator's
    // parameters were written.
    for (const PendingComponent& c : components_) entryOf_.emplace(c.component, &c);
    // Objects that are inactive count as well.
    std::unordered_set<std::string_view> tagsHeld;
    for (const Object* o : created_) tagsHeld.insert(o->tag());

    // Per component: its own object, the objects its fields point to, and the lookups by name
    // that depend on one of its flags. Per type: the lookups by name and by tag.
    std::unordered_set<const TypeInfo*> seenTypes;
    for (const PendingComponent& c : components_) {
        if (!c.component->enabled()) continue;  // not in play until something switches it on
        const TypeInfo& type = c.component->type();
        // Lookups by name or tag come out the same for every component of a type, so the first one
        // speaks for all. This stands after the test for enabled, so that a switched-off component
        // doesn't use up its type's turn.
        const bool firstOfType = seenTypes.insert(&type).second;
        for (const ObjectNeed& n : type.needs) {
            switch (n.from) {
                case ObjectNeed::From::Own: carries(c.component->object(), n, *c.component, "its own object"); break;
                case ObjectNeed::From::Parent: {
                    // Climbs from the component's own object until one carries the component or
                    // the top is reached. For a gun under an arm under a player, with the
                    // component on the player, it takes two steps. The loop also ends at a top
                    // object without the component, hence the second test.
                    const Object* holder = &c.component->object();
                    while (holder->parent() && !holder->get(n.component)) holder = holder->parent();
                    if (!holder->get(n.component)) holder = &c.component->object();  // told at its own object
                    carries(*holder, n, *c.component, "its own object or its nearest parent with one");
                    break;
                }
                case ObjectNeed::From::Field: checkThroughField(c, n); break;
                case ObjectNeed::From::Tag:
                    if (firstOfType) checkTagged(c, n);
                    break;
                case ObjectNeed::From::Name:
                    // Each component has its own value of the flag, so this is checked for every
                    // one and not just for the first of its type.
                    if (!n.whenField.empty()) {
                        const FieldInfo* f = type.field(n.whenField);
                        Value v;
                        try {
                            if (f) v = f->get(*c.component);
                        } catch (const std::exception&) {
                            // Leaves the switch only; the type's remaining needs are still
                            // checked.
                            break;
                        }
                        if (v.kind == Value::Kind::Bool && v.boolean == n.whenFieldIs)
                            checkNamed(c, n,
                                       "; it does so because its field " + q(n.whenField) + " is " +
                                           (n.whenFieldIs ? "true" : "false"));
                    } else if (firstOfType && (n.whenTag.empty() || tagsHeld.count(n.whenTag))) {
                        checkNamed(c, n,
                                   n.whenTag.empty() ? std::string()
                                                     : "; it does so on meeting an object tagged " + q(n.whenTag) +
                                                           ", which the scene has");
                    }
                    break;
            }
        }
    }
}

// The need's component (and animator parameter) on `target`: `user` needs it of `target`,
// which it reaches as `reach` ("its own object", "every object tagged \"star\"", ...).
void SceneAssembler::carries(const Object& target, const ObjectNeed& n, const Component& user,
                             const std::string& reach) {
    // A need without a component asks only that the object exists, which the caller has
    // established by now.
    if (n.component.empty()) return;
    const auto at = objectOrigins_.find(&target);
    const Origin* where = at == objectOrigins_.end() ? nullptr : at->second;
    const std::string who = user.type().name + " on " + q(user.object().path());
    Component* comp = target.get(n.component);
    if (!comp) {
        reporter_.report(where, "components",
                         "no " + n.component + " component: " + who + " uses the " + n.component + " of " + reach);
        return;
    }
    if (n.parameter.empty()) return;
    const auto* animator = dynamic_cast<const Animator*>(comp);
    // The parameter is looked for on an Animator only; another kind of component ends the check
    // here.
    if (!animator || animator->hasParameter(n.parameter)) return;
    // Told where the parameters are written, which may be a template the object copies.
    const Origin* listedAt = where;
    // Narrows the place down step by step: the object, then the component's entry, then its
    // "parameters" field if that was written.
    if (auto e = entryOf_.find(comp); e != entryOf_.end()) {
        listedAt = e->second->entry->origin;
        for (const FieldEntry& f : e->second->entry->fields)
            if (f.info && f.info->name == "parameters" && f.origin) listedAt = f.origin;
    }
    reporter_.report(listedAt, "animator.parameters",
                     "no parameter " + q(n.parameter) + ": " + who + " sets it on the animator of " + reach);
}

// Each tagged object that falls short gets its own message. A scene with no object of this tag
// gets none, since there is nothing to act on.
void SceneAssembler::checkTagged(const PendingComponent& c, const ObjectNeed& n) {
    const std::string every = "every object tagged " + q(n.key);
    for (const Object* o : created_) {
        if (o->tag() != n.key || (!n.unlessNamed.empty() && o->name() == n.unlessNamed)) continue;
        if (!n.ofParent) {
            carries(*o, n, *c.component, every);
            continue;
        }
        // With `ofParent` the component is wanted on the parent, so a tagged object at the top of
        // the scene is a fault in itself.
        if (o->parent()) {
            carries(*o->parent(), n, *c.component, "the parent of " + every);
            continue;
        }
        const auto at = objectOrigins_.find(o);
        reporter_.report(at == objectOrigins_.end() ? nullptr : at->second, "",
                         "no parent: " + c.component->type().name + " on " + q(c.component->object().path()) +
                             " acts on the parent of " + every);
    }
}

void SceneAssembler::checkThroughField(const PendingComponent& c, const ObjectNeed& n) {
    const TypeInfo& type = c.component->type();
    const FieldInfo* f = type.field(n.key);
    if (!f) return;
    Value v;
    try {
        v = f->get(*c.component);
    } catch (const std::exception&) {
        return;
    }
    // A single reference and a list of them are treated alike. Unset ones are passed over here;
    // checkRequired() tells of them where the field is required.
    std::vector<Object*> targets;
    if (v.kind == Value::Kind::Object && v.object) targets.push_back(v.object);
    for (const Value& e : v.list)
        if (e.kind == Value::Kind::Object && e.object) targets.push_back(e.object);
    for (Object* t : targets) {
        if (n.child.empty()) {
            carries(*t, n, *c.component, "the object its field " + q(n.key) + " points to");
            continue;
        }
        Object* child = t->child(n.child);
        if (!child) {
            // Told at the behaviour, as the missing child has no place of its own in the files.
            // The other targets are still checked.
            reporter_.report(c.entry->origin, type.name + "." + n.key,
                             type.name + " looks up a child named " + q(n.child) + " under " + q(t->path()) +
                                 " (its field " + q(n.key) + "), which " + q(t->path()) + " lacks");
            continue;
        }
        carries(*child, n, *c.component, "the child " + q(n.child) + " under its field " + q(n.key));
    }
}

// `why` ends the message of an object missing altogether: when the lookup is made.
void SceneAssembler::checkNamed(const PendingComponent& c, const ObjectNeed& n, const std::string& why) {
    const std::string& type = c.component->type().name;
    const std::vector<Object*>* named = paths_.named(n.key);
    Object* found = nullptr;
    if (named)
        for (Object* o : *named)
            if (o->activeInHierarchy()) {
                found = o;
                break;
            }
    if (!found) {
        std::string msg = type + " looks up an object named " + q(n.key) + " that the scene lacks";
        // Without this hint the message would seem wrong to someone who can see the object in the
        // file.
        if (named) msg += " (there is one, but it is not active at the start)";
        reporter_.report(c.entry->origin, type, msg + why);
        return;
    }
    // When a child is named, the component is wanted on that child and not on the object found by
    // name.
    if (!n.child.empty()) {
        Object* child = found->child(n.child);
        if (!child) {
            reporter_.report(c.entry->origin, type,
                             type + " looks up a child named " + q(n.child) + " under the object " + q(found->path()) +
                                 ", which lacks it");
            return;
        }
        carries(*child, n, *c.component, "the child " + q(n.child) + " of the object named " + q(n.key));
        return;
    }
    if (!n.component.empty() && !found->get(n.component)) {
        reporter_.report(
            c.entry->origin, type,
            type + " looks up the object " + q(found->path()) + ", which has no " + n.component + " component");
        return;
    }
    // By now the component is present or was not asked for, so what is left for carries() is the
    // animator parameter.
    carries(*found, n, *c.component, "the object named " + q(n.key));
}

}  // namespace plimo::scenefile
