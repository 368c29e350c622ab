// The cost of a frame of a large level on our engine, against the same workload written
// straight on Box2D; and the cost of loading that level from its scene file.
//
// The level: one dynamic ball driven right every physics step, with gravity-scale changes and
// an occasional jump force; 2,000 static floor tiles; 300 platforms; 600 star triggers destroyed
// when the ball touches them; 200 patrolling enemies moved every frame that look up "Player" by
// name every frame and turn at marker triggers; 300 dynamic crates.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <algorithm>
#include <sstream>
#include <unistd.h>
#include <vector>

#include "behaviours.h"
#include "bench_folder.h"
#include "engine/components.h"
#include "engine/runtime.h"
#include "engine/scene_file.h"
#include "engine/store/sqlite_prefs.h"
#include "platform/engine.h"

namespace plimo {
namespace {

constexpr int kTiles = 2000;
constexpr int kPlatforms = 300;
constexpr int kStars = 600;
constexpr int kEnemies = 200;
constexpr int kCrates = 300;
constexpr float kRunSpeed = 5.0f;
constexpr float kEnemyStep = 0.02f;  // world units per frame
constexpr float kFrame = 1.0f / 60.0f;
// The floor's 1 wide tiles end at x 1999.5, so the ball turns back at 1980 while there is still
// ground under it.
constexpr float kLevelEnd = kTiles - 20.0f;

// Where things are, shared by both versions so that they simulate the same level.
float platformX(int i) { return 10.0f + static_cast<float>(i) * 6.5f; }
// Three heights in turn: 2.5, 3.7 and 4.9 for i = 0, 1 and 2.
float platformY(int i) { return 2.5f + static_cast<float>(i % 3) * 1.2f; }
float starX(int i) { return 4.0f + static_cast<float>(i) * 3.2f; }
// A ball rolling on the floor has its centre at 0.5 and reaches a star of radius 0.3 at height
// 1.0. Every fourth star sits at 2.5, out of reach unless the ball jumps.
float starY(int i) { return 1.0f + (i % 4 == 0 ? 1.5f : 0.0f); }
float enemyX(int i) { return 12.0f + static_cast<float>(i) * 9.7f; }
float crateX(int i) { return platformX(i); }
// Platforms are 0.4 thick and crates 0.8 high, so a crate starts 0.15 above its platform's top
// (0.75 - 0.2 - 0.4) and drops onto it, which is why both frame benchmarks run some frames before
// timing.
float crateY(int i) { return platformY(i) + 0.75f; }

// --- our engine ------------------------------------------------------------------------

class BenchBall : public Behaviour {
public:
    static constexpr const char* kType = "BenchBall";
    static void declare(Declaration<BenchBall>&) {}
    // Set in onStart and used unchecked on every physics step, so the ball's object must have a
    // body component.
    Body* body = nullptr;
    long steps = 0;
    int collected = 0;
    void onStart() override { body = &object().require<Body>(); }
    // Bare::frame repeats this sequence for its ball, so a change here needs the same change
    // there. The gravity scale alternates in blocks of 50 steps: 1 for steps 1 to 49, 2 for 50 to
    // 99, then 1 again. Past kLevelEnd the ball goes back to its start position, and stars taken
    // on the way stay gone.
    void onPhysicsStep() override {
        ++steps;
        Vec2 v = body->velocity();
        body->setVelocity({kRunSpeed, v.y});
        body->setGravityScale((steps / 50) % 2 ? 2.0f : 1.0f);
        if (steps % 60 == 0) body->addForce({0.0f, 300.0f});
        if (object().position().x > kLevelEnd) object().setPosition({2.0f, 1.0f, 0.0f});
    }
    void onContactBegin(const Contact& c) override {
        if (c.other->tag() == "star") {
            ++collected;
            destroy(*c.other);
        }
    }
};

class BenchEnemy : public Behaviour {
public:
    static constexpr const char* kType = "BenchEnemy";
    static void declare(Declaration<BenchEnemy>& d) { d.looksUp("Player"); }
    float dir = 1.0f;
    float seen = 0.0f;
    // The name lookup is part of the measured workload and is repeated each frame on purpose;
    // keeping the result in a field would remove the cost this class is there to show.
    void onFrame() override {
        Object& player = find("Player");
        seen += player.position().x;  // the lookup's result is used, as a chaser would
        Vec3 p = object().position();
        object().setPosition({p.x + dir * kEnemyStep, p.y, p.z});
    }
    // The direction changes when a marker is first touched. With half widths of 0.4 and 0.1, an
    // enemy meets a marker 2 away after moving 1.5, so the first turn comes after about 75 frames
    // and later ones about 150 frames apart.
    void onContactBegin(const Contact& c) override {
        const std::string& t = c.other->tag();
        if (t == "Left") dir = 1.0f;
        else if (t == "Right") dir = -1.0f;
    }
};

// Runs once for each benchmark call, and the library calls a benchmark function several times, so
// the two bench types are added only when the registry lacks them. They must be registered before
// a scene naming them is built.
void registerBench() {
    registerEngineComponents();
    registerBehaviours(registry());
    if (!registry().find(BenchBall::kType)) registry().behaviour<BenchBall>();
    if (!registry().find(BenchEnemy::kType)) registry().behaviour<BenchEnemy>();
}

// Builds the scene from the same position functions that Bare uses; sizes and masses are written
// out in both places and have to be kept equal by hand. Every object but the last crate ends with
// a comma, so the crates must stay last and kCrates must be at least 1 for the JSON to parse.
std::string generateLevelJson() {
    std::ostringstream o;
    o << "{\"objects\": [\n";
    // The newline is a separate ordinary literal because a raw string would keep the backslash and
    // the n as two characters.
    o << R"({"name": "Main Camera", "position": [0, 2, -10], "components": [{"type": "camera", "size": 5}]},)" "\n";
    o << R"({"name": "Player", "tag": "Player", "position": [2, 1, 0], "components": [)"
      << R"({"type": "body", "bodyType": "dynamic", "mass": 1}, {"type": "circleCollider", "radius": 0.5},)"
      << R"({"type": "BenchBall"}]},)" "\n";
    for (int i = 0; i < kTiles; ++i)
        o << "{\"name\": \"Tile " << i << "\", \"tag\": \"Ground\", \"position\": [" << i
          << ", -0.5], \"components\": [{\"type\": \"boxCollider\", \"size\": [1, 1]}]},\n";
    for (int i = 0; i < kPlatforms; ++i)
        o << "{\"name\": \"Platform " << i << "\", \"tag\": \"Ground\", \"position\": [" << platformX(i) << ", "
          << platformY(i) << "], \"components\": [{\"type\": \"boxCollider\", \"size\": [3, 0.4]}]},\n";
    for (int i = 0; i < kStars; ++i)
        o << "{\"name\": \"Star " << i << "\", \"tag\": \"star\", \"position\": [" << starX(i) << ", " << starY(i)
          << "], \"components\": [{\"type\": \"circleCollider\", \"radius\": 0.3, \"trigger\": true}]},\n";
    for (int i = 0; i < kEnemies; ++i) {
        float x = enemyX(i);
        o << "{\"name\": \"Left " << i << "\", \"tag\": \"Left\", \"position\": [" << x - 2.0f
          << ", 0.5], \"components\": [{\"type\": \"boxCollider\", \"size\": [0.2, 1], \"trigger\": true}]},\n";
        o << "{\"name\": \"Right " << i << "\", \"tag\": \"Right\", \"position\": [" << x + 2.0f
          << ", 0.5], \"components\": [{\"type\": \"boxCollider\", \"size\": [0.2, 1], \"trigger\": true}]},\n";
        o << "{\"name\": \"Enemy " << i << "\", \"tag\": \"bird\", \"position\": [" << x
          << ", 0.5], \"components\": [{\"type\": \"boxCollider\", \"size\": [0.8, 0.8], \"trigger\": true}, "
             "{\"type\": \"BenchEnemy\"}]},\n";
    }
    for (int i = 0; i < kCrates; ++i)
        o << "{\"name\": \"Crate " << i << "\", \"position\": [" << crateX(i) << ", " << crateY(i)
          << "], \"components\": [{\"type\": \"body\", \"bodyType\": \"dynamic\", \"mass\": 2}, "
             "{\"type\": \"boxCollider\", \"size\": [0.8, 0.8]}]}"
          << (i + 1 < kCrates ? ",\n" : "\n");
    o << "]}\n";
    return o.str();
}

struct LevelFiles {
    // Declared first because members are initialised in order of declaration, and `dir` and
    // `prefs` already ask the folder for paths.
    bench::BenchFolder folder{"bench"};
    std::string dir = folder.dir(), manifest, prefs = folder.file("prefs.sqlite");
    LevelFiles() {
        folder.write("level.json", generateLevelJson());
        manifest = folder.writeManifest({{"level", "level.json"}});
    }
};

// Made on first use and shared by the engine benchmarks, so the level is generated once, outside
// the timed loops. The folder is removed when the program exits.
LevelFiles& files() {
    static LevelFiles f;
    return f;
}

struct EngineLevel {
    // Declared before the runtime, so destroyed after it: the runtime is given a plain pointer to
    // these prefs.
    std::unique_ptr<SqlitePrefs> prefs;
    std::unique_ptr<Runtime> runtime;
    EngineLevel() {
        registerBench();
        prefs = SqlitePrefs::open(files().prefs);
        runtime = std::make_unique<Runtime>(RuntimeOptions{prefs.get(), nullptr, false, {1280, 720}});
        Diagnostics d;
        runtime->setManifest(loadManifest(files().manifest, d));
        runtime->setSceneBuilder(fileSceneBuilder());
        if (!d.empty()) throw std::runtime_error(d.format());
        runtime->startScene("level");
    }
};

void BM_EngineLevelFrame(benchmark::State& state) {
    EngineLevel level;
    Input none;
    level.runtime->frames(30);  // let the crates settle as the bare version does
    for (auto _ : state) level.runtime->frame(kFrame, none);
    if (level.runtime->stopped()) state.SkipWithError(level.runtime->stopMessage().c_str());
    state.counters["stars"] = level.runtime->scene()->find("Player").require<BenchBall>().collected;
}

// Runtime, prefs and manifest are set up once before the loop, so an iteration times startScene
// alone.
void BM_LevelLoad(benchmark::State& state) {
    registerBench();
    auto prefs = SqlitePrefs::open(files().prefs);
    Runtime runtime(RuntimeOptions{prefs.get(), nullptr, false, {1280, 720}});
    Diagnostics d;
    runtime.setManifest(loadManifest(files().manifest, d));
    runtime.setSceneBuilder(fileSceneBuilder());
    for (auto _ : state) runtime.startScene("level");
}

// --- the same on bare Box2D ---------------------------------------------------------------

struct Bare {
    enum class Kind { Other, Star, Left, Right, Enemy, Ball };
    struct Tag { Kind kind; int index; };

    class Listener : public b2ContactListener {
    public:
        Bare* bare = nullptr;
        // Box2D calls this from inside world.Step, when the world is locked and bodies cannot be
        // destroyed, so star bodies are queued for frame() to remove. The two fixtures come in
        // either order, hence both cases. Crates carry no tag and give a null pointer here, which
        // the first test filters out.
        void BeginContact(b2Contact* c) override {
            Tag* a = tag(c->GetFixtureA());
            Tag* b = tag(c->GetFixtureB());
            if (a && b && ((a->kind == Kind::Ball && b->kind == Kind::Star) || (b->kind == Kind::Ball && a->kind == Kind::Star)))
                bare->starHits.push_back(a->kind == Kind::Star ? c->GetFixtureA()->GetBody() : c->GetFixtureB()->GetBody());
        }
        static Tag* tag(b2Fixture* f) { return reinterpret_cast<Tag*>(f->GetUserData().pointer); }
    };

    b2World world{b2Vec2(0.0f, -9.81f)};
    Listener listener;
    // Fixtures hold the raw addresses of these tags. Each tag is allocated on its own so that its
    // address stays the same when the vector grows.
    std::vector<std::unique_ptr<Tag>> tags;
    b2Body* ball = nullptr;
    std::vector<b2Body*> enemies;
    std::vector<float> dir;
    // For each enemy, the sensors it overlapped at the previous physics step; a marker absent from
    // this list counts as newly touched.
    std::vector<std::vector<b2Fixture*>> enemyOverlaps;
    std::vector<b2Body*> starHits;
    double accumulator = 0.0;
    long steps = 0;
    int collected = 0;
    float seen = 0.0f;

    // The body keeps Box2D's default static type, for enemies too, which frame() moves by
    // SetTransform. SetAsBox takes half extents, hence the halving.
    b2Body* staticBox(float x, float y, float w, float h, bool sensor, Kind kind, int index) {
        b2BodyDef bd;
        bd.position.Set(x, y);
        b2Body* b = world.CreateBody(&bd);
        b2PolygonShape s;
        s.SetAsBox(w / 2, h / 2);
        b2FixtureDef fd;
        fd.shape = &s;
        fd.isSensor = sensor;
        tags.push_back(std::make_unique<Tag>(Tag{kind, index}));
        fd.userData.pointer = reinterpret_cast<uintptr_t>(tags.back().get());
        b->CreateFixture(&fd);
        return b;
    }

    Bare() {
        listener.bare = this;
        world.SetContactListener(&listener);
        for (int i = 0; i < kTiles; ++i) staticBox(static_cast<float>(i), -0.5f, 1, 1, false, Kind::Other, i);
        for (int i = 0; i < kPlatforms; ++i) staticBox(platformX(i), platformY(i), 3, 0.4f, false, Kind::Other, i);
        for (int i = 0; i < kStars; ++i) {
            b2BodyDef bd;
            bd.position.Set(starX(i), starY(i));
            b2Body* b = world.CreateBody(&bd);
            b2CircleShape c;
            c.m_radius = 0.3f;
            b2FixtureDef fd;
            fd.shape = &c;
            fd.isSensor = true;
            tags.push_back(std::make_unique<Tag>(Tag{Kind::Star, i}));
            fd.userData.pointer = reinterpret_cast<uintptr_t>(tags.back().get());
            b->CreateFixture(&fd);
        }
        for (int i = 0; i < kEnemies; ++i) {
            float x = enemyX(i);
            staticBox(x - 2.0f, 0.5f, 0.2f, 1, true, Kind::Left, i);
            staticBox(x + 2.0f, 0.5f, 0.2f, 1, true, Kind::Right, i);
            enemies.push_back(staticBox(x, 0.5f, 0.8f, 0.8f, true, Kind::Enemy, i));
            dir.push_back(1.0f);
        }
        enemyOverlaps.resize(kEnemies);
        for (int i = 0; i < kCrates; ++i) {
            b2BodyDef bd;
            bd.type = b2_dynamicBody;
            bd.position.Set(crateX(i), crateY(i));
            b2Body* b = world.CreateBody(&bd);
            b2PolygonShape s;
            s.SetAsBox(0.4f, 0.4f);
            b->CreateFixture(&s, 1.0f);
            // Density 1 gives the 0.8 by 0.8 box a mass of 0.64. Reading the mass data first keeps
            // its centre and rotational inertia, and only the mass becomes 2, as in the scene
            // file.
            b2MassData m;
            b->GetMassData(&m);
            m.mass = 2.0f;
            b->SetMassData(&m);
        }
        b2BodyDef bd;
        bd.type = b2_dynamicBody;
        bd.position.Set(2, 1);
        ball = world.CreateBody(&bd);
        b2CircleShape c;
        c.m_radius = 0.5f;
        b2FixtureDef fd;
        fd.shape = &c;
        fd.density = 1.0f;
        tags.push_back(std::make_unique<Tag>(Tag{Kind::Ball, 0}));
        fd.userData.pointer = reinterpret_cast<uintptr_t>(tags.back().get());
        ball->CreateFixture(&fd);
        b2MassData m;
        ball->GetMassData(&m);
        m.mass = 1.0f;
        ball->SetMassData(&m);
    }

    // Static sensors never touch each other in Box2D, so enemies find their markers by query,
    // as our engine does for script-moved colliders.
    struct Query : b2QueryCallback {
        b2Fixture* self;
        std::vector<b2Fixture*> found;
        // The world query matches enlarged bounding boxes, so the shapes themselves are tested
        // here. Non-sensors such as floor, ball and crates are skipped; stars can be found but
        // turn nobody. Returning true keeps the query going.
        bool ReportFixture(b2Fixture* f) override {
            if (f != self && f->IsSensor() &&
                b2TestOverlap(f->GetShape(), 0, self->GetShape(), 0, f->GetBody()->GetTransform(), self->GetBody()->GetTransform()))
                found.push_back(f);
            return true;
        }
    };

    Query query;

    // Physics runs in fixed steps of 0.02 s against frames of 1/60 s. From an empty accumulator,
    // the first frame makes no step and the next five make one each, so six frames give five
    // steps. The 1e-9 lets a step through when rounding leaves the sum just under 0.02.
    void frame() {
        accumulator += static_cast<double>(kFrame);
        while (accumulator >= 0.02 - 1e-9) {
            accumulator -= 0.02;
            ++steps;
            b2Vec2 v = ball->GetLinearVelocity();
            ball->SetLinearVelocity(b2Vec2(kRunSpeed, v.y));
            ball->SetGravityScale((steps / 50) % 2 ? 2.0f : 1.0f);
            // The force acts for a single step: 300 * 0.02 s on a mass of 1 adds 6 units per
            // second upwards.
            if (steps % 60 == 0) ball->ApplyForceToCenter(b2Vec2(0, 300), true);
            if (ball->GetPosition().x > kLevelEnd) ball->SetTransform(b2Vec2(2, 1), 0);
            world.Step(0.02f, 8, 3);
            // Runs after Step, once the world is unlocked. A star may be queued more than once, so
            // all its entries are set to null after it is destroyed; `star` is a copy, so the
            // comparison still works when its own entry is cleared.
            for (b2Body* star : starHits) {
                if (!star) continue;
                ++collected;
                world.DestroyBody(star);
                for (auto& s : starHits)
                    if (s == star) s = nullptr;
            }
            starHits.clear();
            for (size_t i = 0; i < enemies.size(); ++i) {
                b2Fixture* f = enemies[i]->GetFixtureList();
                query.self = f;
                query.found.clear();
                world.QueryAABB(&query, f->GetAABB(0));
                // The old list can still hold fixtures of stars destroyed in this step, so its
                // entries may be compared by address but not dereferenced.
                auto& before = enemyOverlaps[i];
                for (b2Fixture* m : query.found)
                    if (std::find(before.begin(), before.end(), m) == before.end()) {
                        Kind k = Listener::tag(m)->kind;
                        if (k == Kind::Left) dir[i] = 1.0f;
                        else if (k == Kind::Right) dir[i] = -1.0f;
                    }
                // Makes this step's overlaps the next step's `before`, and hands the old storage
                // to the query, which clears it before reuse.
                before.swap(query.found);
            }
        }
        // Outside the step loop, so enemies move once a frame even when no physics step ran, as
        // BenchEnemy does in onFrame.
        for (size_t i = 0; i < enemies.size(); ++i) {
            seen += ball->GetPosition().x;
            b2Vec2 p = enemies[i]->GetPosition();
            enemies[i]->SetTransform(b2Vec2(p.x + dir[i] * kEnemyStep, p.y), 0.0f);
        }
    }
};

void BM_Box2DLevelFrame(benchmark::State& state) {
    Bare bare;
    // Thirty frames are 25 physics steps, half a second; the crates' 0.15 fall takes under 0.2 s.
    for (int i = 0; i < 30; ++i) bare.frame();
    for (auto _ : state) bare.frame();
    // `seen` has no other reader, so without this the compiler could drop the sums that stand in
    // for the enemies' lookups.
    benchmark::DoNotOptimize(bare.seen);
    state.counters["stars"] = bare.collected;
}

}  // namespace
}  // namespace plimo

// The two frame benchmarks share unit, minimum time and repetitions so that their figures can be
// set side by side; change them together.
BENCHMARK(plimo::BM_EngineLevelFrame)->Unit(benchmark::kMicrosecond)->MinTime(2.0)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(plimo::BM_Box2DLevelFrame)->Unit(benchmark::kMicrosecond)->MinTime(2.0)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(plimo::BM_LevelLoad)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
