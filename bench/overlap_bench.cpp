// Floods the engine can meet from content or input, and what a frame of each costs.
//
// Overlapping colliders: a pile of 300 static triggers at one place (44,850 pairs among them)
// and 50 script-moved triggers sweeping in and out of it every frame, so that pairs begin and
// end all the time. Contact bookkeeping that is not O(1) per pair shows here first.
//
// A pile of 10,000 triggers at one place, refused as it loads: what the check of overlapping
// pairs costs when the pile is far past its bound.
//
// Touches: level 1 with its on-screen controls while 5,000 fingers are reported held, half of
// them on the controls; only the first ten a screen can report are taken.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>

#include "behaviours.h"
#include "bench_folder.h"
#include "engine/components.h"
#include "engine/runtime.h"
#include "engine/scene_file.h"
#include "engine/store/memory_prefs.h"
#include "engine/store/sqlite_prefs.h"
#include "platform/engine.h"

namespace plimo {
namespace {

constexpr int kPile = 300;
constexpr int kSweepers = 50;
constexpr float kFrame = 1.0f / 60.0f;

class BenchSweeper : public Behaviour {
public:
    static constexpr const char* kType = "BenchSweeper";
    static void declare(Declaration<BenchSweeper>& d) { d.field("phase", &BenchSweeper::phase); }
    float phase = 0.0f;
    long frames = 0;
    int begins = 0;
    void onFrame() override {
        ++frames;
        float x = 3.0f * std::sin(static_cast<float>(frames) * 0.05f + phase);
        Vec3 p = object().position();
        object().setPosition({x, p.y, p.z});
    }
    void onContactBegin(const Contact&) override { ++begins; }
};

std::string overlapSceneJson() {
    std::ostringstream o;
    o << "{\"objects\": [\n";
    o << R"({"name": "Main Camera", "position": [0, 0, -10], "components": [{"type": "camera", "size": 5}]})";
    for (int i = 0; i < kPile; ++i)
        o << ",\n{\"name\": \"Pile " << i << "\", \"tag\": \"star\", \"position\": [0, 0], \"components\": "
          << R"([{"type": "circleCollider", "radius": 0.5, "trigger": true}]})";
    for (int i = 0; i < kSweepers; ++i)
        // They start apart, off the pile: a scene may not start with more than 50,000 pairs.
        o << ",\n{\"name\": \"Sweeper " << i << "\", \"position\": [" << 100 + 2 * i << ", "
          << (static_cast<float>(i % 5) - 2.0f) * 0.1f
          << "], \"components\": [{\"type\": \"body\", \"bodyType\": \"kinematic\"}, "
          << R"({"type": "boxCollider", "size": [0.5, 0.5], "trigger": true}, )"
          << "{\"type\": \"BenchSweeper\", \"phase\": " << static_cast<float>(i) * 0.37f << "}]}";
    o << "\n]}\n";
    return o.str();
}

struct OverlapFiles {
    bench::BenchFolder folder{"bench-overlap"};
    std::string dir = folder.dir(), manifest, prefs = folder.file("prefs.sqlite");
    OverlapFiles() {
        folder.write("overlap.json", overlapSceneJson());
        manifest = folder.writeManifest({{"overlap", "overlap.json"}});
    }
};

void BM_OverlapPairsFrame(benchmark::State& state) {
    registerEngineComponents();
    registerBehaviours(registry());
    if (!registry().find(BenchSweeper::kType)) registry().behaviour<BenchSweeper>();
    OverlapFiles files;
    auto prefs = SqlitePrefs::open(files.prefs);
    Runtime runtime(RuntimeOptions{prefs.get(), nullptr, false, {1280, 720}});
    Diagnostics d;
    runtime.setManifest(loadManifest(files.manifest, d));
    runtime.setSceneBuilder(fileSceneBuilder());
    if (!d.empty()) throw std::runtime_error(d.format());
    runtime.startScene("overlap");
    Input none;
    runtime.frames(10);  // the pile's own pairs are found at the first step
    for (auto _ : state) runtime.frame(kFrame, none);
    if (runtime.stopped()) state.SkipWithError(runtime.stopMessage().c_str());
    state.counters["begins"] = runtime.scene()->find("Sweeper 0").require<BenchSweeper>().begins;
}
BENCHMARK(BM_OverlapPairsFrame)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(1.0)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// A pile the loader refuses: 10,000 triggers at one place, 50 million pairs. The check must
// cost about what building the objects costs, not a pass over every pair.
void BM_PileRefusedAtLoad(benchmark::State& state) {
    registerEngineComponents();
    OverlapFiles files;
    const std::string pile = files.dir + "/pile.json";
    {
        std::ofstream o(pile);
        o << "{\"objects\": [\n";
        for (int i = 0; i < 10000; ++i)
            o << (i ? ",\n" : "") << "{\"name\": \"Pile " << i << "\", \"components\": "
              << R"([{"type": "circleCollider", "radius": 0.5, "trigger": true}]})";
        o << "\n]}\n";
    }
    MemoryPrefs prefs;
    Runtime runtime(RuntimeOptions{&prefs, nullptr, false, {1280, 720}});
    for (auto _ : state) {
        SceneRuntime scene(runtime, "pile", 0);
        Diagnostics d;
        loadSceneFile(scene, pile, d, SceneLoadOptions{false});
        if (d.format().find("more than 50000 pairs") == std::string::npos)
            state.SkipWithError("the pile was not refused");
    }
}
BENCHMARK(BM_PileRefusedAtLoad)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void touchFrame(benchmark::State& state, int fingers) {
    registerEngineComponents();
    registerBehaviours(registry());
    MemoryPrefs prefs;
    prefs.setInt("GetBtn", 1);
    Runtime runtime(RuntimeOptions{&prefs, nullptr, false, {1280, 720}});
    Diagnostics d;
    runtime.setManifest(loadManifest(std::string(PLIMO_CONTENT_DIR) + "/manifest.json", d));
    runtime.setSceneBuilder(fileSceneBuilder());
    if (!d.empty()) throw std::runtime_error(d.format());
    runtime.startScene("level1");
    Input flood;
    for (int i = 0; i < fingers; ++i)
        flood.touches.push_back(Touch{static_cast<int>(i), i % 2 ? Vec2(100.0f + static_cast<float>(i % 7), 80.0f)
                                                                 : Vec2(640.0f, 400.0f + static_cast<float>(i % 5))});
    runtime.frames(5);
    for (auto _ : state) runtime.frame(kFrame, flood);
    if (runtime.stopped()) state.SkipWithError(runtime.stopMessage().c_str());
}
void BM_TouchFloodFrame(benchmark::State& state) { touchFrame(state, 5000); }
void BM_TouchFreeFrame(benchmark::State& state) { touchFrame(state, 0); }
BENCHMARK(BM_TouchFloodFrame)->Unit(benchmark::kMicrosecond)->MinTime(1.0)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_TouchFreeFrame)->Unit(benchmark::kMicrosecond)->MinTime(1.0)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
}  // namespace plimo
