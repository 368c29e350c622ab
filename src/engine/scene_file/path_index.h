// The objects of a scene by parent and name, for turning reference paths into objects once
// every object of the scene exists.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/object.h"
#include "platform/value.h"

namespace plimo::scenefile {

class PathIndex {
public:
    /// Indexes the objects, in scene order.
    void build(const std::vector<Object*>& objects);

    /// The object at `path`. Inside a template copy (`scope` its root, `scopeName` the root's
    /// name in the template file) the copy is searched first. Null, with `err`, when there is
    /// none or the path is ambiguous.
    Object* resolve(const std::string& path, Object* scope, const std::string* scopeName, std::string& err);

    /// Resolves every reference path inside `v`; one message per path that does not resolve.
    void resolveRefs(Value& v, Object* scope, const std::string* scopeName, std::vector<std::string>& errors);

    /// The objects of that name, in scene order, or null.
    const std::vector<Object*>* named(std::string_view name) const;

private:
    struct ChildKey {
        const Object* parent;
        std::string_view name;
        bool operator==(const ChildKey& o) const { return parent == o.parent && name == o.name; }
    };
    struct ChildKeyHash {
        size_t operator()(const ChildKey& k) const {
            return std::hash<std::string_view>{}(k.name) ^ (std::hash<const void*>{}(k.parent) * 0x9e3779b97f4a7c15ull);
        }
    };
    struct Slot {
        Object* first = nullptr;
        int count = 0;
    };

    Object* walk(Object* at, const std::vector<std::string_view>& names, size_t from, std::string& err);

    std::unordered_map<ChildKey, Slot, ChildKeyHash> childIndex_;
    std::unordered_map<std::string_view, std::vector<Object*>> byName_;
    int suggestions_ = 0;  // "did you mean" over every name is costly; a broken scene gets a few
};

}  // namespace plimo::scenefile
