// The messages of one scene load: each told once, at most kMaxDiagnostics of them, a fault
// in a shared file naming the scene that uses it.
#pragma once

#include <cstddef>
#include <string>
#include <unordered_set>

#include "engine/scene_file.h"
#include "engine/scene_file/entries.h"

namespace plimo::scenefile {

class Reporter {
public:
    explicit Reporter(Diagnostics& out) : out_(out) {}

    /// The file being loaded as the scene; faults in other files say they are used by it.
    void setSceneFile(const SourceFile* f) { sceneFile_ = f; }
    const SourceFile* sceneFile() const { return sceneFile_; }

    void report(const SourceFile* f, const std::string& object, const std::string& field, const std::string& message,
                int line = 0, int column = 0);
    void report(const Origin* o, const std::string& field, const std::string& message);

    /// Adds the closing line when messages were held back over the limit.
    void finish();
    /// True when the scene has any fault.
    bool any() const { return reported_ > 0 || suppressed_; }
    /// A message that is not about a place in a file (a set-up call refusing the content).
    void addSceneMessage(const std::string& message);

private:
    Diagnostics& out_;
    const SourceFile* sceneFile_ = nullptr;
    std::unordered_set<std::string> seen_;
    size_t reported_ = 0;
    bool suppressed_ = false;
};

}  // namespace plimo::scenefile
