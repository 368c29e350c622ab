// The cost of drawing a level's frame: each shipped level played through its replay, every
// frame drawn at 1280x720 with SDL's software renderer into an off-screen surface (as
// `plimo shot` draws), one renderer kept across the frames as a window keeps it. Only the
// drawing is timed; the figure is the median frame of each level.
#include "draw_bench.h"

#include <benchmark/benchmark.h>

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

#include "behaviours.h"
#include "engine/components.h"
#include "engine/headless_driver.h"
#include "engine/input_script.h"
#include "engine/runtime.h"
#include "engine/scene_file.h"
#include "engine/store/memory_prefs.h"
#include "frontend/renderer.h"

namespace plimo {
namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kLevels = 5;

std::map<std::string, double>& medians() {
    static std::map<std::string, double> m;
    return m;
}

InputScript replay(int level) {
    std::ifstream f(std::string(PLIMO_CONTENT_DIR) + "/replays/level" + std::to_string(level) + ".txt",
                    std::ios::binary);
    std::stringstream text;
    text << f.rdbuf();
    InputScriptError err;
    auto script = parseInputScript(text.str(), err);
    return script ? *script : InputScript{};
}

void BM_DrawLevelFrame(benchmark::State& state, int level) {
    registerEngineComponents();
    registerBehaviours(registry());
    const InputScript script = replay(level);
    if (script.lastFrame() < 1) {
        state.SkipWithError("no replay for the level");
        return;
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* sw = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    if (!sw) {
        state.SkipWithError("no software renderer");
        if (surface) SDL_FreeSurface(surface);
        return;
    }
    std::vector<double> ms;
    {
        Renderer renderer(sw);
        std::unique_ptr<MemoryPrefs> prefs;
        std::unique_ptr<Runtime> rt;
        std::unique_ptr<HeadlessDriver> driver;
        // The level as its menu button opens it, played again from the start when the replay ends.
        auto open = [&] {
            driver.reset();
            rt.reset();
            prefs = std::make_unique<MemoryPrefs>();
            prefs->setInt("GetBtn", level);
            prefs->setInt("LevelCount", level - 1);
            rt = std::make_unique<Runtime>(RuntimeOptions{prefs.get(), nullptr, false, {kWidth, kHeight}});
            Diagnostics d;
            rt->setManifest(loadManifest(std::string(PLIMO_CONTENT_DIR) + "/manifest.json", d));
            rt->setSceneBuilder(fileSceneBuilder());
            rt->startScene(level + 1);
            driver = std::make_unique<HeadlessDriver>(*rt, script);
        };
        open();
        for (auto _ : state) {
            if (driver->framesRun() >= script.lastFrame() || rt->stopped()) open();
            driver->step();
            auto t0 = std::chrono::steady_clock::now();
            renderer.draw(*rt, {static_cast<float>(kWidth), static_cast<float>(kHeight)});
            SDL_RenderPresent(sw);
            double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            state.SetIterationTime(s);
            ms.push_back(s * 1000.0);
        }
    }
    SDL_DestroyRenderer(sw);
    SDL_FreeSurface(surface);
    if (ms.empty()) return;
    std::sort(ms.begin(), ms.end());
    const double median = ms[ms.size() / 2];
    state.counters["median_ms"] = median;
    state.counters["p95_ms"] = ms[std::min(ms.size() - 1, ms.size() * 95 / 100)];
    state.counters["max_ms"] = ms.back();
    medians()["level" + std::to_string(level)] = median;
}

// One run per level over its whole replay (its frame count), so every frame is drawn once.
const bool kRegistered = [] {
    for (int level = 1; level <= kLevels; ++level) {
        const long frames = std::max(1L, replay(level).lastFrame());
        benchmark::RegisterBenchmark(("plimo::BM_DrawLevelFrame/level" + std::to_string(level)).c_str(),
                                     BM_DrawLevelFrame, level)
            ->UseManualTime()
            ->Iterations(frames)
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

}  // namespace

const std::map<std::string, double>& bench::drawFrameMedians() { return medians(); }

}  // namespace plimo
