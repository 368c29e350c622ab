// What content files say, read but not yet built: the loader's shared internal types.
// The reader fills them from the files (templates merged in), the assembler builds objects
// from them; both report through the Reporter.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/scene_file/json_doc.h"
#include "platform/declaration.h"
#include "platform/math.h"
#include "platform/value.h"

namespace plimo::scenefile {

struct SourceFile;

/// Where an entry was written: the file and the object's path in that file.
struct Origin {
    const SourceFile* file = nullptr;
    std::string path;
};

struct FieldEntry {
    const FieldInfo* info = nullptr;
    size_t order = 0;  // position in the type's declaration: fields are set in that order
    Value value;       // references still as paths
    const Origin* origin = nullptr;
};

struct CompEntry {
    const TypeInfo* type = nullptr;
    std::optional<bool> enabled;
    std::vector<FieldEntry> fields;
    const Origin* origin = nullptr;
};

struct TemplateScope {
    const SourceFile* file = nullptr;  // fields written in this file resolve inside the copy first
    std::string rootName;              // the root's name in the template file
};

struct ObjEntry {
    std::string name;
    std::optional<std::string> tag;
    std::optional<bool> active;
    std::optional<bool> devOnly;  // built only in developer mode
    std::optional<int> layer;
    std::optional<Vec3> position, rotation, scale;
    std::vector<CompEntry> components;
    std::vector<ObjEntry> children;
    std::vector<TemplateScope> scopes;  // set on the root of a template copy
    const Origin* origin = nullptr;
    bool hasTemplate = false;  // the entry names a template: never merged into a template child
    size_t count = 1;          // objects in this subtree
};

struct SourceFile {
    std::string display;  // as given, or resolved against the including file
    std::string key;      // canonical, for cycles and repeats
    bool readable = false;
    bool parsed = false;
    std::string whyUnreadable;
    std::unique_ptr<JsonDoc> doc;
    JV root() const { return JV(doc.get(), 0); }
    enum class Template { NotBuilt, Building, Built, Failed } tmpl = Template::NotBuilt;
    std::unique_ptr<ObjEntry> templ;
};

}  // namespace plimo::scenefile
