// Reading what the files of one scene say: the scene file, its includes and the templates
// its objects use, parsed into object entries with the templates' copies merged in. Nothing
// is built here; every fault found goes to the Reporter. Files named in content are read
// only from inside the content root.
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/scene_file/content_root.h"
#include "engine/scene_file/entries.h"
#include "engine/scene_file/json_doc.h"
#include "engine/scene_file/reporter.h"

namespace plimo::scenefile {

class SceneReader {
public:
    /// Files named in content are read only from inside `root`.
    SceneReader(Reporter& reporter, const ContentRoot& root) : reporter_(reporter), root_(root) {}

    /// The file at `path`, read and parsed once per load (a malformed file is reported once).
    SourceFile* fileAt(const std::string& path);
    /// Text already in memory as the file `name`; its includes are found beside `name`.
    SourceFile* addText(const std::string& text, const std::string& name);

    /// The root object entries of the parsed scene file `f`: those of its included files
    /// first, in include order (with the file's overrides merged in), then its own.
    std::vector<ObjEntry> readScene(SourceFile& f);

private:
    void parseInto(SourceFile& f, const std::string& text);
    const Origin* origin(const SourceFile& f, std::string path);
    SourceFile* referencedFile(const SourceFile& from, const std::string& object, const std::string& field, JV value,
                               const char* what);

    void addFileObjects(SourceFile& f, std::vector<ObjEntry>& roots);
    void overrideIncluded(SourceFile& f, JV list, std::vector<ObjEntry>& roots, size_t firstIncluded);
    void checkKeys(const SourceFile& f, const std::string& object, JV obj);

    const ObjEntry* templateFor(SourceFile& from, const std::string& object, JV value, SourceFile*& file);
    std::unique_ptr<ObjEntry> buildTemplate(SourceFile& t);

    bool overBudget(size_t more);
    void refuse(SourceFile& file, const std::string& path, const std::string& key, JV v, const std::string& wanted);
    bool parseObject(JV j, SourceFile& file, const std::string& parentPath, const char* list, size_t index, int depth,
                     ObjEntry& out);
    bool parseComponent(JV j, SourceFile& file, const Origin* at, size_t index, CompEntry& out);

    Reporter& reporter_;
    const ContentRoot& root_;
    size_t budget_ = 0;
    bool budgetReported_ = false;

    std::map<std::string, std::unique_ptr<SourceFile>> files_;  // by canonical path
    std::unordered_map<std::string, SourceFile*> byPath_;
    std::unordered_map<std::string, std::string> refusals_;  // resolved path -> why it may not be read ("": it may)
    std::deque<Origin> origins_;
    std::vector<SourceFile*> includeStack_;
    std::vector<SourceFile*> templateStack_;
    std::unordered_map<const SourceFile*, std::string> included_;  // file -> the file that included it
};

}  // namespace plimo::scenefile
