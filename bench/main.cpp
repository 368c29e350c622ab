// Runs every benchmark, then prints the project's figures, one "name: value" line each.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <thread>

#include "draw_bench.h"
#include "hazard_run.h"
#include "rolling_run.h"

namespace {

// Keeps the median of every benchmark (or its only run) in the unit it reports in.
class FigureReporter : public benchmark::ConsoleReporter {
public:
    // Keyed by the bare benchmark name, with no arguments or aggregate suffix, because main looks
    // the figures up by that name.
    std::map<std::string, double> median;
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            std::string name = r.benchmark_name();
            // Of the aggregates only the median passes; mean, stddev and the like would overwrite
            // it, since all of them trim to the same key. Plain runs pass too, which keeps a
            // benchmark that has no repetitions.
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name != "median") continue;
            // The library appends settings after a slash and the aggregate at the end:
            // "BM_PileRefusedAtLoad/repeats:5_median" becomes "BM_PileRefusedAtLoad". The
            // "_median" cut below serves names that carry no slash.
            auto slash = name.find('/');
            if (slash != std::string::npos) name = name.substr(0, slash);
            auto us = name.rfind("_median");
            if (us != std::string::npos) name = name.substr(0, us);
            // The value is in the unit given to Unit() at registration, so the _us and _ms labels
            // in main must agree with it.
            median[name] = r.GetAdjustedRealTime();
        }
    }
};

// Gives -1 for a benchmark that did not run, for instance one filtered out on the command line.
// Callers test for v >= 0 and leave the line out.
double get(const std::map<std::string, double>& m, const char* name) {
    auto it = m.find(name);
    return it == m.end() ? -1.0 : it->second;
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    FigureReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const auto& m = reporter.median;
    double engine = get(m, "plimo::BM_EngineLevelFrame");
    double bare = get(m, "plimo::BM_Box2DLevelFrame");
    std::printf("\ncores: %u\n", std::thread::hardware_concurrency());
    // Both must be above zero: a missing side is -1, and the test also keeps the division from a
    // zero divisor.
    if (engine > 0 && bare > 0) std::printf("large_level_ratio_vs_box2d: %.3f (target <= 1.10)\n", engine / bare);
    // These figures come from the benchmark's own record, not from the reporter. ran is set after
    // the last round has passed its checks, so engine and box2d then hold one entry per round and
    // share the index i.
    if (const auto& r = plimo::rolling::figures(); r.ran) {
        for (size_t i = 0; i < r.engine.size(); ++i)
            std::printf("# rolling-run round %zu, engine %.1f us (%s), Box2D %.1f us (%s)\n", i + 1,
                        r.engine[i].usPerFrame, plimo::rolling::describe(r.engine[i].checks).c_str(),
                        r.box2d[i].usPerFrame, plimo::rolling::describe(r.box2d[i].checks).c_str());
        std::printf("frame_ratio_vs_box2d: %.3f (target <= 1.05)\n", r.ratio);
        std::printf("rolling_us_per_frame: %.1f (Box2D %.1f)\n", r.engineUs, r.box2dUs);
        std::printf("rolling_setup_s: %.3f (Box2D %.3f)\n", r.engineSetup, r.box2dSetup);
    }
    // Tested apart from r.ran, because another benchmark measures the memory and either can run
    // without the other.
    if (double v = plimo::rolling::figures().peakRssMiB; v >= 0)
        std::printf("rolling_peak_rss_mib: %.1f (target <= 20)\n", v);
    if (double v = get(m, "BM_MenuFrameStore"); v >= 0) std::printf("menu_frame_store_us: %.3f (target <= 1)\n", v);
    if (double v = get(m, "plimo::BM_MenuFrameStore"); v >= 0)
        std::printf("menu_frame_store_us: %.3f (target <= 1)\n", v);
    if (double v = get(m, "BM_ChangedWrite"); v >= 0) std::printf("changed_write_ms: %.3f (target <= 1)\n", v);
    if (double v = get(m, "plimo::BM_ChangedWrite"); v >= 0) std::printf("changed_write_ms: %.3f (target <= 1)\n", v);
    if (double v = get(m, "BM_LockedStoreFrame"); v >= 0)
        std::printf("locked_store_frame_us: %.2f (target <= 50)\n", v);
    if (double v = get(m, "plimo::BM_LevelLoad"); v >= 0) std::printf("level_load_ms: %.3f (target <= 30)\n", v);
    if (double v = get(m, "BM_OverlapPairsFrame"); v >= 0) std::printf("overlap_pairs_us: %.1f (target <= 400)\n", v);
    if (double v = get(m, "BM_PileRefusedAtLoad"); v >= 0) std::printf("pile_refused_load_ms: %.1f\n", v);
    // The figure without fingers is printed for comparison and shows as -1.0 when
    // BM_TouchFreeFrame did not run.
    if (double v = get(m, "BM_TouchFloodFrame"); v >= 0)
        std::printf("touch_flood_frame_us: %.1f (no fingers %.1f; target <= 50)\n", v, get(m, "BM_TouchFreeFrame"));
    if (double v = get(m, "BM_ReplayProcess"); v >= 0) std::printf("replay_process_ms: %.2f (target < 20)\n", v);
    if (const auto& draws = plimo::bench::drawFrameMedians(); !draws.empty()) {
        // Picks the entry with the largest median, so the target is held against the worst case
        // and not an average.
        auto slowest = std::max_element(draws.begin(), draws.end(),
                                        [](const auto& a, const auto& b) { return a.second < b.second; });
        std::printf("draw_frame_ms: %.3f (target <= 4, slowest %s)\n", slowest->second, slowest->first.c_str());
    }
    if (const auto& h = plimo::hazards_bench::figures(); h.ran)
        std::printf(
            "hazard_logic_share: %.3f (target < 0.10; %.1f us of a frame inside the hazards' behaviours; %.1f us a "
            "frame with the hazards' logic, %.1f us with it off and nothing moving)\n",
            h.share, h.ownUs, h.withUs, h.withoutUs);
    return 0;
}
