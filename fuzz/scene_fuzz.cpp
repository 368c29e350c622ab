// libFuzzer target: any bytes as a scene file. Loading must end in a built scene or in
// messages; a scene that loads is also run for a few frames.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "behaviours.h"
#include "engine/components.h"
#include "engine/runtime.h"
#include "engine/scene_file.h"

namespace {

// Scenes may write preferences in their set-up calls; nothing needs to last here.
class ScratchPrefs final : public plimo::Prefs {
public:
    int getInt(std::string_view key) const override { return get(key).intValue; }
    float getFloat(std::string_view key) const override { return get(key).floatValue; }
    std::string getText(std::string_view key) const override { return get(key).textValue; }
    void setInt(std::string_view key, int v) override { put(key, Kind::Int).intValue = v; }
    void setFloat(std::string_view key, float v) override { put(key, Kind::Float).floatValue = v; }
    void setText(std::string_view key, std::string_view v) override { put(key, Kind::Text).textValue = std::string(v); }
    std::vector<Entry> entries() const override {
        std::vector<Entry> out;
        for (const auto& [k, e] : entries_) out.push_back(e);
        return out;
    }

private:
    Entry get(std::string_view key) const {
        auto it = entries_.find(key);
        return it != entries_.end() ? it->second : Entry{};
    }
    Entry& put(std::string_view key, Kind kind) {
        Entry& e = entries_[std::string(key)];
        if (e.kind != kind) e = Entry{};
        e.key = std::string(key);
        e.kind = kind;
        return e;
    }
    std::map<std::string, Entry, std::less<>> entries_;
};

plimo::Runtime& runtime() {
    static ScratchPrefs prefs;
    static plimo::Runtime* rt = [] {
        plimo::registerEngineComponents();
        plimo::registerBehaviours(plimo::registry());
        plimo::RuntimeOptions options;
        options.prefs = &prefs;
        return new plimo::Runtime(options);  // lives for the whole run
    }();
    return *rt;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    plimo::Runtime& rt = runtime();
    std::string text(reinterpret_cast<const char*>(data), size);
    plimo::Diagnostics diags;
    plimo::SceneRuntime scene(rt, "fuzz", 0);
    // Named as if it lay with the shipped scenes, so that relative includes and templates of
    // the seeds find the real content.
    plimo::loadSceneText(scene, text, std::string(PLIMO_CONTENT_DIR) + "/scenes/fuzz.json", diags);
    if (!diags.empty()) return 0;
    try {
        for (int i = 0; i < 3; ++i) scene.frame(1.0f / 60.0f);
    } catch (const plimo::ContentError&) {
        // Content the engine refuses at run time stops the scene with a message: that is fine.
    }
    return 0;
}
