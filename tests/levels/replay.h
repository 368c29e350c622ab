// Shipped levels and their replays, played on the real engine as `plimo run` plays them.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "behaviours.h"
#include "engine/headless_driver.h"
#include "engine/input_script.h"
#include "engine/scene_file.h"
#include "support/harness.h"

namespace plimo::test {

inline const std::string kContent = PLIMO_CONTENT_DIR;

inline Manifest gameManifest() {
    Diagnostics d;
    Manifest m = loadManifest(kContent + "/manifest.json", d);
    EXPECT_TRUE(d.empty()) << d.format();
    return m;
}

inline InputScript readReplay(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    EXPECT_TRUE(f.good()) << "no replay " << path;
    std::stringstream text;
    text << f.rdbuf();
    InputScriptError err;
    auto script = parseInputScript(text.str(), err);
    EXPECT_TRUE(script.has_value()) << path << ":" << err.line << ": " << err.message;
    return script ? *script : InputScript{};
}

/// Plays the script on the running scene as a headless run does, failing at the first frame
/// in which the scene stops.
inline void play(Runtime& rt, const InputScript& script) {
    HeadlessDriver driver(rt, script);
    while (driver.framesRun() < script.lastFrame()) {
        driver.step();
        ASSERT_FALSE(rt.stopped()) << "frame " << driver.framesRun() << ": " << rt.stopMessage();
    }
}

/// The script's first `last` frames (an empty frame is added so that all of them are played).
inline InputScript upTo(const InputScript& script, long last) {
    InputScript part = script;
    std::erase_if(part.frames, [last](const InputScript::Frame& f) { return f.frame > last; });
    if (part.frames.empty() || part.frames.back().frame < last) {
        InputScript::Frame end;
        end.frame = last;
        part.frames.push_back(end);
    }
    return part;
}

/// Opens shipped level `n` on a fresh store holding "GetBtn" = n and "LevelCount" = n - 1.
inline void openLevel(Harness& h, int n) {
    registerBehaviours(registry());
    h.prefs->setInt("GetBtn", n);
    h.prefs->setInt("LevelCount", n - 1);
    h.runtime.setManifest(gameManifest());
    h.runtime.setSceneBuilder(fileSceneBuilder());
    h.runtime.startScene(n + 1);
}

}  // namespace plimo::test
