// Scene files and manifests (JSON): loading them into a scene, and checking them.
#pragma once

#include <string>
#include <vector>

#include "engine/runtime.h"

namespace plimo {

/// One content error: where it is and what is wrong.
struct Diagnostic {
    std::string file;      ///< content file, as given or resolved
    std::string object;    ///< object path in the scene ("" when not about an object)
    std::string field;     ///< "components[2].offset", "position", ... ("" when not about a field)
    std::string message;   ///< what is wrong
    int line = 0;          ///< for malformed JSON: 1-based line and column
    int column = 0;
    /// For a fault in a template or included file: who uses it, as the scene file (a load) or
    /// `scene "level1", "level2"` (a check, which tells such a fault once for all its scenes).
    std::string usedBy;

    /// "content/level1.json: object \"Player\", field \"player.power\": expected a number, found a text";
    /// a fault in a shared file ends with " (used by ...)".
    std::string format() const;
};

struct Diagnostics {
    std::vector<Diagnostic> items;
    bool empty() const { return items.empty(); }
    /// Adds a message; a long name in its object path, or a long field, is cut as a quoted
    /// value is (80 characters at most).
    void add(Diagnostic d);
    /// All messages, one per line.
    std::string format() const;
};

/// Reads a manifest. Errors (unreadable file, malformed JSON, bad entries, missing scene files,
/// duplicate names, unknown first scene) go to `out`; the manifest returned holds the good entries.
Manifest loadManifest(const std::string& path, Diagnostics& out);

struct SceneLoadOptions {
    /// False for checking only: objects, components and field values are made and checked, but
    /// nothing is attached and no set-up call runs.
    bool runSetUp = true;
    /// Developer mode: objects marked "devOnly" are built too. Off (the default), such an object
    /// and everything below it is left out, as if the file did not hold it.
    bool developer = false;
    /// The folder the scene's files must stay in (the manifest's); "" is the scene file's own
    /// folder. Includes and templates that lead outside it are content errors, never read.
    std::string contentRoot = {};
};

/// The folder a manifest's scenes read their files from: the manifest's own, or "" for a
/// manifest built in code (each scene then reads from its own folder).
std::string contentRootOf(const Manifest& manifest);

/// Builds the objects of a scene file into `scene` (templates included, references resolved,
/// fields set, components attached, set-up calls run). Content errors go to `out`; a scene with
/// errors must not be run (its components are then left unattached and no set-up call runs).
void loadSceneFile(SceneRuntime& scene, const std::string& path, Diagnostics& out,
                   const SceneLoadOptions& options = {});

/// Like loadSceneFile, for scene text already in memory. `nameForMessages` names the file in
/// messages; included and template files are found relative to its folder.
void loadSceneText(SceneRuntime& scene, const std::string& text, const std::string& nameForMessages,
                   Diagnostics& out, const SceneLoadOptions& options = {});

/// The usual scene builder for a Runtime: loads the manifest entry's file (in the runtime's
/// developer mode) and throws ContentError with every message when the scene has errors.
SceneBuilder fileSceneBuilder();

/// Loads every scene of the manifest (without running any frame) and returns every content error.
Diagnostics checkManifest(const std::string& path);

/// The game's manifest in the content folder.
std::string defaultManifestPath();

}  // namespace plimo
