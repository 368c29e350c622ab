// Building a scene from its object entries: objects and components first, then every field
// (references resolved, now that every object exists), then what the components'
// declarations promise: required references set, run-time lookups there. Faults go to the
// Reporter.
#pragma once

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/scene_file/content_root.h"
#include "engine/scene_file/entries.h"
#include "engine/scene_file/path_index.h"
#include "engine/scene_file/reporter.h"
#include "engine/scene_runtime.h"

namespace plimo::scenefile {

class SceneAssembler {
public:
    /// Files the components name (a sound's clip) must lie inside `root`.
    SceneAssembler(SceneRuntime& scene, Reporter& reporter, const ContentRoot& root)
        : scene_(scene), reporter_(reporter), root_(root) {}

    void build(std::vector<ObjEntry>& roots);

private:
    struct ScopeEntry {
        const SourceFile* file;
        Object* root;
        const std::string* rootName;
    };

    struct PendingField {
        Component* component;
        FieldEntry* field;
        Object* scope;
        const std::string* scopeName;
    };

    struct PendingComponent {
        Component* component;
        CompEntry* entry;
        const Origin* object;  // the entry that placed the object, for fields nobody wrote
    };

    void createTree(ObjEntry& s, Object* parent, int depth);
    void setFields();
    void checkColliders();
    void checkFiles();
    void checkRequired();
    void checkNeeds();
    void carries(const Object& target, const ObjectNeed& n, const Component& user, const std::string& reach);
    void checkTagged(const PendingComponent& c, const ObjectNeed& n);
    void checkThroughField(const PendingComponent& c, const ObjectNeed& n);
    void checkNamed(const PendingComponent& c, const ObjectNeed& n, const std::string& why);

    SceneRuntime& scene_;
    Reporter& reporter_;
    const ContentRoot& root_;
    std::vector<Object*> created_;
    std::unordered_map<const Object*, const Origin*> objectOrigins_;  // the entry that placed each object
    std::unordered_map<const Component*, const PendingComponent*> entryOf_;
    std::vector<ScopeEntry> scopeStack_;
    std::vector<PendingComponent> components_;
    std::vector<PendingField> fields_;
    std::unordered_set<const FieldEntry*> refused_;  // told already: not told again as missing
    PathIndex paths_;
};

}  // namespace plimo::scenefile
