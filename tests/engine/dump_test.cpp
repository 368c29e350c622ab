/*
 * Runs small scenes in the test harness, turns their state into JSON text with dumpState, parses
 * that text again and compares it with what the scene was set up to do. A shared scene with a
 * falling ball, a probe component and a few special objects serves the tests on repeatability,
 * object fields and stored preferences; the others build their own. Two helpers find an object by
 * its path and a component by its type in the parsed dump. They return pointers into it, so the
 * parsed document has to outlive them. Scenes are built in a callback, adjusted, stepped a fixed
 * number of frames and then dumped while the harness is still alive.
 */
#include "engine/dump.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/components.h"
#include "platform/engine.h"
#include "platform/physics.h"
#include "support/harness.h"

namespace plimo {
namespace {

using nlohmann::json;
using test::addComponent;

// A behaviour with a field of every common kind, so the dump has something to show.
class DumpProbe : public Behaviour {
public:
    static constexpr const char* kType = "dumpProbe";
    static void declare(Declaration<DumpProbe>& d) {
        d.field("count", &DumpProbe::count)
            .field("speed", &DumpProbe::speed)
            .field("label", &DumpProbe::label)
            .field("armed", &DumpProbe::armed)
            .field("offset", &DumpProbe::offset)
            .field("tint", &DumpProbe::tint)
            .field("target", &DumpProbe::target)
            .field("others", &DumpProbe::others);
    }
    // Makes the dumped count depend on the frames run: a dump that read the declared default
    // instead of the live component would show 3.
    void onFrame() override { ++count; }

    int count = 3;
    // 0.1 has no exact binary form, and 0.1f widened to double is about 0.1000000015, so this
    // value shows whether the dump writes floats as floats.
    float speed = 0.1f;
    std::string label = "probe";
    bool armed = true;
    // Both parts are exact in binary, as are those of tint, so the tests can compare the dumped
    // arrays for equality without a tolerance.
    Vec2 offset{1.5f, -2.0f};
    Color tint{1, 0.5f, 0.25f, 1};
    Object* target = nullptr;
    std::vector<Object*> others;
};

// A ball falling onto the ground for two seconds, a probe pointing at objects, an inactive and an
// unnamed object, and one object destroyed on the way. Returns the dump at the end.
std::string runSmallScene() {
    // The scene is run several times in one test process, so this line is reached again after the
    // type is already registered.
    test::registerOnce<DumpProbe>();
    test::Harness h;
    h.prefs->setInt("Stars", 7);
    h.prefs->setFloat("Music", 0.1f);
    h.prefs->setText("Character", "Tomato");

    Runtime& rt = h.runtime;
    rt.startScene("DumpScene", [](SceneRuntime& s) {
        Object& ground = s.newObject("Ground", nullptr);
        addComponent(s, ground, BoxCollider::kType);
        Object& ball = s.newObject("Ball", nullptr);
        ball.setPosition({0, 5, 0});
        addComponent(s, ball, Body::kType);
        addComponent(s, ball, CircleCollider::kType);
        addComponent(s, ball, Sprite::kType);
        // The offset is local to the ball, so the expected world height of the eye is the ball's
        // height plus 0.1, and its path becomes "Ball/Eye".
        s.newObject("Eye", &ball).setLocalPosition({0.2f, 0.1f, 0});
        s.newObject("Hidden", nullptr).setActive(false);
        s.newObject("", nullptr);
        s.newObject("Doomed", nullptr);
        Object& probe = s.newObject("Probe", nullptr);
        auto& p = static_cast<DumpProbe&>(addComponent(s, probe, DumpProbe::kType));
        p.target = &ground;
        // The pointer to the doomed object is taken while it still exists; the probe keeps it
        // after the destruction below, which gives the dump a dead reference to write.
        p.others = {&ball, s.tryFind("Doomed")};
    });
    SceneRuntime& scene = *rt.scene();
    Object& ground = scene.find("Ground");
    // With the ground centred at y = 0, a height of 1 puts its upper face at 0.5, and the ball's
    // centre should settle near 1. The width of 20 leaves plenty of room beside it.
    ground.get<BoxCollider>()->setSize({20, 1});
    scene.find("Ball").get<Body>()->setBodyType(BodyType::Dynamic);

    // The run is split 30 + 90 so that the destruction falls in the middle. The tests rely on the
    // total: 120 frames of 1/60 s are 2 seconds.
    rt.frames(30);
    scene.destroy(scene.find("Doomed"));
    rt.frames(90);
    EXPECT_FALSE(rt.stopped()) << rt.stopMessage();
    // The text is returned by value, so it stays usable after the harness and its scene are gone
    // at the end of this function.
    return dumpState(*rt.scene(), *h.prefs);
}

// Searches the dumped objects in order and returns a pointer into the given document, or null if
// no path matches. Callers assert on the result before they dereference it. A missing "objects" or
// "path" key throws from at() and fails the test.
const json* objectAt(const json& dump, const std::string& path) {
    for (const json& o : dump.at("objects"))
        if (o.at("path") == path) return &o;
    return nullptr;
}

// Returns the first component with this type, or null. A second component of the same type on one
// object would go unnoticed here.
const json* componentOf(const json& object, const std::string& type) {
    for (const json& c : object.at("components"))
        if (c.at("type") == type) return &c;
    return nullptr;
}

// Compares raw text rather than parsed JSON, so a change in key order or number formatting between
// runs fails too, not just a change in the simulated values.
TEST(Dump, TwoIdenticalRunsGiveTheSameText) {
    std::string first = runSmallScene();
    std::string second = runSmallScene();
    EXPECT_EQ(first, second);
}

TEST(Dump, HoldsNamedObjectsWithTheirStateAndFields) {
    json dump = json::parse(runSmallScene());
    EXPECT_EQ(dump.at("scene"), "DumpScene");
    EXPECT_EQ(dump.at("frame"), 120);
    EXPECT_NEAR(dump.at("time").get<double>(), 2.0, 1e-3);

    std::vector<std::string> paths;
    for (const json& o : dump.at("objects")) paths.push_back(o.at("path"));
    // Scene order; the unnamed object and the destroyed one are left out, the inactive one is not.
    EXPECT_EQ(paths, (std::vector<std::string>{"Ground", "Ball", "Ball/Eye", "Hidden", "Probe"}));

    const json* hidden = objectAt(dump, "Hidden");
    ASSERT_TRUE(hidden);
    EXPECT_EQ(hidden->at("active"), false);
    EXPECT_EQ(hidden->at("activeSelf"), false);
    EXPECT_EQ(hidden->at("tag"), "Untagged");

    // The ball fell and came to rest on the ground: the dump reads the simulated state.
    const json* ball = objectAt(dump, "Ball");
    ASSERT_TRUE(ball);
    float y = ball->at("position").at(1);
    EXPECT_LT(y, 1.2f);
    EXPECT_GT(y, 0.8f);
    EXPECT_EQ(ball->at("rotation").size(), 3u);
    const json* eye = objectAt(dump, "Ball/Eye");
    ASSERT_TRUE(eye);
    // The eye hangs 0.2 to the side of the ball, so a slight roll moves it up or down a little;
    // the tolerance of 0.05 leaves room for that.
    EXPECT_NEAR(eye->at("position").at(1).get<double>(), static_cast<double>(y) + 0.1, 0.05);
    ASSERT_TRUE(componentOf(*ball, "body"));
    ASSERT_TRUE(componentOf(*ball, "circleCollider"));
    const json* sprite = componentOf(*ball, "sprite");
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->at("enabled"), true);
    // The scene never touches the sprite's fields, so these are its defaults. The shape is written
    // as a word and the size as an array of numbers.
    EXPECT_EQ(sprite->at("fields").at("shape"), "box");
    EXPECT_EQ(sprite->at("fields").at("size"), json::array({1.0, 1.0}));

    const json* probe = objectAt(dump, "Probe");
    ASSERT_TRUE(probe);
    const json* pc = componentOf(*probe, "dumpProbe");
    ASSERT_TRUE(pc);
    const json& f = pc->at("fields");
    // The JSON library treats 123 and 123.0 as equal, so the equality check below would not notice
    // an integer written as a float.
    EXPECT_TRUE(f.at("count").is_number_integer());
    EXPECT_EQ(f.at("count"), 3 + 120);
    // Floats come out in their shortest exact form, not as widened doubles.
    EXPECT_EQ(f.at("speed").get<double>(), 0.1);
    EXPECT_EQ(f.at("label"), "probe");
    EXPECT_EQ(f.at("armed"), true);
    EXPECT_EQ(f.at("offset"), json::array({1.5, -2.0}));
    EXPECT_EQ(f.at("tint"), json::array({1.0, 0.5, 0.25, 1.0}));
    // A reference is written as text that identifies the object, not as a nested copy of it.
    EXPECT_EQ(f.at("target"), "Ground");
    // A reference to a destroyed object is named so, never followed.
    EXPECT_EQ(f.at("others"), json::array({"Ball", "(destroyed)"}));
}

TEST(Dump, HoldsEveryStoreKeyWithItsKind) {
    json dump = json::parse(runSmallScene());
    const json& prefs = dump.at("prefs");
    // A braced list of pairs that start with a string becomes a JSON object. Comparing whole
    // entries also fails on an extra key, which checking kind and value separately would miss.
    EXPECT_EQ(prefs.at("Stars"), (json{{"kind", "int"}, {"value", 7}}));
    EXPECT_EQ(prefs.at("Music"), (json{{"kind", "float"}, {"value", 0.1}}));
    EXPECT_EQ(prefs.at("Character"), (json{{"kind", "text"}, {"value", "Tomato"}}));
}

TEST(Dump, TellsWhatBodiesAnimatorsSoundsAndEffectsAreDoing) {
    test::Harness h;
    Runtime& rt = h.runtime;
    rt.startScene("Doing", [](SceneRuntime& s) {
        Object& lift = s.newObject("Lift", nullptr);
        addComponent(s, lift, Body::kType);
        addComponent(s, lift, BoxCollider::kType);
        Object& ball = s.newObject("Ball", nullptr);
        auto& animator = static_cast<Animator&>(addComponent(s, ball, Animator::kType));
        animator.parameters = {"Run", "Jump"};
        AnimClip idle, jumping;
        idle.name = "idle";
        jumping.name = "jumping";
        jumping.when = "Jump";
        // The clip idle has no condition, while jumping depends on the parameter set to true
        // below, so the dump must show the conditional clip as current.
        animator.clips = {jumping, idle};
        Object& music = s.newObject("Music", nullptr);
        addComponent(s, music, SoundSource::kType);
        Object& click = s.newObject("Click", nullptr);
        addComponent(s, click, SoundSource::kType);
        Object& smoke = s.newObject("Smoke", nullptr);
        addComponent(s, smoke, ParticleEffect::kType);
        Object& burst = s.newObject("Burst", nullptr);
        addComponent(s, burst, ParticleEffect::kType);
    });
    SceneRuntime& scene = *rt.scene();
    Body& lift = *scene.find("Lift").get<Body>();
    // Gravity does not act on a kinematic body, so the velocities set here are still expected
    // unchanged after 30 frames.
    lift.setBodyType(BodyType::Kinematic);
    lift.setVelocity({2, -0.5f});
    lift.setAngularVelocity(45);
    scene.find("Ball").get<Animator>()->setBool("Jump", true);
    auto& music = *scene.find("Music").get<SoundSource>();
    // Looping keeps the sound playing however short it is; the smoke effect below loops for the
    // same reason, while the burst must run out.
    music.loop = true;
    music.play();
    auto& smoke = *scene.find("Smoke").get<ParticleEffect>();
    smoke.loop = true;
    smoke.play();
    auto& burst = *scene.find("Burst").get<ParticleEffect>();
    burst.duration = 0.1f;
    burst.play();  // over after 0.1 s
    // At half speed 30 frames advance scaled time by 0.25 s, still well past the 0.1 s of the
    // burst.
    rt.setTimeScale(0.5f);
    rt.frames(30);
    ASSERT_FALSE(rt.stopped()) << rt.stopMessage();

    json dump = json::parse(dumpState(scene, *h.prefs, 30));
    EXPECT_EQ(dump.at("timeScale"), 0.5);
    EXPECT_EQ(dump.at("runFrame"), 30);
    // The run frame is an optional argument: without it the key is absent, not zero or null.
    EXPECT_FALSE(json::parse(dumpState(scene, *h.prefs)).contains("runFrame"));

    // Gives JSON null when the object, the component or its state is missing, so that a comparison
    // fails with a readable message instead of following a null pointer.
    auto stateOf = [&](const std::string& path, const std::string& type) -> json {
        const json* o = objectAt(dump, path);
        if (!o) return nullptr;
        const json* c = componentOf(*o, type);
        return c && c->contains("state") ? c->at("state") : json(nullptr);
    };
    json body = stateOf("Lift", "body");
    ASSERT_TRUE(body.is_object()) << dump.dump(2);
    EXPECT_NEAR(body.at("velocity").at(0).get<double>(), 2.0, 1e-5);
    EXPECT_NEAR(body.at("velocity").at(1).get<double>(), -0.5, 1e-5);
    EXPECT_NEAR(body.at("angularVelocity").get<double>(), 45.0, 1e-3);
    EXPECT_EQ(stateOf("Ball", "animator"), (json{{"parameters", {{"Jump", true}, {"Run", false}}}, {"clip", "jumping"}}));
    EXPECT_EQ(stateOf("Music", "sound"), (json{{"playing", true}}));
    EXPECT_EQ(stateOf("Click", "sound"), (json{{"playing", false}}));
    EXPECT_EQ(stateOf("Smoke", "particles"), (json{{"playing", true}}));
    EXPECT_EQ(stateOf("Burst", "particles"), (json{{"playing", false}}));
    // Components are listed in the order they were added: the body is at index 0 and the collider
    // at 1.
    EXPECT_FALSE(objectAt(dump, "Lift")->at("components").at(1).contains("state")) << "a collider has no state";
}

TEST(Dump, AListHoldsEachStateInTheOrderGiven) {
    test::Harness h;
    h.runtime.startScene("Few", [](SceneRuntime& s) { s.newObject("Only", nullptr); });
    // Taken before the first frame has run, so the two states in the list differ in their frame
    // number.
    std::string first = dumpState(h.scene(), *h.prefs, 0);
    h.runtime.frames(3);
    std::string second = dumpState(h.scene(), *h.prefs, 3);
    json list = json::parse(dumpList({first, second}));
    ASSERT_EQ(list.size(), 2u);
    // Compares parsed values, so the list may lay out the text of its entries differently.
    EXPECT_EQ(list[0], json::parse(first));
    EXPECT_EQ(list[1].at("frame"), 3);
    EXPECT_EQ(dumpList({first, second}), dumpList({first, second}));
}

TEST(Dump, BrokenTextFromTheStoreDoesNotBreakTheDump) {
    test::Harness h;
    // The bytes 0xff and 0xfe never occur in valid UTF-8, which the JSON library by default
    // refuses to write. The space after \xfe matters: a hex escape takes all hex digits that
    // follow, and the b of "bytes" is one.
    h.prefs->setText("Name", std::string("bad \xff\xfe bytes"));
    h.runtime.startScene("Empty", [](SceneRuntime& s) { s.newObject("Only", nullptr); });
    std::string text = dumpState(h.scene(), *h.prefs);
    json dump = json::parse(text);
    EXPECT_EQ(dump.at("objects").size(), 1u);
    // Checks the kind but not the value, so how the bad bytes are replaced stays open.
    EXPECT_EQ(dump.at("prefs").at("Name").at("kind"), "text");
}

}  // namespace
}  // namespace plimo
