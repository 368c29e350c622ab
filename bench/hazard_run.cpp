// The hazard-run: the shipped level furniture (the ball, its HUD and props from
// content/templates) in a generated level thick with hazards, run with the hazards' logic on and
// with it off, in alternation in one process so that machine noise hits both.
//
// The level: a floor; the ball resting on a "yay" spring at x 0, so that the bullet boss above
// it shoots every frame into a bullet remover below it, and inside the laser boss's zone, so
// that the laser boss drains and fires; 30 blinking lasers overhead (x 10 to 97) in one shared
// laser zone that holds the ball, blinking by their animations; 200 patrolling enemies walking
// between their markers from x 30 on, with the heads levels give them; 50 flowers from x -40
// leftwards, each spitting a seed every half second into its own remover. Beams and bullets are
// harmless here ("Death" is left off them) and all of it is out of the ball's way, so the ball
// lives and nothing ends the level. 900 frames of 1/60 s: the laser boss, draining 0.09 a frame,
// would die at frame 1112.
//
// "Without the logic" is the same file with every hazard behaviour (coronaenemy, EnemyFlower,
// lazer, resetsound, remoBullet, boss, BossLase) and the animators that call them written
// `"enabled": false`: the objects, their colliders and sprites stay. Nothing moves then, so the
// difference also holds what the engine does for the moving hazards (physics, overlap tracking,
// drawing state); the hazards' own share is measured apart, from the time spent inside their
// behaviours' calls.
#include "hazard_run.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "ball/player.h"
#include "behaviours.h"
#include "bench_folder.h"
#include "engine/call_profile.h"
#include "engine/components.h"
#include "engine/runtime.h"
#include "engine/scene_file.h"
#include "engine/store/sqlite_prefs.h"
#include "hazards/BossLase.h"
#include "platform/engine.h"

namespace plimo::hazards_bench {
namespace {

constexpr int kEnemies = 200;
constexpr int kFlowers = 50;
constexpr int kLasers = 30;
constexpr int kFrames = 900;
constexpr int kRounds = 7;
constexpr int kSampleEvery = 50;  // frames between looks at the lasers, outside the timed frames
constexpr float kFrame = 1.0f / 60.0f;

float enemyX(int i) { return 30.0f + 9.0f * static_cast<float>(i); }
float flowerX(int i) { return -40.0f - 12.0f * static_cast<float>(i); }
float laserX(int i) { return 10.0f + 3.0f * static_cast<float>(i); }

using Clock = std::chrono::steady_clock;
double secondsSince(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

/// `"enabled": false, ` when the hazards' logic is off, for their behaviours and animators.
std::string off(bool logic) { return logic ? "" : "\"enabled\": false, "; }

std::string sceneJson(bool logic) {
    const std::string o = off(logic);
    std::ostringstream s;
    s << "{ \"include\": [\"../templates/level_props.json\", \"../templates/level_ui.json\"],\n"
      << "  \"override\": [ { \"name\": \"Canvas\", \"children\": [\n"
      << "    { \"name\": \"BossHealth\", \"components\": [ { \"type\": \"rect\" }, { \"type\": \"slider\", "
         "\"maxValue\": 100 } ] },\n"
      << "    { \"name\": \"LaserBossHealth\", \"components\": [ { \"type\": \"rect\" }, { \"type\": \"slider\", "
         "\"maxValue\": 100 } ] } ] } ],\n"
      << "  \"objects\": [\n";
    s << "{ \"name\": \"Player\", \"template\": \"../templates/level_ball.json\", \"position\": [0, 1.2],\n"
         "  \"components\": [ { \"type\": \"player\", \"HowManyStar\": 0, \"Yay\": \"Spring\" } ] },\n";
    s << "{ \"name\": \"Floor\", \"position\": [500, -3], \"components\": [ { \"type\": \"boxCollider\", \"size\": "
         "[3000, 6] } ],\n"
         "  \"children\": [ { \"name\": \"Surface\", \"tag\": \"Ground\", \"position\": [0, 3], \"components\": [ { "
         "\"type\": \"boxCollider\", \"size\": [3000, 0.3], \"trigger\": true } ] } ] },\n";
    // The spring the ball stands on: its pad does not throw the ball.
    s << "{ \"name\": \"Spring\", \"tag\": \"yay\", \"position\": [0, 0.3], \"components\": [ { \"type\": "
         "\"animator\", \"parameters\": [\"Touch\", \"Touched\"] },\n"
         "  { \"type\": \"boxCollider\", \"size\": [1.4, 0.8], \"offset\": [0, 0.1], \"trigger\": true } ],\n"
         "  \"children\": [ { \"name\": \"Pad\", \"components\": [ { \"type\": \"boxCollider\", \"size\": [1.4, 0.6] } "
         "] } ] },\n";
    s << "{ \"name\": \"Flag\", \"tag\": \"Finish\", \"position\": [2500, 1], \"components\": [ { \"type\": "
         "\"boxCollider\", \"size\": [1, 4], \"trigger\": true } ] },\n";
    s << "{ \"name\": \"LazerSound\", \"components\": [ { \"type\": \"sound\", \"clip\": \"laser\", \"loop\": true } ] "
         "},\n";

    // The bullet boss over the ball, patrolling between its markers without spinning, so that its
    // bullets fall straight into the remover under it.
    s << "{ \"name\": \"Boss\", \"tag\": \"Boss\", \"position\": [0, 14], \"components\": [ { \"type\": \"body\", "
         "\"bodyType\": \"kinematic\" }, { \"type\": \"boxCollider\", \"trigger\": true }, { \"type\": \"sprite\" },\n"
         "  { \"type\": \"boss\", "
      << o
      << "\"BossHealtSlider\": \"Canvas/BossHealth\", \"BossSpeed\": 0.05, \"Mermi\": \"Bullet\", "
         "\"LeftTransform\": \"Boss/Muzzle\", \"RightTransform\": \"Boss/Muzzle\", \"MaxSpeed\": 500 } ],\n"
         "  \"children\": [ { \"name\": \"Muzzle\", \"position\": [0, -1.5] } ] },\n"
         "{ \"name\": \"BossLeft\", \"tag\": \"Left\", \"position\": [-6, 14], \"components\": [ { \"type\": "
         "\"boxCollider\", \"size\": [0.5, 2], \"trigger\": true } ] },\n"
         "{ \"name\": \"BossRight\", \"tag\": \"Right\", \"position\": [6, 14], \"components\": [ { \"type\": "
         "\"boxCollider\", \"size\": [0.5, 2], \"trigger\": true } ] },\n"
         "{ \"name\": \"Bullet\", \"tag\": \"mermi\", \"position\": [0, -200], \"components\": [ { \"type\": \"body\", "
         "\"gravityScale\": 0 }, { \"type\": \"circleCollider\", \"radius\": 0.15, \"trigger\": true }, { \"type\": "
         "\"sprite\", \"shape\": \"circle\", \"size\": [0.3, 0.3] } ] },\n"
         "{ \"name\": \"BossBulletRemover\", \"position\": [0, 8], \"components\": [ { \"type\": \"boxCollider\", "
         "\"size\": [16, 1], \"trigger\": true }, { \"type\": \"remoBullet\""
      << (logic ? "" : ", \"enabled\": false") << " } ] },\n";

    // The laser boss to the left, its zone round the ball, its beam far from it.
    s << "{ \"name\": \"LaserBoss\", \"position\": [-20, 10], \"components\": [ { \"type\": \"body\", \"bodyType\": "
         "\"kinematic\" }, { \"type\": \"boxCollider\", \"size\": [2, 2] }, { \"type\": \"sprite\" }, { \"type\": "
         "\"animator\", \"parameters\": [\"lazer\"] } ],\n"
         "  \"children\": [\n"
         "    { \"name\": \"Emitter\", \"position\": [0, -1.5], \"components\": [ { \"type\": \"boxCollider\", "
         "\"size\": [48, 20], \"offset\": [20, -5], \"trigger\": true }, { \"type\": \"line\" },\n"
         "      { \"type\": \"BossLase\", "
      << o
      << "\"Position\": \"LaserBoss/Target\", \"Box\": \"LaserBoss/Beam\", \"Ates\": \"LaserBoss/Fire\", "
         "\"BossHealtSlider\": \"Canvas/LaserBossHealth\", \"Box1\": \"LaserBoss/Guard1\", \"Box2\": "
         "\"LaserBoss/Guard2\" } ] },\n"
         "    { \"name\": \"Target\", \"position\": [0, -8] },\n"
         "    { \"name\": \"Beam\", \"position\": [0, -5], \"components\": [ { \"type\": \"boxCollider\", \"size\": "
         "[0.3, 7], \"trigger\": true } ] },\n"
         "    { \"name\": \"Fire\", \"components\": [ { \"type\": \"particles\", \"kind\": \"sparks\", "
         "\"loop\": true } ] },\n"
         "    { \"name\": \"Guard1\", \"position\": [-3, 0], \"components\": [ { \"type\": \"boxCollider\", \"size\": "
         "[0.5, 0.5] } ] },\n"
         "    { \"name\": \"Guard2\", \"position\": [3, 0], \"components\": [ { \"type\": \"boxCollider\", \"size\": "
         "[0.5, 0.5] } ] } ] },\n";

    // The shared laser zone, holding the ball and every blinking laser.
    s << "{ \"name\": \"ResetLazerSound\", \"position\": [50, 4], \"components\": [ { \"type\": \"boxCollider\", "
         "\"size\": [110, 10], \"trigger\": true }, { \"type\": \"resetsound\" "
      << (logic ? "" : ", \"enabled\": false") << " } ] },\n";
    for (int i = 0; i < kLasers; ++i) {
        const float x = laserX(i);
        // Three rhythms, so that the beams do not all blink at once.
        const float open = 0.2f + 0.3f * static_cast<float>(i % 3);
        s << "{ \"name\": \"Laser " << i << "\", \"position\": [" << x << ", 9], \"components\": [\n"
          << "  { \"type\": \"line\", \"points\": [[" << x << ", 9, 0], [" << x << ", 5, 0]] },\n"
          << "  { \"type\": \"animator\", " << o
          << "\"clips\": [ { \"name\": \"Blink\", \"loop\": true, \"length\": 1.5, \"events\": [ { \"time\": 0, "
             "\"handler\": \"Close\" }, { \"time\": "
          << open << ", \"handler\": \"Openen\" }, { \"time\": " << open + 0.6f
          << ", \"handler\": \"Close\" } ] } ] },\n"
          << "  { \"type\": \"lazer\", " << o << "\"Light\": " << (i == 0 ? "true" : "false")
          << ", \"Position\": \"Laser " << i << " End\", \"Box\": \"Laser " << i << " Beam\", \"Ates\": \"Laser " << i
          << " Fire\" } ] },\n"
          << "{ \"name\": \"Laser " << i << " End\", \"position\": [" << x << ", 5] },\n"
          << "{ \"name\": \"Laser " << i << " Beam\", \"position\": [" << x
          << ", 7], \"components\": [ { \"type\": \"boxCollider\", \"enabled\": false, \"size\": [0.3, 4], "
             "\"trigger\": true } ] },\n"
          << "{ \"name\": \"Laser " << i << " Fire\", \"active\": false, \"position\": [" << x
          << ", 5], \"components\": [ { \"type\": \"particles\", \"kind\": \"sparks\", \"loop\": true, "
             "\"playOnStart\": true, \"count\": 8 } ] },\n";
    }

    // The patrolling enemies, walking (a facing mode) as levels have them, with their heads.
    for (int i = 0; i < kEnemies; ++i) {
        const float x = enemyX(i);
        s << "{ \"name\": \"Enemy " << i << "\", \"tag\": \"Enemy\", \"position\": [" << x
          << ", 0.55], \"components\": [ { \"type\": \"boxCollider\", \"trigger\": true }, { \"type\": \"sprite\" }, { "
             "\"type\": \"coronaenemy\", "
          << o << "\"coronavirusSpeed\": 0.03, \"issalynghos\": true } ],\n"
          << "  \"children\": [ { \"name\": \"Head\", \"tag\": \"exCorona\", \"components\": [ { \"type\": "
             "\"boxCollider\", \"size\": [1.2, 1.2], \"trigger\": true } ] } ] },\n"
          << "{ \"name\": \"Enemy " << i << " Left\", \"tag\": \"Left\", \"position\": [" << x - 2.5f
          << ", 0.55], \"components\": [ { \"type\": \"boxCollider\", \"size\": [0.4, 1], \"trigger\": true } ] },\n"
          << "{ \"name\": \"Enemy " << i << " Right\", \"tag\": \"Right\", \"position\": [" << x + 2.5f
          << ", 0.55], \"components\": [ { \"type\": \"boxCollider\", \"size\": [0.4, 1], \"trigger\": true } ] },\n";
    }

    // The flowers, each spitting twice a second into its own remover; the first one from the
    // shared muzzle "ShootTransfor", every one from its own mouth.
    s << "{ \"name\": \"ShootTransfor\", \"position\": [" << flowerX(0) - 0.2f << ", 0.8] },\n"
      << "{ \"name\": \"Seed\", \"tag\": \"mermi\", \"position\": [0, -220], \"components\": [ { \"type\": \"body\", "
         "\"gravityScale\": 0 }, { \"type\": \"circleCollider\", \"radius\": 0.15, \"trigger\": true }, { \"type\": "
         "\"sprite\", \"look\": \"star\", \"size\": [0.4, 0.4] } ] },\n";
    for (int i = 0; i < kFlowers; ++i) {
        const float x = flowerX(i);
        s << "{ \"name\": \"Flower " << i << "\", \"position\": [" << x
          << ", 0.7], \"components\": [ { \"type\": \"sprite\" },\n"
          << "  { \"type\": \"EnemyFlower\", " << o << "\"RedBullets\": \"Seed\", \"Bulletter\": \"Flower " << i
          << "/Mouth\", \"MaxSpeed\": 250 },\n"
          << "  { \"type\": \"animator\", " << o
          << "\"clips\": [ { \"name\": \"Spit\", \"loop\": true, \"length\": 0.5, \"events\": [ { \"time\": 0.25, "
             "\"handler\": \""
          << (i == 0 ? "ShootingFlower" : "ShootingFlowerrs") << "\" } ] } ] } ],\n"
          << "  \"children\": [ { \"name\": \"Mouth\", \"position\": [-0.2, 0.1] }, { \"name\": \"Petals\", \"tag\": "
             "\"flower\", \"components\": [ { \"type\": \"boxCollider\", \"trigger\": true } ] } ] },\n"
          << "{ \"name\": \"Flower " << i << " Remover\", \"position\": [" << x - 4.0f
          << ", 0.8], \"components\": [ { \"type\": \"boxCollider\", \"size\": [0.5, 1], \"trigger\": true }, { "
             "\"type\": \"remoBullet\""
          << (logic ? "" : ", \"enabled\": false") << " } ] }" << (i + 1 < kFlowers ? ",\n" : "\n");
    }
    s << "] }\n";
    return s.str();
}

/// A content folder of its own: the shipped templates, the two generated scenes, a manifest.
struct SceneFiles {
    bench::BenchFolder folder{"hazards"};
    std::string dir = folder.dir(), manifest;
    SceneFiles() {
        std::filesystem::copy(std::string(PLIMO_CONTENT_DIR) + "/templates", folder.file("templates"),
                              std::filesystem::copy_options::recursive);
        folder.write("scenes/with.json", sceneJson(true));
        folder.write("scenes/without.json", sceneJson(false));
        manifest = folder.writeManifest({{"with", "scenes/with.json"}, {"without", "scenes/without.json"}});
    }
};

SceneFiles& files() {
    static SceneFiles f;
    return f;
}

int openBeams(Scene& scene) {
    int n = 0;
    for (int i = 0; i < kLasers; ++i)
        if (scene.find("Laser " + std::to_string(i) + " Beam").require<BoxCollider>().enabled()) ++n;
    return n;
}

// What timing costs, from profiled calls with nothing in them: `inside` is what each call's own
// time holds that is not its work (reading the clock), `whole` what a frame pays per call.
struct TimingCost {
    double inside = 0, whole = 0;
};
TimingCost timingCost() {
    CallProfile profile;
    CallProfile::active() = &profile;
    const std::string type = "empty";
    constexpr int kCalls = 200000;
    const auto t0 = Clock::now();
    for (int i = 0; i < kCalls; ++i) ProfiledCall call(type);
    const double total = secondsSince(t0);
    CallProfile::active() = nullptr;
    return {profile.seconds[type] / kCalls, total / kCalls};
}

// The hazards' behaviour types: their hooks, routines and handlers are "the hazards' logic".
const char* const kHazardTypes[] = {"coronaenemy", "EnemyFlower", "lazer",   "resetsound",
                                    "remoBullet",  "boss",        "BossLase"};

Run runLevel(bool logic, CallProfile* profile = nullptr) {
    registerEngineComponents();
    registerBehaviours(registry());
    auto prefs = SqlitePrefs::open(files().dir + "/prefs.sqlite");
    Runtime runtime(RuntimeOptions{prefs.get(), nullptr, false, {1280, 720}});
    Diagnostics d;
    runtime.setManifest(loadManifest(files().manifest, d));
    if (!d.empty()) throw std::runtime_error(d.format());
    runtime.setSceneBuilder(fileSceneBuilder());
    runtime.startScene(logic ? "with" : "without");
    if (runtime.stopped()) throw std::runtime_error(runtime.stopMessage());

    Run run;
    Input none;
    double seconds = 0;
    int before = 0;
    for (int f = 0; f < kFrames; f += kSampleEvery) {
        CallProfile::active() = profile;
        const auto t0 = Clock::now();
        for (int k = 0; k < kSampleEvery; ++k) runtime.frame(kFrame, none);
        seconds += secondsSince(t0);
        CallProfile::active() = nullptr;
        if (runtime.stopped()) throw std::runtime_error(runtime.stopMessage());
        const int open = openBeams(*runtime.scene());
        if (open > before) run.checks.beamOpenings += open - before;
        before = open;
    }
    run.usPerFrame = seconds * 1e6 / kFrames;

    Scene& scene = *runtime.scene();
    for (Object* e : scene.findAllWithTag("Enemy"))
        if (e->position().x != enemyX(std::stoi(e->name().substr(6)))) ++run.checks.movedEnemies;
    for (Object* b : scene.findAllWithTag("mermi"))
        if (b->activeInHierarchy() && b->position().y > -100) ++run.checks.bulletsInAir;
    run.checks.openBeams = openBeams(scene);
    run.checks.laserBossHealth = scene.find("Emitter").require<BossLase>().bossHealt;
    run.checks.ballOnSpring = scene.find("Player").require<player>().isyay;
    return run;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

// With the logic: every enemy walked, bullets are in the air (taken by their removers, so a few
// dozen, not the thousands shot), beams opened, the laser boss drained (0.09 a frame) but lives.
bool didTheWork(const Checks& c) {
    return c.movedEnemies == kEnemies && c.bulletsInAir >= 20 && c.bulletsInAir <= 400 && c.beamOpenings >= 5 &&
           c.laserBossHealth < 25.0f && c.laserBossHealth > 0.0f && c.ballOnSpring;
}

// Without it: nothing moved, nothing was shot, no beam opened, the laser boss is whole.
bool rested(const Checks& c) {
    return c.movedEnemies == 0 && c.bulletsInAir == 0 && c.beamOpenings == 0 && c.laserBossHealth == 100.0f &&
           c.ballOnSpring;
}

Figures& mutableFigures() {
    static Figures f;
    return f;
}

void BM_HazardRun(benchmark::State& state) {
    Figures& f = mutableFigures();
    for (auto _ : state) {
        f = Figures{};
        for (int r = 0; r < kRounds; ++r) {
            // Alternating which side goes first, too.
            const bool withFirst = r % 2 == 0;
            for (bool logic : {withFirst, !withFirst})
                (logic ? f.withLogic : f.withoutLogic).push_back(runLevel(logic));
            if (!didTheWork(f.withLogic.back().checks) || !rested(f.withoutLogic.back().checks)) {
                state.SkipWithError(("a side strayed from the workload: with the logic " +
                                     describe(f.withLogic.back().checks) + "; without " +
                                     describe(f.withoutLogic.back().checks))
                                        .c_str());
                return;
            }
        }
    }
    auto pick = [](const std::vector<Run>& runs) {
        std::vector<double> v;
        for (const Run& r : runs) v.push_back(r.usPerFrame);
        return median(v);
    };
    f.withUs = pick(f.withLogic);
    f.withoutUs = pick(f.withoutLogic);
    f.restShare = (f.withUs - f.withoutUs) / f.withUs;
    // Once more with the behaviour calls timed (which costs a little in itself, on both sides of
    // the ratio): the hazards' own share of that run's frames.
    CallProfile profile;
    const Run profiled = runLevel(true, &profile);
    // What timing one call costs, measured on empty calls, is taken off every call counted.
    const TimingCost cost = timingCost();
    double hazards = 0, calls = 0, allCalls = 0;
    for (const auto& [type, n] : profile.calls) allCalls += static_cast<double>(n);
    for (const char* type : kHazardTypes) {
        const double n = static_cast<double>(profile.calls[type]);
        const double own = profile.seconds[type] - n * cost.inside;
        hazards += own;
        calls += n;
        std::printf("# hazard-run: %s %.1f us a frame in %.0f calls\n", type, own * 1e6 / kFrames, n / kFrames);
    }
    f.ownUs = hazards * 1e6 / kFrames;
    f.share = f.ownUs / (profiled.usPerFrame - allCalls * cost.whole * 1e6 / kFrames);
    f.ran = true;
    state.counters["with_us"] = f.withUs;
    state.counters["without_us"] = f.withoutUs;
    state.counters["share"] = f.share;
    state.counters["own_us"] = f.ownUs;
}

}  // namespace

const Figures& figures() { return mutableFigures(); }

std::string describe(const Checks& c) {
    char buf[200];
    std::snprintf(buf, sizeof buf, "%d enemies moved, %d bullets in the air, %d beam openings, laser boss at %.1f%s",
                  c.movedEnemies, c.bulletsInAir, c.beamOpenings, static_cast<double>(c.laserBossHealth),
                  c.ballOnSpring ? "" : ", the ball off its spring");
    return buf;
}

}  // namespace plimo::hazards_bench

BENCHMARK(plimo::hazards_bench::BM_HazardRun)->Unit(benchmark::kMillisecond)->Iterations(1);
