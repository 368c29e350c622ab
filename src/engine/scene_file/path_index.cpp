/*
 * Turns the textual references of a scene into object pointers, using two hash maps that build
 * fills: one by parent and name, one by name alone. resolve splits a path, picks a starting object
 * and lets walk go down from it child by child. resolveRefs applies this to references nested in a
 * value. build has to run after the objects exist and before any lookup.
 */
#include "engine/scene_file/path_index.h"

#include "engine/scene_file/suggestions.h"

namespace plimo::scenefile {

namespace {

// Shows at most five paths: seven objects give five and " and 2 more".
std::string listPaths(const std::vector<Object*>& objs) {
    std::string s;
    for (size_t i = 0; i < objs.size() && i < 5; ++i) s += (i ? ", " : "") + q(objs[i]->path());
    if (objs.size() > 5) s += " and " + std::to_string(objs.size() - 5) + " more";
    return s;
}

}  // namespace

// The keys are string views and own no text, so the objects' names must stay alive and unchanged
// while the index is in use.
void PathIndex::build(const std::vector<Object*>& objects) {
    childIndex_.reserve(objects.size());
    byName_.reserve(objects.size());
    for (Object* o : objects) {
        Slot& s = childIndex_[ChildKey{o->parent(), o->name()}];
        // Later siblings of the same name only raise the count; lookups refuse a slot with more
        // than one instead of taking `first`.
        if (s.count++ == 0) s.first = o;
        byName_[o->name()].push_back(o);
    }
}

// Follows `names` from index `from` on, down the children of `at`.
Object* PathIndex::walk(Object* at, const std::vector<std::string_view>& names, size_t from, std::string& err) {
    for (size_t i = from; i < names.size(); ++i) {
        auto it = childIndex_.find(ChildKey{at, names[i]});
        if (it == childIndex_.end()) {
            err = q(at->path()) + " has no child named " + q(names[i]);
            return nullptr;
        }
        if (it->second.count > 1) {
            err = "the path is ambiguous: " + q(at->path()) + " has " + std::to_string(it->second.count) +
                  " children named " + q(names[i]);
            return nullptr;
        }
        at = it->second.first;
    }
    return at;
}

// The first stage that knows the first name decides: the template copy, then the root objects,
// then the whole scene. If the rest of the path fails there, the later stages are not tried, so a
// reference does not slip to an unrelated object.
Object* PathIndex::resolve(const std::string& path, Object* scope, const std::string* scopeName, std::string& err) {
    if (path.empty()) {
        err = "empty object path; write null for no object";
        return nullptr;
    }
    std::vector<std::string_view> names;
    std::string_view rest = path;
    while (true) {
        size_t slash = rest.find('/');
        names.push_back(rest.substr(0, slash));
        // An empty piece comes from a leading, trailing or doubled slash: "a//b" splits into "a",
        // "" and "b".
        if (names.back().empty()) {
            err = "malformed object path " + q(path);
            return nullptr;
        }
        if (slash == std::string_view::npos) break;
        rest.remove_prefix(slash + 1);
    }
    std::string why;
    // Inside a template copy: below the copy's root first (also when the path starts with
    // the root's name in the template file).
    if (scope) {
        if (scopeName && names[0] == *scopeName) {
            // Starts at index 1 because `scope` itself stands for the first name, whatever the
            // copy is called in the scene.
            if (Object* o = walk(scope, names, 1, why)) return o;
            err = "no object at " + q(path) + " in this copy of the template: " + why;
            return nullptr;
        } else if (childIndex_.count(ChildKey{scope, names[0]})) {
            if (Object* o = walk(scope, names, 0, why)) return o;
            err = why;
            return nullptr;
        }
    }
    auto root = childIndex_.find(ChildKey{nullptr, names[0]});
    if (root != childIndex_.end()) {
        if (root->second.count > 1) {
            err = "the path " + q(path) + " is ambiguous: " + std::to_string(root->second.count) +
                  " root objects are named " + q(names[0]);
            return nullptr;
        }
        Object* o = walk(root->second.first, names, 1, why);
        if (!o) err = "no object at " + q(path) + ": " + why;
        return o;
    }
    // Not a root: the unique object of that name anywhere, then down from it.
    auto named = byName_.find(names[0]);
    if (named == byName_.end()) {
        err = "no object named " + q(names[0]);
        // Each suggestion gathers all the names of the scene, so only the first 50 failures of
        // this kind get one.
        if (suggestions_++ < 50) {
            std::vector<std::string_view> all;
            all.reserve(byName_.size());
            for (const auto& [n, objs] : byName_) all.push_back(n);
            err += didYouMean(names[0], all);
        }
        if (names.size() > 1) err = "no object at " + q(path) + ": " + err;
        return nullptr;
    }
    // A bare name works only while it is unique in the scene; adding a second object of that name
    // makes such references fail here.
    if (named->second.size() > 1) {
        err = "the reference " + q(names[0]) + " is ambiguous: " + std::to_string(named->second.size()) +
              " objects have this name (" + listPaths(named->second) + "); write the path from a root object";
        return nullptr;
    }
    Object* o = walk(named->second.front(), names, 1, why);
    if (!o) err = "no object at " + q(path) + ": " + why;
    return o;
}

// Replaces each reference in place. One that fails stays a reference and adds its message, and the
// rest of the value is still resolved.
void PathIndex::resolveRefs(Value& v, Object* scope, const std::string* scopeName, std::vector<std::string>& errors) {
    switch (v.kind) {
        case Value::Kind::Ref: {
            std::string err;
            if (Object* o = resolve(v.text, scope, scopeName, err)) v = Value::of(o);
            else errors.push_back(err);
            break;
        }
        case Value::Kind::List:
            for (Value& e : v.list) resolveRefs(e, scope, scopeName, errors);
            break;
        case Value::Kind::Map:
            for (auto& [k, e] : v.map) resolveRefs(e, scope, scopeName, errors);
            break;
        default: break;
    }
}

const std::vector<Object*>* PathIndex::named(std::string_view name) const {
    // The result points into the index and lives no longer than it does.
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : &it->second;
}

}  // namespace plimo::scenefile
