// Loading a scene file: the reader turns the files into object entries, the assembler builds
// them, and only a scene without faults gets its set-up calls. The parts live in
// engine/scene_file/.
#include "engine/scene_file.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <vector>

#include "engine/scene_file/assembler.h"
#include "engine/scene_file/content_root.h"
#include "engine/scene_file/reader.h"
#include "engine/scene_file/reporter.h"
#include "engine/scene_file/suggestions.h"

namespace plimo {

std::string Diagnostic::format() const {
    std::string s = file;
    if (line > 0) s += ":" + std::to_string(line) + ":" + std::to_string(column);
    if (!s.empty()) s += ": ";
    if (!object.empty()) s += "object \"" + object + "\"";
    // The comma joins the field to an object before it; without an object the text starts at
    // "field".
    if (!field.empty()) s += std::string(object.empty() ? "" : ", ") + "field \"" + field + "\"";
    if (!object.empty() || !field.empty()) s += ": ";
    s += message;
    if (!usedBy.empty()) s += " (used by " + usedBy + ")";
    return s;
}

void Diagnostics::add(Diagnostic d) {
    // Each name of the path on its own, so that the path still shows where the object is.
    std::string object;
    // For "a/b" the passes take "a" at 0 and "b" at 2, then `at` becomes 4 and ends the loop. The
    // `<=` gives an empty path its one pass and keeps the slash of a path that ends in one. When
    // no slash is left, find() returns npos, which min() brings back to the end of the path.
    for (size_t at = 0; at <= d.object.size();) {
        size_t slash = std::min(d.object.find('/', at), d.object.size());
        object += (at ? "/" : "") + scenefile::capped(std::string_view(d.object).substr(at, slash - at));
        at = slash + 1;
    }
    d.object = std::move(object);
    d.field = scenefile::capped(d.field);
    items.push_back(std::move(d));
}

std::string Diagnostics::format() const {
    std::string s;
    for (size_t i = 0; i < items.size(); ++i) {
        if (i) s += '\n';
        s += items[i].format();
    }
    return s;
}

namespace {

namespace fs = std::filesystem;

// Outside developer mode the objects marked "devOnly" are not built, nor anything below them.
void dropDevOnly(std::vector<scenefile::ObjEntry>& objects) {
    // Erasing comes before the descent, so a dropped object takes its children with it and only
    // the kept ones are searched. An object that doesn't give the flag is kept.
    std::erase_if(objects, [](const scenefile::ObjEntry& o) { return o.devOnly.value_or(false); });
    for (scenefile::ObjEntry& o : objects) dropDevOnly(o.children);
}

// Without a root of its own, a scene reads from its own folder.
std::string rootFor(const std::string& scenePath, const SceneLoadOptions& options) {
    // A bare file name such as "level.json" has an empty parent path, which becomes "." for the
    // current folder.
    if (!options.contentRoot.empty()) return options.contentRoot;
    std::string folder = fs::path(scenePath).parent_path().string();
    return folder.empty() ? "." : folder;
}

// Serves a single load. Members are initialised in the order they are declared, and the reader is
// given the reporter and the root, so those two must stay declared before it.
class Loader {
public:
    Loader(SceneRuntime& scene, Diagnostics& out, const SceneLoadOptions& options, const std::string& scenePath)
        : scene_(scene),
          reporter_(out),
          root_(rootFor(scenePath, options)),
          reader_(reporter_, root_),
          options_(options) {}

    void loadFromDisk(const std::string& path) {
        // Tested before the reader is asked for the file, so that a path outside the folder is
        // never opened. Without a given content folder the root is the scene's own folder, and
        // there is nothing to test.
        if (!options_.contentRoot.empty() && !root_.holds(path)) {
            scenefile::SourceFile outside;
            outside.display = path;
            reporter_.setSceneFile(&outside);
            reporter_.report(&outside, "", "",
                             "the scene file lies outside the content folder " + inQuotes(options_.contentRoot) +
                                 "; it is not read");
            finish();
            return;
        }
        // A file that can't be read still yields an entry, which carries the reason in
        // `whyUnreadable`.
        scenefile::SourceFile* f = reader_.fileAt(path);
        reporter_.setSceneFile(f);
        if (!f->readable) {
            reporter_.report(f, "", "", "cannot read the scene file: " + f->whyUnreadable);
            finish();
            return;
        }
        run(*f);
    }

    void loadFromText(const std::string& text, const std::string& name) { run(*reader_.addText(text, name)); }

private:
    void run(scenefile::SourceFile& sceneFile) {
        reporter_.setSceneFile(&sceneFile);
        // Text that didn't parse creates no objects, but still goes through finish() like the
        // other outcomes.
        if (sceneFile.parsed) {
            std::vector<scenefile::ObjEntry> roots = reader_.readScene(sceneFile);
            // Done before assembly, so that the assembler neither creates these objects nor
            // indexes them as targets for references.
            if (!options_.developer) dropDevOnly(roots);
            scenefile::SceneAssembler(scene_, reporter_, root_).build(roots);
        }
        finish();
    }

    // Every path of a load ends here. The reporter is finished first, then asked whether it has
    // anything; one message is enough to keep finishBuild() from running.
    void finish() {
        reporter_.finish();
        if (reporter_.any() || !options_.runSetUp) return;
        // Other exceptions than ContentError pass on to the caller, since they don't speak of the
        // content.
        try {
            scene_.finishBuild();
        } catch (const ContentError& e) {
            // A set-up call that finds the content wanting: the scene must not run.
            reporter_.addSceneMessage(e.what());
        }
    }

    SceneRuntime& scene_;
    scenefile::Reporter reporter_;
    scenefile::ContentRoot root_;
    scenefile::SceneReader reader_;
    SceneLoadOptions options_;
};

}  // namespace

void loadSceneFile(SceneRuntime& scene, const std::string& path, Diagnostics& out, const SceneLoadOptions& options) {
    Loader(scene, out, options, path).loadFromDisk(path);
}

void loadSceneText(SceneRuntime& scene, const std::string& text, const std::string& nameForMessages, Diagnostics& out,
                   const SceneLoadOptions& options) {
    Loader(scene, out, options, nameForMessages).loadFromText(text, nameForMessages);
}

std::string contentRootOf(const Manifest& manifest) {
    if (manifest.path.empty()) return {};
    std::string folder = fs::path(manifest.path).parent_path().string();
    // The "." matters: an empty result would be read as "no content folder" and turn off the test
    // that the scene lies inside it.
    return folder.empty() ? "." : folder;
}

SceneBuilder fileSceneBuilder() {
    return [](SceneRuntime& scene, const Manifest& manifest, int index) {
        Diagnostics d;
        SceneLoadOptions options;
        // An engine that is not a Runtime gives null here, which leaves developer mode off.
        const auto* runtime = dynamic_cast<const Runtime*>(&scene.engine());
        options.developer = runtime && runtime->developer();
        options.contentRoot = contentRootOf(manifest);
        loadSceneFile(scene, manifest.filePath(index), d, options);
        // Thrown after the whole load, so the text holds every message, one per line. The scene
        // may already hold objects by then.
        if (!d.empty()) throw ContentError(d.format());
    };
}

std::string defaultManifestPath() {
    // A variable set to an empty text counts as unset.
    if (const char* env = std::getenv("PLIMO_CONTENT"); env && *env) {
        std::error_code ec;
        // A folder gets the manifest's name appended, so "games/a" becomes
        // "games/a/manifest.json". Anything else, even a path that doesn't exist, is returned as
        // the manifest file itself; the error code keeps the test from throwing.
        if (fs::is_directory(env, ec)) return (fs::path(env) / "manifest.json").string();
        return env;
    }
    return std::string(PLIMO_CONTENT_DIR) + "/manifest.json";
}

}  // namespace plimo
