// The hazard-run: a generated level thick with hazards (200 patrolling enemies, 50 shooting
// flowers, 30 blinking lasers, the bullet boss shooting at a ball on its spring and the laser
// boss draining on it), run with the hazards' logic and again with their behaviours (and the
// animations that call them) switched off, the objects kept, to weigh what the logic costs.
#pragma once

#include <string>
#include <vector>

namespace plimo::hazards_bench {

/// What a run did, so that a reader sees the logic worked in one and rested in the other.
struct Checks {
    int movedEnemies = 0;  ///< patrolling enemies away from where they started
    int bulletsInAir = 0;  ///< copies of the flowers' and the boss's bullets in the scene at the end
    int openBeams = 0;     ///< blinking lasers whose beam is on at the end
    int beamOpenings = 0;  ///< times a blinking laser's beam came on, over the run
    float laserBossHealth = 0;
    bool ballOnSpring = false;
};

struct Run {
    double usPerFrame = 0;  ///< wall time of the run's frames, divided by their number
    Checks checks;
};

/// The figures of the alternating runs; `ran` stays false when the benchmark was filtered out.
struct Figures {
    bool ran = false;
    std::vector<Run> withLogic, withoutLogic;  ///< one per round, in the order run
    double withUs = 0, withoutUs = 0;          ///< medians
    double restShare = 0;                      ///< (with - without) / with
    double ownUs = 0;                          ///< a frame's time inside the hazards' behaviours
    double share = 0;                          ///< that over the frame, in a run with calls timed
};
const Figures& figures();

std::string describe(const Checks& c);

}  // namespace plimo::hazards_bench
