// Shipped levels and their replays, played on the real engine as `plimo run` plays them.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "behaviours.h"
#include "engine/dump.h"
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

/// The digest of an end state: FNV-1a over the dump's text, as 16 hex digits.
inline std::string stateDigest(const SceneRuntime& scene, const Prefs& prefs) {
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (char c : dumpState(scene, prefs)) {
        h ^= static_cast<unsigned char>(c);
        h *= 0x100000001b3ull;
    }
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(h));
    return hex;
}

/// The end states the shipped replays reached when they were last accepted, by key
/// (content/replays/digests.txt: "key digest" per line, # comments).
inline const std::map<std::string, std::string>& goldenDigests() {
    static const std::map<std::string, std::string> digests = [] {
        std::map<std::string, std::string> out;
        std::ifstream f(kContent + "/replays/digests.txt");
        std::string key, digest;
        for (std::string line; std::getline(f, line);) {
            if (line.empty() || line[0] == '#') continue;
            std::istringstream row(line);
            if (row >> key >> digest) out[key] = digest;
        }
        return out;
    }();
    return digests;
}

/// Checks a replay's end state against its golden digest, so that a change of behaviour shows
/// even when every assertion of the test still holds. With PLIMO_UPDATE_DIGESTS set to a file,
/// the digest is appended there instead (scripts/update-replay-digests collects them).
inline void expectGoldenEnd(const Runtime& rt, const Prefs& prefs, const std::string& key) {
    ASSERT_NE(rt.scene(), nullptr);
    const std::string digest = stateDigest(*rt.scene(), prefs);
    if (const char* out = std::getenv("PLIMO_UPDATE_DIGESTS"); out && *out) {
        std::ofstream(out, std::ios::app) << key << " " << digest << "\n";
        return;
    }
    auto it = goldenDigests().find(key);
    ASSERT_NE(it, goldenDigests().end()) << "no golden digest for " << key
                                         << " in content/replays/digests.txt (run scripts/update-replay-digests)";
    EXPECT_EQ(digest, it->second) << "the end state of " << key << " changed; if that is intended, run "
                                  << "scripts/update-replay-digests and commit the new digests";
}

}  // namespace plimo::test
