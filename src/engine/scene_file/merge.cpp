/*
 * Writes one parsed object entry over another in place and keeps the object counts of the tree
 * right. The entry's own keys go first, then its components, then its children, where a matched
 * child is merged by the same function. Each level ends with a recount, so a parent sums counts
 * that are already correct.
 */
#include "engine/scene_file/merge.h"

#include <algorithm>
#include <string>
#include <utility>

#include "engine/scene_file/suggestions.h"

namespace plimo::scenefile {

// Looks one level down only, so the children must be counted first: a leaf and a child of two
// objects give 1 + 1 + 2 = 4.
void recount(ObjEntry& s) {
    s.count = 1;
    for (const ObjEntry& c : s.children) s.count += c.count;
}

void mergeInto(ObjEntry& base, ObjEntry&& e, Reporter& reporter, const char* baseKind) {
    base.name = std::move(e.name);
    if (e.tag) base.tag = std::move(e.tag);
    if (e.active) base.active = e.active;
    if (e.devOnly) base.devOnly = e.devOnly;
    if (e.layer) base.layer = e.layer;
    if (e.position) base.position = e.position;
    if (e.rotation) base.rotation = e.rotation;
    if (e.scale) base.scale = e.scale;
    base.origin = e.origin;
    base.hasTemplate = base.hasTemplate || e.hasTemplate;
    for (auto& s : e.scopes) base.scopes.push_back(std::move(s));

    // Fixed before anything is appended, so two components of one type in the entry do not merge
    // into each other when the base has none.
    size_t ownComponents = base.components.size();
    for (CompEntry& c : e.components) {
        CompEntry* into = nullptr;
        for (size_t i = 0; i < ownComponents && !into; ++i)
            if (base.components[i].type == c.type) into = &base.components[i];
        if (!into) {
            base.components.push_back(std::move(c));
            continue;
        }
        if (c.enabled) into->enabled = c.enabled;
        for (FieldEntry& f : c.fields) {
            auto same = std::find_if(into->fields.begin(), into->fields.end(),
                                     [&](const FieldEntry& g) { return g.info == f.info; });
            if (same != into->fields.end()) *same = std::move(f);
            else into->fields.push_back(std::move(f));
        }
    }

    size_t ownChildren = base.children.size();
    for (ObjEntry& c : e.children) {
        ObjEntry* into = nullptr;
        // A child that names a template is a new object, even if a child of the base has the same
        // name.
        if (!c.hasTemplate) {
            int matches = 0;
            // Keeps the first match but goes on counting, as the message needs the total.
            for (size_t i = 0; i < ownChildren; ++i)
                if (base.children[i].name == c.name && matches++ == 0) into = &base.children[i];
            if (matches > 1) {
                reporter.report(c.origin, "",
                                std::string(baseKind) + " has " + std::to_string(matches) + " children named " + q(c.name) +
                                    ", so this entry cannot tell which one to change; rename one of them");
                into = nullptr;
            }
        }
        if (into) mergeInto(*into, std::move(c), reporter, baseKind);
        else base.children.push_back(std::move(c));
    }
    recount(base);
}

}  // namespace plimo::scenefile
