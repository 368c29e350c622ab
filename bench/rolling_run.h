// The rolling-run: a fixed, engine-neutral workload of a 2D physics game loop (3,801 bodies, a
// driven ball, 200 patrolling enemies that look up "Player" every frame, 600 stars, 300 crates),
// built twice: through our engine from a generated scene file, and straight on Box2D.
#pragma once

#include <string>
#include <vector>

namespace plimo::rolling {

/// What a run did, so that a reader sees both sides did the same work.
struct Checks {
    long steps = 0;   ///< physics steps (5,000, or 4,999 when the accumulator's rounding loses one)
    int stars = 0;    ///< stars collected
    int turns = 0;    ///< enemy turns at their markers
    float ballX = 0;  ///< the ball's x at the end
};

struct Run {
    double setupSeconds = 0;  ///< building the world
    double usPerFrame = 0;    ///< wall time of frames 1..6000, divided by 6,000
    Checks checks;
};

/// The figures of the alternating runs; `ran` stays false when the benchmark was filtered out.
struct Figures {
    bool ran = false;
    std::vector<Run> engine, box2d;                                     ///< one per round, in the order run
    double engineUs = 0, box2dUs = 0, engineSetup = 0, box2dSetup = 0;  ///< medians
    double ratio = 0;                                                   ///< engine median over Box2D median
    double peakRssMiB = -1;  ///< of a process running the engine side once; -1 when not measured
};
const Figures& figures();

/// The measured child process (plimo_bench_rss): runs the engine side of the rolling-run on the
/// manifest given (or on files of its own when none is, as for a profiler) and prints its peak
/// resident memory.
int rssChild(const std::string& manifestPath);

std::string describe(const Checks& c);

}  // namespace plimo::rolling
