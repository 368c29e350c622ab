// `plimo check`: every scene of a manifest built without running, every content error told.
#include <exception>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/components.h"
#include "engine/scene_file.h"
#include "engine/scene_file/suggestions.h"
#include "engine/store/memory_prefs.h"

namespace plimo {

namespace {
using scenefile::q;
}  // namespace

Diagnostics checkManifest(const std::string& path) {
    registerEngineComponents();
    Diagnostics out;
    Manifest m = loadManifest(path, out);
    MemoryPrefs prefs;
    RuntimeOptions options;
    options.prefs = &prefs;
    Runtime runtime(options);
    runtime.setManifest(m);
    Diagnostics sceneDiags;
    bool developer = true;
    runtime.setSceneBuilder([&sceneDiags, &developer](SceneRuntime& scene, const Manifest& manifest, int index) {
        loadSceneFile(scene, manifest.filePath(index), sceneDiags, SceneLoadOptions{false, developer, contentRootOf(manifest)});
    });
    // Each scene is built twice: in developer mode, so that its "devOnly" objects are checked
    // too, and without, so that nothing else leans on what a player's game leaves out.
    auto build = [&](int i) {
        try {
            runtime.startScene(i);
        } catch (const std::exception& e) {
            Diagnostic d;
            d.file = m.filePath(i);
            d.message = e.what();
            sceneDiags.add(std::move(d));
        }
    };
    auto buildBoth = [&](int i) {
        developer = true;
        build(i);
        const size_t withDev = sceneDiags.items.size();
        developer = false;
        build(i);
        std::set<std::string> told;
        for (size_t k = 0; k < withDev; ++k) told.insert(sceneDiags.items[k].format());
        std::vector<Diagnostic> kept(sceneDiags.items.begin(), sceneDiags.items.begin() + static_cast<long>(withDev));
        for (size_t k = withDev; k < sceneDiags.items.size(); ++k) {
            Diagnostic& d = sceneDiags.items[k];
            if (told.count(d.format())) continue;
            d.message += " (without --dev, which leaves out the \"devOnly\" objects)";
            kept.push_back(std::move(d));
        }
        sceneDiags.items = std::move(kept);
    };
    // A fault in a template or included file is found once per scene that uses it; it is
    // told once, naming every one of those scenes.
    struct Shared {
        size_t at;
        std::vector<std::string> scenes;
    };
    std::map<std::string, Shared> shared;
    for (int i = 0; i < static_cast<int>(m.scenes.size()); ++i) {
        sceneDiags.items.clear();
        buildBoth(i);
        for (Diagnostic& d : sceneDiags.items) {
            if (d.usedBy.empty()) {
                out.add(std::move(d));
                continue;
            }
            d.usedBy.clear();
            auto [it, fresh] = shared.try_emplace(d.format(), Shared{out.items.size(), {}});
            std::vector<std::string>& scenes = it->second.scenes;
            const std::string& scene = m.scenes[static_cast<size_t>(i)].name;
            if (scenes.empty() || scenes.back() != scene) scenes.push_back(scene);
            if (fresh) out.add(std::move(d));
        }
    }
    for (const auto& [text, s] : shared) {
        std::string& by = out.items[s.at].usedBy;
        by = s.scenes.size() == 1 ? "scene " : "scenes ";
        for (size_t k = 0; k < s.scenes.size(); ++k) by += (k ? ", " : "") + q(s.scenes[k]);
    }
    return out;
}

}  // namespace plimo
