// libFuzzer target: any bytes as a scene file. Loading must end in a built scene or in
// messages; a scene that loads is also run for a few frames.
#include <cstddef>
#include <cstdint>
#include <string>

#include "behaviours.h"
#include "engine/components.h"
#include "engine/runtime.h"
#include "engine/scene_file.h"
#include "engine/store/memory_prefs.h"

namespace {

plimo::Runtime& runtime() {
    // Scenes may write preferences in their set-up calls; nothing needs to last here.
    static plimo::MemoryPrefs prefs;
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
    // Named as if it lay with the shipped scenes, inside their content folder, so that relative
    // includes and templates of the seeds find the real content.
    plimo::SceneLoadOptions options;
    options.contentRoot = PLIMO_CONTENT_DIR;
    // Half the inputs are built in developer mode, so that "devOnly" objects are built too.
    options.developer = size % 2 == 1;
    plimo::loadSceneText(scene, text, std::string(PLIMO_CONTENT_DIR) + "/scenes/fuzz.json", diags, options);
    if (!diags.empty()) return 0;
    try {
        for (int i = 0; i < 3; ++i) scene.frame(1.0f / 60.0f);
    } catch (const plimo::ContentError&) {
        // Content the engine refuses at run time stops the scene with a message: that is fine.
    }
    return 0;
}
