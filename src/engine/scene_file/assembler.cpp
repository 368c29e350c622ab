#include "engine/scene_file/assembler.h"

#include <algorithm>
#include <exception>
#include <unordered_set>
#include <utility>

#include "engine/components.h"
#include "engine/scene_file/collider_limits.h"
#include "engine/scene_file/limits.h"
#include "engine/scene_file/suggestions.h"
#include "platform/components.h"

namespace plimo::scenefile {

void SceneAssembler::build(std::vector<ObjSpec>& roots) {
    for (ObjSpec& r : roots) createTree(r, nullptr, 0);
    paths_.build(created_);
    setFields();
    checkColliders();
    checkFiles();
    checkRequired();
    checkLookups();
}

void SceneAssembler::createTree(ObjSpec& s, Object* parent, int depth) {
    if (depth >= kMaxSceneDepth) {
        reporter_.report(s.origin, "",
                         "objects nest deeper than " + std::to_string(kMaxSceneDepth) + " levels with templates expanded");
        return;
    }
    Object& o = scene_.newObject(s.name, parent);
    created_.push_back(&o);
    if (s.tag) o.setTag(*s.tag);
    if (s.layer) o.setLayer(*s.layer);
    // Transforms are set before children exist, so that nothing below is walked.
    if (s.position) o.setLocalPosition(*s.position);
    if (s.rotation) o.setLocalRotation(Quat::euler(*s.rotation));
    if (s.scale) o.setLocalScale(*s.scale);
    if (s.active && !*s.active) o.setActive(false);
    for (const TemplateScope& t : s.scopes) scopeStack_.push_back(ScopeEntry{t.file, &o, &t.rootName});
    for (CompSpec& c : s.components) {
        Component* comp = nullptr;
        try {
            comp = &scene_.newComponent(o, *c.type);
        } catch (const std::exception& ex) {
            reporter_.report(c.origin, c.type->name, std::string("cannot create the component: ") + ex.what());
            continue;
        }
        if (c.enabled && !*c.enabled) comp->setEnabled(false);
        std::stable_sort(c.fields.begin(), c.fields.end(),
                         [](const FieldSpec& a, const FieldSpec& b) { return a.order < b.order; });
        components_.push_back(PendingComponent{comp, &c, s.origin});
        for (FieldSpec& f : c.fields) {
            const ScopeEntry* scope = nullptr;
            for (auto it = scopeStack_.rbegin(); it != scopeStack_.rend() && !scope; ++it)
                if (f.origin && it->file == f.origin->file) scope = &*it;
            fields_.push_back(PendingField{comp, &f, scope ? scope->root : nullptr, scope ? scope->rootName : nullptr});
        }
    }
    for (ObjSpec& c : s.children) createTree(c, &o, depth + 1);
    scopeStack_.resize(scopeStack_.size() - s.scopes.size());
}

void SceneAssembler::setFields() {
    for (PendingField& p : fields_) {
        FieldSpec& f = *p.field;
        const std::string label = p.component->type().name + "." + f.info->name;
        Value v = std::move(f.value);
        std::vector<std::string> errors;
        paths_.resolveRefs(v, p.scope, p.scopeName, errors);
        for (const std::string& e : errors) reporter_.report(f.origin, label, e);
        if (!errors.empty()) {
            refused_.insert(&f);
            continue;
        }
        std::string err;
        try {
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
    for (const PendingComponent& c : components_)
        if (auto* collider = dynamic_cast<const Collider*>(c.component)) colliders.push_back({collider, c.object});
    checkColliderLimits(colliders, reporter_);
}

// A sound plays a built-in clip or a file of the content folder, never one from elsewhere.
void SceneAssembler::checkFiles() {
    for (const PendingComponent& c : components_) {
        auto* sound = dynamic_cast<const SoundSource*>(c.component);
        if (!sound || sound->clip.empty()) continue;
        std::string why = root_.refusal(sound->clip, root_.below(sound->clip));
        if (why.empty()) continue;
        const Origin* at = c.object;
        for (const FieldSpec& f : c.entry->fields)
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
            const FieldSpec* written = nullptr;
            for (const FieldSpec& s : c.entry->fields)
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

// What the declarations promise to find at run time must be in the scene.
void SceneAssembler::checkLookups() {
    std::vector<std::pair<const TypeInfo*, const PendingComponent*>> firstOfType;  // scene order
    std::unordered_set<const TypeInfo*> seenTypes;
    for (const PendingComponent& c : components_) {
        const TypeInfo& type = c.component->type();
        if (seenTypes.insert(&type).second) firstOfType.emplace_back(&type, &c);
        for (const ChildLookup& cl : type.childLookups) {
            const FieldInfo* f = type.field(cl.field);
            if (!f) continue;
            Value v;
            try {
                v = f->get(*c.component);
            } catch (const std::exception&) {
                continue;
            }
            std::vector<Object*> targets;
            if (v.kind == Value::Kind::Object && v.object) targets.push_back(v.object);
            for (const Value& e : v.list)
                if (e.kind == Value::Kind::Object && e.object) targets.push_back(e.object);
            for (Object* t : targets)
                if (!t->child(cl.child))
                    reporter_.report(c.entry->origin, type.name + "." + cl.field,
                                     type.name + " looks up a child named " + q(cl.child) + " under " + q(t->path()) +
                                         " (its field " + q(cl.field) + "), which " + q(t->path()) + " lacks");
        }
    }
    for (const auto& [type, c] : firstOfType) {
        for (const NameLookup& l : type->lookups) {
            const std::vector<Object*>* named = paths_.named(l.name);
            Object* found = nullptr;
            if (named)
                for (Object* o : *named)
                    if (o->activeInHierarchy()) {
                        found = o;
                        break;
                    }
            if (!found) {
                std::string msg = type->name + " looks up an object named " + q(l.name) + " that the scene lacks";
                if (named) msg += " (there is one, but it is not active at the start)";
                reporter_.report(c->entry->origin, type->name, msg);
            } else if (!l.component.empty() && !found->get(l.component)) {
                reporter_.report(c->entry->origin, type->name,
                                 type->name + " looks up the object " + q(found->path()) + ", which has no " + l.component + " component");
            }
        }
    }
}

}  // namespace plimo::scenefile
