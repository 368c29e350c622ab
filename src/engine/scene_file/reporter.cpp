/*
 * Collects the faults of one scene load into the Diagnostics list, dropping repeats and holding
 * back what exceeds the limit. The shorter report turns an Origin into a file and object path for
 * the full one. Call finish after the last report, because it looks once at whether anything was
 * held back.
 */
#include "engine/scene_file/reporter.h"

#include <utility>

#include "engine/scene_file/limits.h"
#include "engine/strings.h"

namespace plimo::scenefile {

void Reporter::report(const SourceFile* f, const std::string& object, const std::string& field,
                      const std::string& message, int line, int column) {
    if (reported_ >= kMaxDiagnostics) {
        suppressed_ = true;
        return;
    }
    // The separator keeps "a" + "bc" apart from "ab" + "c". Line and column stay out, so the same
    // message at another position is a repeat.
    std::string key = (f ? f->display : std::string()) + '\x1f' + object + '\x1f' + field + '\x1f' + message;
    if (!seen_.insert(std::move(key)).second) return;
    ++reported_;
    Diagnostic d;
    d.file = f ? f->display : std::string();
    d.object = object;
    d.field = field;
    d.message = message;
    d.line = line;
    d.column = column;
    // A fault in a shared file is found through the scene that uses it; say which.
    if (f && sceneFile_ && f != sceneFile_) d.usedBy = inQuotes(sceneFile_->display);
    out_.add(std::move(d));
}

void Reporter::report(const Origin* o, const std::string& field, const std::string& message) {
    report(o ? o->file : nullptr, o ? o->path : std::string(), field, message);
}

void Reporter::finish() {
    if (!suppressed_) return;
    addSceneMessage("more errors not shown: fix the first " + std::to_string(kMaxDiagnostics) + " and check again");
}

// Skips the limit, the repeat check and the count, so finish can still add its line when the limit
// is reached.
void Reporter::addSceneMessage(const std::string& message) {
    Diagnostic d;
    d.file = sceneFile_ ? sceneFile_->display : std::string();
    d.message = message;
    out_.add(std::move(d));
}

}  // namespace plimo::scenefile
