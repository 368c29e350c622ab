// The manifest: the scenes of a game in build order, and the first one.
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/scene_file.h"
#include "engine/scene_file/content_root.h"
#include "engine/scene_file/json_doc.h"
#include "engine/scene_file/suggestions.h"

namespace plimo {

namespace {

namespace fs = std::filesystem;
using scenefile::didYouMean;
using scenefile::duplicateKey;
using scenefile::jsonKind;
using scenefile::JV;
using scenefile::q;

// Both lists serve only as suggestions for a misspelt key. The tests in loadManifest spell the
// accepted keys out again, so a new key has to be added in both places.
const char* const kManifestKeys[] = {"first", "scenes"};
const char* const kEntryKeys[] = {"name", "file", "aliases"};

}  // namespace

// Every problem goes to `out`, and a Manifest comes back in any case. A fault in the file as a
// whole returns early with only the path filled in, while a bad entry is left out and the ones
// after it are still read. A caller has to look at `out` to tell a complete manifest from a
// partial one.
Manifest loadManifest(const std::string& path, Diagnostics& out) {
    Manifest m;
    m.path = path;
    // Only a JSON syntax error brings a line and column. The other messages leave both at 0 and
    // locate the problem by its field, such as "scenes[2].file".
    auto fail = [&](const std::string& field, const std::string& message, int line = 0, int column = 0) {
        Diagnostic d;
        d.file = path;
        d.field = field;
        d.message = message;
        d.line = line;
        d.column = column;
        out.add(std::move(d));
    };
    std::string text, why;
    if (!scenefile::readText(path, text, why)) {
        fail("", "cannot read the manifest: " + why);
        return m;
    }
    scenefile::ParsedJson p = scenefile::parseJson(text);
    if (!p.ok) {
        fail("", p.message, p.line, p.column);
        return m;
    }
    JV r = p.root();
    if (!r.isObject()) {
        fail("", std::string("a manifest holds {\"first\": name, \"scenes\": [...]}, found ") + jsonKind(r));
        return m;
    }
    if (auto dup = duplicateKey(r)) fail(*dup, "the key " + q(*dup) + " is written twice");
    for (size_t k = 0; k < r.size(); ++k) {
        std::string key(r.key(k));
        if (key != "first" && key != "scenes") fail(key, "unknown manifest key " + q(key) + didYouMean(key, kManifestKeys));
    }
    JV scenes = r.find("scenes");
    if (!scenes.valid()) {
        fail("scenes", "the manifest has no \"scenes\" list");
        return m;
    }
    if (!scenes.isArray()) {
        fail("scenes", std::string("expected a list of {\"name\", \"file\"}, found ") + jsonKind(scenes));
        return m;
    }
    // This does not return: the loop below runs zero times and "first" is still checked.
    if (scenes.size() == 0) fail("scenes", "the manifest lists no scenes");
    // Scene files lie in the manifest's folder, as everything they read does.
    Manifest here;
    here.path = path;
    const scenefile::ContentRoot root(contentRootOf(here));
    // Names and aliases share this one map, each with the index of the entry that claimed it
    // first. An entry that is dropped later keeps its claims.
    std::map<std::string, size_t> seenNames;
    std::vector<std::string> allNames;
    for (size_t i = 0; i < scenes.size(); ++i) {
        JV e = scenes[i];
        std::string slot = "scenes[" + std::to_string(i) + "]";
        if (!e.isObject()) {
            fail(slot, std::string("expected {\"name\": ..., \"file\": ...}, found ") + jsonKind(e));
            continue;
        }
        // Collects the verdict instead of leaving at the first fault, so one run reports all the
        // key, name and alias problems of an entry before it is dropped.
        bool ok = true;
        if (auto dup = duplicateKey(e)) {
            fail(slot + "." + *dup, "the key " + q(*dup) + " is written twice");
            ok = false;
        }
        for (size_t k = 0; k < e.size(); ++k) {
            std::string key(e.key(k));
            if (key != "name" && key != "file" && key != "aliases") {
                fail(slot + "." + key, "unknown scene entry key " + q(key) + didYouMean(key, kEntryKeys));
                ok = false;
            }
        }
        auto textOf = [&](const char* key) -> std::optional<std::string> {
            JV v = e.find(key);
            if (!v.valid()) {
                fail(slot, std::string("the scene entry has no \"") + key + "\"");
                return std::nullopt;
            }
            if (!v.isString() || v.text().empty()) {
                fail(slot + "." + key, std::string("expected a non-empty text, found ") + (v.isString() ? "an empty text" : jsonKind(v)));
                return std::nullopt;
            }
            return v.str();
        };
        auto name = textOf("name");
        auto file = textOf("file");
        // A name or an alias leads to one scene only.
        auto claim = [&](const std::string& n, const std::string& field, const char* what) {
            allNames.push_back(n);
            // try_emplace keeps the index already stored, so a third use of a name is still
            // reported against the first. An alias equal to its own scene's name is reported too,
            // because the name was claimed before the aliases are read.
            auto [at, fresh] = seenNames.try_emplace(n, i);
            if (!fresh) {
                fail(field, std::string("the ") + what + " " + q(n) + " is used twice (first by scenes[" +
                                std::to_string(at->second) + "])");
                ok = false;
            }
        };
        if (name) claim(*name, slot + ".name", "scene name");
        std::vector<std::string> aliases;
        if (JV list = e.find("aliases"); list.valid()) {
            if (!list.isArray()) {
                fail(slot + ".aliases", std::string("expected a list of scene names, found ") + jsonKind(list));
                ok = false;
            } else {
                for (size_t a = 0; a < list.size(); ++a) {
                    std::string field = slot + ".aliases[" + std::to_string(a) + "]";
                    JV alias = list[a];
                    if (!alias.isString() || alias.text().empty()) {
                        fail(field, std::string("expected a non-empty text, found ") +
                                        (alias.isString() ? "an empty text" : jsonKind(alias)));
                        ok = false;
                        continue;
                    }
                    claim(alias.str(), field, "alias");
                    aliases.push_back(alias.str());
                }
            }
        }
        if (!name || !file || !ok) continue;
        // A manifest of just this scene lets filePath resolve the file by the manifest's own rule
        // before the entry is accepted into `m`.
        Manifest probe;
        probe.path = path;
        probe.scenes.push_back({*name, *file});
        std::string resolved = probe.filePath(0);
        // Comes before the existence test, so a refused path does not get the "does not exist"
        // message.
        if (std::string refused = root.refusal(*file, resolved); !refused.empty()) {
            fail(slot + ".file", "the file " + q(*file) + " of scene " + q(*name) + " " + refused);
            continue;
        }
        std::error_code ec;
        // With an error code the call does not throw; a path that cannot be examined counts as
        // missing.
        if (!fs::is_regular_file(resolved, ec)) {
            fail(slot + ".file", "the file " + q(*file) + " of scene " + q(*name) + " does not exist");
            continue;
        }
        // Accepted entries close up: if scenes[1] is dropped, the entry written as scenes[2] gets
        // index 1 here, while messages keep the index in the file.
        m.scenes.push_back({*name, *file, std::move(aliases)});
    }
    // Checked after the loop, against accepted scenes, so a "first" that names a dropped entry is
    // reported as well.
    if (JV first = r.find("first"); first.valid()) {
        if (!first.isString()) {
            fail("first", std::string("expected a scene name, found ") + jsonKind(first));
        } else if (m.indexOf(first.text()) < 0) {
            fail("first", q(first.text()) + " is not the name of a scene in the manifest" + didYouMean(first.text(), allNames));
        } else {
            m.first = first.str();
        }
    } else if (!m.scenes.empty()) {
        // Only a missing "first" falls back to the first accepted scene. A wrong one is reported
        // and leaves m.first unset.
        m.first = m.scenes.front().name;
    }
    return m;
}

}  // namespace plimo
