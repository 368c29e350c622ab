// Building a scene from its object entries: objects and components first, then every field
// (references resolved, now that every object exists), then the run-time lookups the
// components' declarations promise. Faults go to the Reporter.
#pragma once

#include <string>
#include <vector>

#include "engine/scene_file/path_index.h"
#include "engine/scene_file/reporter.h"
#include "engine/scene_file/specs.h"
#include "engine/scene_runtime.h"

namespace plimo::scenefile {

class SceneAssembler {
public:
    SceneAssembler(SceneRuntime& scene, Reporter& reporter) : scene_(scene), reporter_(reporter) {}

    void build(std::vector<ObjSpec>& roots);

private:
    struct ScopeEntry {
        const SourceFile* file;
        Object* root;
        const std::string* rootName;
    };

    struct PendingField {
        Component* component;
        FieldSpec* field;
        Object* scope;
        const std::string* scopeName;
    };

    struct PendingComponent {
        Component* component;
        CompSpec* entry;
    };

    void createTree(ObjSpec& s, Object* parent, int depth);
    void setFields();
    void checkLookups();

    SceneRuntime& scene_;
    Reporter& reporter_;
    std::vector<Object*> created_;
    std::vector<ScopeEntry> scopeStack_;
    std::vector<PendingComponent> components_;
    std::vector<PendingField> fields_;
    PathIndex paths_;
};

}  // namespace plimo::scenefile
