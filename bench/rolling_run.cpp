// The rolling-run, through our engine and straight on Box2D, run in alternation in one process so
// that machine noise hits both; and the peak memory of a process that runs the engine side.
//
// The world (units: metres, seconds, kilograms; gravity (0, -9.81)): 2,000 static floor tiles, 300
// static platforms, the ball "Player" (dynamic, continuous collision, mass 10), 600 star triggers,
// 200 kinematic enemies that walk between two marker triggers of their own, 300 crates in stacks.
// Friction, restitution and damping are Box2D's defaults on both sides (friction 0.2, none, none):
// the engine's own defaults differ, so the scene file sets them. Frames of 1/60 s, physics steps
// of 0.02 s from an accumulator, 6,000 frames.
#include "rolling_run.h"

#ifndef PLIMO_ROLLING_CHILD_ONLY  // the peak-memory child links neither the front end nor this
#include <benchmark/benchmark.h>
#endif
#include <box2d/box2d.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "behaviours.h"
#include "bench_folder.h"
#include "engine/components.h"
#include "engine/runtime.h"
#include "engine/scene_file.h"
#include "engine/store/sqlite_prefs.h"
#include "platform/engine.h"

namespace plimo::rolling {
namespace {

constexpr int kTiles = 2000;
constexpr int kPlatforms = 300;
constexpr int kStars = 600;
constexpr int kEnemies = 200;
constexpr int kStacks = 60;
constexpr int kStackHeight = 5;
// 6,000 frames of 1/60 s make 100 s of play, which is 5,000 physics steps of 0.02 s.
constexpr int kFrames = 6000;
constexpr int kRounds = 7;
constexpr float kFrame = 1.0f / 60.0f;
constexpr float kRunSpeed = 6.0f;
constexpr float kGroundGravity = 7.0f;
constexpr float kAirGravity = 2.0f;
// Newtons, applied for a single physics step: 5500 * 0.02 / 10 kg adds about 11 m/s upwards,
// before gravity takes its part.
constexpr float kJumpForce = 5500.0f;
constexpr int kJumpEvery = 90;       // frames
constexpr float kEnemyStep = 0.03f;  // metres per frame
constexpr float kBallMass = 10.0f;
constexpr float kBallRadius = 0.5f;

// Where things are, shared by both sides.
float platformX(int i) { return 10.0f + 6.5f * static_cast<float>(i); }
float starX(int i) { return 5.0f + 3.0f * static_cast<float>(i); }
// The ball rests with its centre at 1.0 and touches a star (radius 0.3) within 0.8 m. Even stars
// at 1.2 are met while rolling; odd ones at 3.8 need a jump.
float starY(int i) { return i % 2 ? 3.8f : 1.2f; }
// An enemy's markers stand 2 m to either side. With half widths of 0.4 and 0.1 they touch 1.5 m
// from the start, so a crossing is 3 m, or 100 frames at 0.03 m. Over 6,000 frames that is about
// 60 turns per enemy and 12,000 for all 200.
float enemyX(int i) { return 20.0f + 9.0f * static_cast<float>(i); }
float crateX(int c) { return 100.0f + 25.0f * static_cast<float>(c); }
// The floor's top is at 0.5 and a crate is 0.5 high, so crate 0 has its centre at 0.75 and each
// next one rests exactly on the one below.
float crateY(int k) { return 0.75f + 0.5f * static_cast<float>(k); }

using Clock = std::chrono::steady_clock;
double secondsSince(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

// --- our engine: small behaviours on src/platform only ----------------------------------

class RollingBall : public Behaviour {
public:
    static constexpr const char* kType = "RollingBall";
    // jumpEvery is the divisor of a modulo in onFrame, so a value of 0 must not get through; hence
    // the lower bound of 1.
    static void declare(Declaration<RollingBall>& d) {
        d.field("speed", &RollingBall::speed)
            .field("groundGravity", &RollingBall::groundGravity)
            .field("airGravity", &RollingBall::airGravity)
            .field("jumpForce", &RollingBall::jumpForce)
            .field("jumpEvery", &RollingBall::jumpEvery)
            .atLeast(1);
    }
    float speed = kRunSpeed;
    float groundGravity = kGroundGravity;
    float airGravity = kAirGravity;
    float jumpForce = kJumpForce;
    int jumpEvery = kJumpEvery;

    bool paused = false;  // the enemies ask
    // Set by touching a "Ground" tile and cleared by a jump, not by leaving the floor. Platforms
    // have a tag of their own and do not set it. Bare keeps the same rule in grounded_.
    bool grounded = false;
    long steps = 0;
    long frames = 0;
    int stars = 0;

    void onStart() override { body_ = &object().require<Body>(); }
    // Horizontal speed is set anew in every step, so a crate or friction slows the ball only until
    // the next one; the vertical part is left to the physics. Bare::frame does the same before its
    // Step, and the two must stay alike.
    void onPhysicsStep() override {
        ++steps;
        body_->setVelocity({speed, body_->velocity().y});
        body_->setGravityScale(grounded ? groundGravity : airGravity);
    }
    void onFrame() override {
        // The count goes up whether or not the ball is grounded. A ball in the air at frame 90
        // misses that jump and gets its next chance at frame 180.
        if (++frames % jumpEvery == 0 && grounded) {
            body_->addForce({0.0f, jumpForce});
            grounded = false;
        }
    }
    void onContactBegin(const Contact& c) override {
        const std::string& tag = c.other->tag();
        if (tag == "Ground") {
            grounded = true;
        } else if (tag == "star") {  // the star rule: each star counts once, and goes
            ++stars;
            destroy(*c.other);
        }
    }

private:
    Body* body_ = nullptr;
};

class RollingEnemy : public Behaviour {
public:
    static constexpr const char* kType = "RollingEnemy";
    static void declare(Declaration<RollingEnemy>& d) {
        d.field("step", &RollingEnemy::step)
            .field("left", &RollingEnemy::left)
            .required()
            .field("right", &RollingEnemy::right)
            .required()
            .looksUp("Player", RollingBall::kType);
    }
    float step = kEnemyStep;
    Object* left = nullptr;
    Object* right = nullptr;

    float dir = 1.0f;
    int turns = 0;

    // Each enemy looks up the player for itself on every call, so with 200 enemies the cost of
    // find and require is part of the engine's measured frame time.
    void onFrame() override {
        const RollingBall& ball = find("Player").require<RollingBall>();
        if (ball.paused) return;
        Vec3 p = object().position();
        object().setPosition({p.x + step * dir, p.y, p.z});
    }
    void onContactBegin(const Contact& c) override {
        // Enemies also touch other things, such as the ball; only the two markers named in the
        // scene turn them. Begin events alone count, so an enemy still overlapping its marker
        // after the turn does not flip again.
        if (c.other != left && c.other != right) return;
        dir = -dir;
        ++turns;
    }
};

// Runs at the start of every runEngine call, several times in one process, so the two types
// defined here are registered only if they are not yet known.
void registerTypes() {
    registerEngineComponents();
    registerBehaviours(registry());
    if (!registry().find(RollingBall::kType)) registry().behaviour<RollingBall>();
    if (!registry().find(RollingEnemy::kType)) registry().behaviour<RollingEnemy>();
}

// Box2D's defaults where ours differ: friction 0.2 (ours 0.4), no angular damping (ours 0.05).
constexpr const char* kFriction = R"("friction": 0.2)";
constexpr const char* kNoDamping = R"("angularDamping": 0)";

// Writes the same world that Bare builds in code; a change to a size, position or mass here needs
// the same change there. Every group but the crates ends each entry with a comma, so the crates
// must stay last.
std::string sceneJson() {
    std::ostringstream o;
    o << "{\"objects\": [\n";
    for (int i = 0; i < kTiles; ++i)
        o << "{\"name\": \"Tile " << i << "\", \"tag\": \"Ground\", \"position\": [" << i
          << ", 0], \"components\": [{\"type\": \"boxCollider\", \"size\": [1, 1], " << kFriction << "}]},\n";
    for (int i = 0; i < kPlatforms; ++i)
        o << "{\"name\": \"Platform " << i << "\", \"tag\": \"Platform\", \"position\": [" << platformX(i)
          << ", 3], \"components\": [{\"type\": \"boxCollider\", \"size\": [3, 0.5], " << kFriction << "}]},\n";
    // A second circle, a trigger, tells the ball what it touches: the engine reports trigger contacts.
    o << "{\"name\": \"Player\", \"tag\": \"Player\", \"position\": [2, 1.5], \"components\": ["
      << "{\"type\": \"body\", \"bodyType\": \"dynamic\", \"mass\": " << kBallMass << ", \"continuous\": true, "
      << kNoDamping << "}, "
      << "{\"type\": \"circleCollider\", \"radius\": " << kBallRadius << ", " << kFriction << "}, "
      << "{\"type\": \"circleCollider\", \"radius\": " << kBallRadius << ", \"trigger\": true, \"density\": 0, "
      << kFriction << "}, "
      << "{\"type\": \"RollingBall\"}]},\n";
    for (int i = 0; i < kStars; ++i)
        o << "{\"name\": \"Star " << i << "\", \"tag\": \"star\", \"position\": [" << starX(i) << ", " << starY(i)
          << "], \"components\": [{\"type\": \"circleCollider\", \"radius\": 0.3, \"trigger\": true, " << kFriction
          << "}]},\n";
    // left and right refer to markers by name, and these must match the names the next loop
    // writes, such as "Marker 7 L".
    for (int i = 0; i < kEnemies; ++i)
        o << "{\"name\": \"Enemy " << i << "\", \"tag\": \"Enemy\", \"position\": [" << enemyX(i)
          << ", 0.9], \"components\": [{\"type\": \"body\", \"bodyType\": \"kinematic\", " << kNoDamping << "}, "
          << "{\"type\": \"boxCollider\", \"size\": [0.8, 0.8], " << kFriction << "}, "
          << "{\"type\": \"RollingEnemy\", \"left\": \"Marker " << i << " L\", \"right\": \"Marker " << i
          << " R\"}]},\n";
    for (int i = 0; i < kEnemies; ++i)
        for (int side = -1; side <= 1; side += 2)
            o << "{\"name\": \"Marker " << i << (side < 0 ? " L" : " R") << "\", \"tag\": \"Marker\", \"position\": ["
              << enemyX(i) + 2.0f * static_cast<float>(side)
              << ", 1], \"components\": [{\"type\": \"boxCollider\", \"size\": [0.2, 0.4], \"trigger\": true, "
              << kFriction << "}]},\n";
    // Mass 0.25 equals the Box2D side's density 1 on a 0.5 by 0.5 box. The comma is dropped for
    // the very last crate only (c = 59, k = 4), which keeps the JSON valid.
    for (int c = 0; c < kStacks; ++c)
        for (int k = 0; k < kStackHeight; ++k)
            o << "{\"name\": \"Crate " << c << "." << k << "\", \"tag\": \"Crate\", \"position\": [" << crateX(c)
              << ", " << crateY(k) << "], \"components\": [{\"type\": \"body\", \"bodyType\": \"dynamic\", "
              << "\"mass\": 0.25, " << kNoDamping << "}, {\"type\": \"boxCollider\", \"size\": [0.5, 0.5], "
              << kFriction << "}]}" << (c + 1 < kStacks || k + 1 < kStackHeight ? ",\n" : "\n");
    o << "]}\n";
    return o.str();
}

// Member order matters: folder is made first, as dir and prefs paths are taken from it.
struct SceneFiles {
    bench::BenchFolder folder{"rolling"};
    std::string dir = folder.dir(), manifest;
    SceneFiles() {
        folder.write("rolling.json", sceneJson());
        manifest = folder.writeManifest({{"rolling", "rolling.json"}});
    }
};

// The scene is written at the first call and shared by all later rounds, so producing the JSON is
// not part of any timed section.
SceneFiles& files() {
    static SceneFiles f;
    return f;
}

// Plays the whole run through the engine and returns its times and checks. The setup time covers
// the runtime, the manifest and the start of the scene; registering types and opening the store
// come before the clock starts. Throws if the manifest gives diagnostics or the runtime stopped,
// so a broken run yields no figure.
Run runEngine(const std::string& manifestPath, const std::string& prefsPath) {
    registerTypes();
    auto prefs = SqlitePrefs::open(prefsPath);
    Run run;
    auto t0 = Clock::now();
    Runtime runtime(RuntimeOptions{prefs.get(), nullptr, false, {1280, 720}});
    Diagnostics d;
    runtime.setManifest(loadManifest(manifestPath, d));
    if (!d.empty()) throw std::runtime_error(d.format());
    runtime.setSceneBuilder(fileSceneBuilder());
    runtime.startScene("rolling");
    run.setupSeconds = secondsSince(t0);

    Input none;
    t0 = Clock::now();
    for (int f = 0; f < kFrames; ++f) runtime.frame(kFrame, none);
    run.usPerFrame = secondsSince(t0) * 1e6 / kFrames;
    if (runtime.stopped()) throw std::runtime_error(runtime.stopMessage());

    // The checks are read after the clock has been stopped, so the lookups here do not count
    // towards the frame time.
    Scene& scene = *runtime.scene();
    Object& player = scene.find("Player");
    const RollingBall& ball = player.require<RollingBall>();
    run.checks.steps = ball.steps;
    run.checks.stars = ball.stars;
    run.checks.ballX = player.position().x;
    for (Object* e : scene.findAllWithTag("Enemy")) run.checks.turns += e->require<RollingEnemy>().turns;
    return run;
}

// --- straight on Box2D, with its defaults ----------------------------------------------------

class Bare : private b2ContactListener {
public:
    Bare() {
        world_.SetContactListener(this);
        // Fixtures keep the addresses of elements in tags_, so the vector must never reallocate.
        // One tag per fixture: 2,000 + 300 + 1 + 600 + 600 + 300 = 3,801, where 3 * kEnemies is an
        // enemy and its two markers. Anything added to the world must be added here.
        tags_.reserve(kTiles + kPlatforms + 1 + kStars + 3 * kEnemies + kStacks * kStackHeight);
        for (int i = 0; i < kTiles; ++i) box(b2_staticBody, static_cast<float>(i), 0.0f, 1.0f, 1.0f, {Kind::Tile, i});
        for (int i = 0; i < kPlatforms; ++i) box(b2_staticBody, platformX(i), 3.0f, 3.0f, 0.5f, {Kind::Platform, i});
        {
            b2BodyDef bd;
            bd.type = b2_dynamicBody;
            bd.bullet = true;
            bd.position.Set(2.0f, 1.5f);
            ball_ = world_.CreateBody(&bd);
            b2CircleShape c;
            c.m_radius = kBallRadius;
            fixture(ball_, c, false, {Kind::Ball, 0});
            // The ball's fixture has density 0, so its mass is set by hand. The last value is the
            // inertia of a solid disc, 0.5 * 10 * 0.5 * 0.5 = 1.25.
            b2MassData m{kBallMass, b2Vec2(0.0f, 0.0f), 0.5f * kBallMass * kBallRadius * kBallRadius};
            ball_->SetMassData(&m);
        }
        for (int i = 0; i < kStars; ++i) {
            // b2BodyDef's default type is static, so the stars stay in place without gravity
            // settings.
            b2BodyDef bd;
            bd.position.Set(starX(i), starY(i));
            b2Body* b = world_.CreateBody(&bd);
            b2CircleShape c;
            c.m_radius = 0.3f;
            fixture(b, c, true, {Kind::Star, i});
            stars_.push_back(b);
        }
        for (int i = 0; i < kEnemies; ++i) {
            enemies_.push_back(box(b2_kinematicBody, enemyX(i), 0.9f, 0.8f, 0.8f, {Kind::Enemy, i}));
            // SetTransform gives an enemy no velocity, so Box2D would take it for resting and put
            // it to sleep. With its markers asleep too, their contact would no longer be updated
            // and the enemy would not turn.
            enemies_.back()->SetSleepingAllowed(false);
        }
        dir_.assign(kEnemies, 1.0f);
        // Box2D makes no contact between two non-dynamic bodies: markers are dynamic, without gravity.
        for (int i = 0; i < kEnemies; ++i)
            for (int side = -1; side <= 1; side += 2) {
                b2Body* m = box(b2_dynamicBody, enemyX(i) + 2.0f * static_cast<float>(side), 1.0f, 0.2f, 0.4f,
                                {Kind::Marker, i}, true);
                // Sensors are not held up by the floor; under gravity the markers would fall away
                // from the enemies' path.
                m->SetGravityScale(0.0f);
            }
        for (int c = 0; c < kStacks; ++c)
            for (int k = 0; k < kStackHeight; ++k)
                box(b2_dynamicBody, crateX(c), crateY(k), 0.5f, 0.5f, {Kind::Crate, c}, false, 1.0f);
    }

    // One frame in the order physics steps, jump, enemies. Forces and moves made after the loop
    // therefore take effect in the next step, which may come a frame later.
    void frame() {
        accumulator_ += static_cast<double>(kFrame);
        // Six frames hold five steps: the first leaves 0.0167 and runs none, the next five run one
        // each. At the sixth the rest is 0.02 give or take rounding, and the small tolerance keeps
        // that step from slipping to a later frame.
        while (accumulator_ >= 0.02 - 1e-9) {
            accumulator_ -= 0.02;
            ++checks.steps;
            ball_->SetLinearVelocity(b2Vec2(kRunSpeed, ball_->GetLinearVelocity().y));
            ball_->SetGravityScale(grounded_ ? kGroundGravity : kAirGravity);
            world_.Step(0.02f, 8, 3);
            // Box2D's world is locked during Step, so BeginContact only notes the star's number
            // and the body is destroyed here. The null test makes a number noted twice count once.
            for (int s : starHits_)
                if (stars_[static_cast<size_t>(s)]) {
                    world_.DestroyBody(stars_[static_cast<size_t>(s)]);
                    stars_[static_cast<size_t>(s)] = nullptr;
                    ++checks.stars;
                }
            starHits_.clear();
        }
        if (++frames_ % kJumpEvery == 0 && grounded_) {
            ball_->ApplyForceToCenter(b2Vec2(0.0f, kJumpForce), true);
            grounded_ = false;
        }
        // paused_ is tested once per enemy, as RollingEnemy::onFrame does with the ball's flag.
        for (size_t i = 0; i < enemies_.size(); ++i) {
            if (paused_) continue;
            b2Vec2 p = enemies_[i]->GetPosition();
            enemies_[i]->SetTransform(b2Vec2(p.x + kEnemyStep * dir_[i], p.y), 0.0f);
        }
    }

    float ballX() const { return ball_->GetPosition().x; }
    Checks checks;

private:
    enum class Kind { Tile, Platform, Ball, Star, Enemy, Marker, Crate };
    // What a fixture stands for. index is the place in stars_ for a star and in dir_ for an enemy;
    // both markers of an enemy carry that enemy's number.
    struct Tag {
        Kind kind;
        int index;
    };

    // Stores the tag first, then hands its address to Box2D as user data, which tagOf reads back.
    // CreateFixture clones the shape, so callers may pass a local one.
    b2Fixture* fixture(b2Body* b, const b2Shape& s, bool sensor, Tag tag, float density = 0.0f) {
        tags_.push_back(tag);
        b2FixtureDef fd;  // Box2D's defaults: friction 0.2, no restitution
        fd.shape = &s;
        fd.isSensor = sensor;
        fd.density = density;
        fd.userData.pointer = reinterpret_cast<uintptr_t>(&tags_.back());
        return b->CreateFixture(&fd);
    }

    // w and h are full sizes, as in the scene file; SetAsBox wants half of each.
    b2Body* box(b2BodyType type, float x, float y, float w, float h, Tag tag, bool sensor = false,
                float density = 0.0f) {
        b2BodyDef bd;
        bd.type = type;
        bd.position.Set(x, y);
        b2Body* b = world_.CreateBody(&bd);
        b2PolygonShape s;
        s.SetAsBox(w / 2, h / 2);
        fixture(b, s, sensor, tag, density);
        return b;
    }

    static const Tag& tagOf(b2Fixture* f) { return *reinterpret_cast<const Tag*>(f->GetUserData().pointer); }

    // Called from inside world_.Step, so it may change flags and lists but not the world. Either
    // fixture can be the ball or the enemy, hence the rule is tried both ways round.
    void BeginContact(b2Contact* contact) override {
        const Tag& a = tagOf(contact->GetFixtureA());
        const Tag& b = tagOf(contact->GetFixtureB());
        auto rule = [this](const Tag& self, const Tag& other) {
            if (self.kind == Kind::Ball && other.kind == Kind::Tile) grounded_ = true;
            if (self.kind == Kind::Ball && other.kind == Kind::Star) starHits_.push_back(other.index);
            if (self.kind == Kind::Enemy && other.kind == Kind::Marker && other.index == self.index) {
                dir_[static_cast<size_t>(self.index)] = -dir_[static_cast<size_t>(self.index)];
                ++checks.turns;
            }
        };
        rule(a, b);
        rule(b, a);
    }

    b2World world_{b2Vec2(0.0f, -9.81f)};
    std::vector<Tag> tags_;
    b2Body* ball_ = nullptr;
    // Indexed by star number. A collected star leaves a null instead of being erased, so the
    // numbers in the tags stay right.
    std::vector<b2Body*> stars_;
    std::vector<b2Body*> enemies_;
    std::vector<float> dir_;
    std::vector<int> starHits_;
    double accumulator_ = 0.0;
    long frames_ = 0;
    bool grounded_ = false;
    bool paused_ = false;
};

// The counterpart of runEngine. Its setup time is just the constructor building the world in code,
// while the engine's also includes reading files, so the two setup figures do not cover the same
// work.
[[maybe_unused]] Run runBox2D() {
    Run run;
    auto t0 = Clock::now();
    auto bare = std::make_unique<Bare>();
    run.setupSeconds = secondsSince(t0);
    t0 = Clock::now();
    for (int f = 0; f < kFrames; ++f) bare->frame();
    run.usPerFrame = secondsSince(t0) * 1e6 / kFrames;
    run.checks = bare->checks;
    run.checks.ballX = bare->ballX();
    return run;
}

// --- the figures ------------------------------------------------------------------------------

Figures& mutableFigures() {
    static Figures f;
    return f;
}

#ifndef PLIMO_ROLLING_CHILD_ONLY
// Takes a copy, as it sorts. v must not be empty. With seven rounds it returns the fourth
// smallest; an even count gives the mean of the middle two.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    size_t n = v.size();
    return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

// The workload's ballpark, with room: trajectories are chaotic, so each side only lands near the
// figures (stars ~75-78, turns ~11,400-12,000, ball x ~455-483); a side that stopped doing part of
// the work (enemies that never turn, a ball that never jumps) lands far off.
bool didTheWork(const Checks& c) {
    // 4999 is allowed because rounding in the accumulator can leave the last step just undone. A
    // ball that nothing slowed would end near 2 + 6 * 100 = 602, so the upper bound on x also
    // catches a world without obstacles.
    return (c.steps == 5000 || c.steps == 4999) && c.stars >= 60 && c.stars <= 95 && c.turns >= 11000 &&
           c.turns <= 12500 && c.ballX >= 400.0f && c.ballX <= 540.0f;
}

void BM_RollingRun(benchmark::State& state) {
    Figures& f = mutableFigures();
    std::string prefs = files().dir + "/prefs.sqlite";
    for (auto _ : state) {
        // Clears everything, peakRssMiB included, so the memory benchmark has to come after this
        // one.
        f = Figures{};
        for (int r = 0; r < kRounds; ++r) {
            // Alternating which side goes first, too.
            if (r % 2 == 0) {
                f.engine.push_back(runEngine(files().manifest, prefs));
                f.box2d.push_back(runBox2D());
            } else {
                f.box2d.push_back(runBox2D());
                f.engine.push_back(runEngine(files().manifest, prefs));
            }
            // Checked after every round, so a bad one ends the benchmark at once. The early return
            // leaves ran false, and main then prints none of these figures.
            if (!didTheWork(f.engine.back().checks) || !didTheWork(f.box2d.back().checks) ||
                f.engine.back().checks.steps != f.box2d.back().checks.steps) {
                state.SkipWithError(("a side strayed from the workload: engine " + describe(f.engine.back().checks) +
                                     ", Box2D " + describe(f.box2d.back().checks))
                                        .c_str());
                return;
            }
        }
    }
    auto pick = [](const std::vector<Run>& runs, double Run::*field) {
        std::vector<double> v;
        for (const Run& r : runs) v.push_back(r.*field);
        return median(v);
    };
    f.engineUs = pick(f.engine, &Run::usPerFrame);
    f.box2dUs = pick(f.box2d, &Run::usPerFrame);
    f.engineSetup = pick(f.engine, &Run::setupSeconds);
    f.box2dSetup = pick(f.box2d, &Run::setupSeconds);
    // The ratio of the two medians, not the median of the rounds' ratios.
    f.ratio = f.engineUs / f.box2dUs;
    f.ran = true;
    state.counters["engine_us"] = f.engineUs;
    state.counters["box2d_us"] = f.box2dUs;
    state.counters["ratio"] = f.ratio;
}

// Makes one shell word of s. A single quote cannot stand inside single quotes, so each closes the
// word, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
std::string shellQuoted(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// Measures in a child process, because the peak of this one would include Box2D's side and the
// other benchmarks. The child runs rssChild and prints its figure, which is picked out of its
// output here.
void BM_RollingPeakRss(benchmark::State& state) {
    const std::string exe = PLIMO_ROLLING_RSS_CHILD;
    double kib = -1;
    for (auto _ : state) {
        std::string cmd = shellQuoted(exe) + " " + shellQuoted(files().manifest);
        FILE* p = popen(cmd.c_str(), "r");
        if (!p) break;
        char line[256];
        // The child's summary line does not match the pattern and is passed over; kib stays -1 if
        // no line matches.
        while (std::fgets(line, sizeof line, p))
            if (std::sscanf(line, "VmHWM: %lf kB", &kib) == 1) break;
        pclose(p);
    }
    if (kib < 0) {
        state.SkipWithError("the measured process reported no peak memory");
        return;
    }
    mutableFigures().peakRssMiB = kib / 1024.0;
    state.counters["peak_rss_mib"] = kib / 1024.0;
}

#endif  // PLIMO_ROLLING_CHILD_ONLY

}  // namespace

const Figures& figures() { return mutableFigures(); }

std::string describe(const Checks& c) {
    char buf[128];
    std::snprintf(buf, sizeof buf, "steps %ld, stars %d, turns %d, ball x %.1f", c.steps, c.stars, c.turns,
                  static_cast<double>(c.ballX));
    return buf;
}

// Body of the measured process. Given a manifest it does not call files(), so building the scene
// text adds nothing to its peak memory; with an empty path it writes a scene of its own.
int rssChild(const std::string& manifestPath) {
    std::string manifest = manifestPath.empty() ? files().manifest : manifestPath;
    // Next to the manifest but under another name than the store BM_RollingRun uses.
    std::string prefs = std::filesystem::path(manifest).parent_path().string() + "/prefs-child.sqlite";
    Run run = runEngine(manifest, prefs);
    std::printf("%s, %.1f us per frame\n", describe(run.checks).c_str(), run.usPerFrame);
    std::ifstream status("/proc/self/status");
    std::string line;
    // VmHWM is Linux's high-water mark of resident memory, read after the run so that it covers
    // all of it. The line is passed on unchanged, in the form BM_RollingPeakRss scans for.
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) std::printf("%s\n", line.c_str());
    return 0;
}

}  // namespace plimo::rolling

#ifndef PLIMO_ROLLING_CHILD_ONLY
// Registration order is the order of running, and the memory figure must come second to survive
// the reset in BM_RollingRun. One iteration is already seven rounds of both sides, 84,000 frames.
BENCHMARK(plimo::rolling::BM_RollingRun)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(plimo::rolling::BM_RollingPeakRss)->Unit(benchmark::kMillisecond)->Iterations(1);
#endif
