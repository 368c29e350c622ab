// The rope kit's demo set, played by its replays on the real engine: each scene's script
// builds ropes, drags, cuts and restarts, and the state is checked on the way. The demo set's
// manifest passes `plimo check`.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "behaviours.h"
#include "camera/Movement.h"
#include "engine/headless_driver.h"
#include "engine/input_script.h"
#include "engine/scene_file.h"
#include "rope/Drag.h"
#include "rope/RopeCutter.h"
#include "rope/UseLineRenderer.h"
#include "rope/rope_support.h"
#include "support/plimo_process.h"

namespace plimo::test {
namespace {

// Plays recorded input into the rope kit's own content and compares the live scene with
// expectations after chosen frames. A Demo owns the runtime and looks objects up in the current
// scene; playReplay parses the scene's input script, steps a driver through it and hands the Demo
// to the checks as their frames come up. A replay is one continuous run, so later checks build on
// what earlier input left behind, in the runtime and in locals the lambdas capture by reference.
// The last two tests look at the manifest itself, through the plimo program and through the
// loader.
const std::string kKit = std::string(PLIMO_CONTENT_DIR) + "/ropekit";

// Starts one scene of the real manifest by name. Lookups go through scene() on every call and no
// scene reference is stored, since the replays restart and change scenes halfway.
struct Demo {
    Harness h;
    explicit Demo(const std::string& scene) {
        // Runs again for every Demo, three times in one process in the last test, so registering
        // repeatedly has to stay harmless.
        registerBehaviours(registry());
        Diagnostics d;
        Manifest m = loadManifest(kKit + "/manifest.json", d);
        // EXPECT because gtest's fatal macros cannot be used in a constructor: a faulty manifest
        // is reported and the start is still tried.
        EXPECT_TRUE(d.empty()) << d.format();
        h.runtime.setManifest(m);
        h.runtime.setSceneBuilder(fileSceneBuilder());
        h.runtime.startScene(scene);
    }
    SceneRuntime& scene() { return h.scene(); }
    // Searches depth first in scene order, so the first match wins, by name or by a path such as
    // "Hud/Cuts", active or not. Throwing on a miss lets it return a reference; gtest reports the
    // exception as a failure of the test.
    Object& obj(const std::string& path) {
        for (Object* r : scene().roots())
            if (Object* o = Kit::search(*r, path)) return *o;
        throw std::runtime_error("no object " + path);
    }
    template <class T>
    T& of(const std::string& name) {
        return obj(name).require<T>();
    }
    // Rope holders in scene order, which the checks index into. The destroyed() test keeps out a
    // holder that is already marked destroyed but still listed among the roots.
    std::vector<Object*> ropes() {
        std::vector<Object*> out;
        for (Object* r : scene().roots())
            if (!r->destroyed() && r->name() == "Chains Holder") out.push_back(r);
        return out;
    }
    // A cut is read off the links: one whose collider has become a trigger counts as cut. Hidden
    // children are visited as well, so each child needs a Collider.
    static int cutLinks(const Object& holder) {
        int n = 0;
        for (const Object* l : holder.children()) n += l->require<Collider>().isTrigger() ? 1 : 0;
        return n;
    }
};

// One stop in a replay. Checks must be listed by rising frame, because playReplay compares only
// the next one with the current frame: an entry whose frame has already passed blocks all those
// after it.
struct Check {
    long frame;  ///< checked after this frame of the script
    const char* what;
    std::function<void(Demo&)> check;
};

/// Plays the scene's replay, running each check after its frame.
void playReplay(Demo& demo, const std::string& scene, const std::vector<Check>& checks) {
    std::ifstream f(kKit + "/replays/" + scene + ".txt", std::ios::binary);
    // A failed ASSERT leaves only this function and not the calling test. The tests make this call
    // their last statement, so nothing runs on a half-played scene.
    ASSERT_TRUE(f.good()) << "no replay for scene " << scene;
    std::stringstream text;
    text << f.rdbuf();
    InputScriptError err;
    auto script = parseInputScript(text.str(), err);
    ASSERT_TRUE(script) << scene << ".txt:" << err.line << ": " << err.message;
    HeadlessDriver driver(demo.h.runtime, *script);
    // Index of the first check that has not run yet; it only moves forward.
    size_t next = 0;
    while (driver.framesRun() < script->lastFrame()) {
        driver.step();
        ASSERT_FALSE(demo.h.runtime.stopped())
            << "frame " << driver.framesRun() << ": " << demo.h.runtime.stopMessage();
        // A loop, so that several checks may share a frame. After frame 225 in scene 1 the next
        // check wants 226, so none runs.
        for (; next < checks.size() && checks[next].frame == driver.framesRun(); ++next) {
            SCOPED_TRACE("frame " + std::to_string(checks[next].frame) + ": " + checks[next].what);
            checks[next].check(demo);
            // An ASSERT inside a check returns only from its lambda, so the failure has to be
            // asked for here. A failed EXPECT lets the replay go on.
            if (::testing::Test::HasFatalFailure()) return;
        }
    }
    // Without this, a check the script never reaches would be skipped in silence. Scene 1 has nine
    // checks: if its script ended at frame 400, the one at 425 would remain and next would be 8.
    EXPECT_EQ(next, checks.size()) << "checks after the script's last frame";
}

TEST(RopeKitReplay, SceneOneBridgeCrateBallCutAndFall) {
    Demo demo("1");
    playReplay(demo, "1",
               {{40, "C laid a bridge of 15 links between the posts",
                 [](Demo& d) {
                     auto ropes = d.ropes();
                     ASSERT_EQ(ropes.size(), 1u);
                     EXPECT_EQ(shownLinks(*ropes[0]), 15);
                     // The bridge hangs by its ends: Post A's joint holds the first child and Post
                     // B's the last, so the links must be children in order from A to B.
                     EXPECT_EQ(d.of<DistanceJoint>("Post A").connectedBody(),
                               ropes[0]->children().front()->get<Body>());
                     EXPECT_EQ(d.of<DistanceJoint>("Post B").connectedBody(), ropes[0]->children().back()->get<Body>());
                 }},
                {100, "the crate hangs on the spring",
                 [](Demo& d) {
                     EXPECT_TRUE(d.of<Drag>("Main Camera").dragging);
                     EXPECT_EQ(d.of<SpringJoint>("Dragger").connectedBody(), &d.of<Body>("Crate"));
                     EXPECT_LT(d.obj("Crate").position().x, 3.0f);
                 }},
                {112, "let go, it keeps falling (a candy)",
                 [](Demo& d) {
                     EXPECT_EQ(d.of<SpringJoint>("Dragger").connectedBody(), nullptr);
                     // Staying dynamic sets the crate apart from Pin 5 in scene 2, which is
                     // kinematic again once let go.
                     EXPECT_FALSE(d.of<Body>("Crate").isKinematic());
                 }},
                {224, "D pushes the ball out onto the bridge",
                 [](Demo& d) {
                     EXPECT_TRUE(d.of<Movement>("Ball").directionright);
                     // The check at 226 wants exactly 0, so power has to drop at once when D is
                     // let go and not fade over several frames.
                     EXPECT_GT(d.of<Movement>("Ball").power, 5000.0f);
                     // The ball starts at x = -5.2, as the check at 360 shows, so by now it has
                     // moved more than 2.3 units to the right.
                     EXPECT_GT(d.obj("Ball").position().x, -2.9f);
                 }},
                {226, "D let go", [](Demo& d) { EXPECT_EQ(d.of<Movement>("Ball").power, 0.0f); }},
                {280, "the swipe cut the bridge once",
                 [](Demo& d) {
                     // A cut rope stays one holder: the cut marks a link and does not split the
                     // object in two.
                     ASSERT_EQ(d.ropes().size(), 1u);
                     EXPECT_EQ(Demo::cutLinks(*d.ropes()[0]), 1);
                 }},
                {330, "the ball falls", [](Demo& d) { EXPECT_LT(d.obj("Ball").position().y, -3.0f); }},
                {360, "below -5: scene \"1\" again, with no bridge",
                 [](Demo& d) {
                     EXPECT_EQ(d.scene().name(), "1");
                     // The name is the same before and after the restart, so the scene's own frame
                     // count has to tell them apart: without a restart it would be near 360.
                     EXPECT_LT(d.scene().frameCount(), 60);
                     EXPECT_TRUE(d.ropes().empty());
                     EXPECT_NEAR(d.obj("Ball").position().x, -5.2f, 0.01f);
                     EXPECT_NEAR(d.obj("Ball").position().y, 0.36f, 0.01f);
                 }},
                {425, "the \"Scene 2\" button", [](Demo& d) { EXPECT_EQ(d.scene().name(), "2"); }}});
}

TEST(RopeKitReplay, SceneTwoLoopPinPegCutsUntieAndRing) {
    Demo demo("2");
    // Read before the first frame, so this is the place given by the scene. Frame 152 measures the
    // drag against it, and frame 410 expects the pin back there.
    const Vec3 pin5 = demo.obj("Pin 5").position();
    Vec3 letGo;
    // Belongs to the scene, so it is used only up to frame 350, before the click on the ring
    // replaces the scene's objects.
    Object* bottom = nullptr;
    playReplay(demo, "2",
               {{60, "C tied five drawn ropes round the pins",
                 [&](Demo& d) {
                     auto ropes = d.ropes();
                     ASSERT_EQ(ropes.size(), 5u);
                     for (Object* r : ropes) {
                         EXPECT_EQ(shownLinks(*r), 9);
                         // The number of drawn pieces is the number of cuts plus one: 1 here, 2 at
                         // frame 230 and 3 at frame 350.
                         EXPECT_EQ(r->require<UseLineRenderer>().pieceCount(), 1u);
                     }
                     bottom = ropes[2];  // Pin 3 to Pin 4
                 }},
                {95, "Pin 5 on the spring",
                 [](Demo& d) {
                     EXPECT_EQ(d.of<SpringJoint>("Dragger").connectedBody(), &d.of<Body>("Pin 5"));
                     // A kinematic body ignores forces, so the pin has to turn dynamic for the
                     // spring to pull it.
                     EXPECT_FALSE(d.of<Body>("Pin 5").isKinematic());
                 }},
                {152, "let go: kinematic where it is",
                 [&](Demo& d) {
                     EXPECT_TRUE(d.of<Body>("Pin 5").isKinematic());
                     letGo = d.obj("Pin 5").position();
                     EXPECT_GT(Vec3::distance(letGo, pin5), 0.5f);
                 }},
                {199, "the pin stayed; the peg went straight to the pointer",
                 [&](Demo& d) {
                     // Compared exactly: 47 frames after frame 152 a kinematic pin must not have
                     // drifted at all.
                     EXPECT_EQ(d.obj("Pin 5").position(), letGo);
                     EXPECT_NEAR(d.obj("Peg").position().x, 0.0f, 0.01f);
                     EXPECT_NEAR(d.obj("Peg").position().y, 2.0f, 0.01f);
                 }},
                {230, "one cut of the bottom rope: two drawn pieces",
                 [&](Demo& d) {
                     EXPECT_EQ(Demo::cutLinks(*bottom), 1);
                     EXPECT_EQ(bottom->require<UseLineRenderer>().pieceCount(), 2u);
                     EXPECT_EQ(d.of<Text>("Hud/Cuts").text, "each rope 2 cuts");
                 }},
                {290, "its second cut", [&](Demo&) { EXPECT_EQ(Demo::cutLinks(*bottom), 2); }},
                {350, "a third is refused",
                 [&](Demo& d) {
                     EXPECT_EQ(Demo::cutLinks(*bottom), 2);
                     EXPECT_EQ(bottom->require<UseLineRenderer>().pieceCount(), 3u);
                     EXPECT_EQ(d.of<RopeCutter>("Cutter").ropeEntry(*bottom), 1);
                     // The refused swipe must not have cut another rope instead.
                     for (Object* r : d.ropes()) {
                         if (r != bottom) {
                             EXPECT_EQ(Demo::cutLinks(*r), 0);
                         }
                     }
                 }},
                {375, "R untied the rope tied last", [](Demo& d) { EXPECT_EQ(d.ropes().size(), 4u); }},
                {410, "a click on the ring started the scene again", [&](Demo& d) {
                     EXPECT_EQ(d.scene().name(), "2");
                     EXPECT_LT(d.scene().frameCount(), 20);
                     EXPECT_TRUE(d.ropes().empty());
                     EXPECT_EQ(d.obj("Pin 5").position(), pin5);
                 }}});
}

TEST(RopeKitReplay, SceneThreeCandySwingBowlThreeCutsAndThreeFingers) {
    Demo demo("3");
    playReplay(demo, "3",
               {{40, "C hung the candy on three ropes",
                 [](Demo& d) {
                     ASSERT_EQ(d.ropes().size(), 3u);
                     int held = 0;
                     // The candy carries several joints of the same type, so its components are
                     // walked one by one. A joint with no connected body holds no rope and is not
                     // counted.
                     for (const auto& c : d.obj("Candy").components())
                         if (auto* j = dynamic_cast<DistanceJoint*>(c.get()); j && j->connectedBody()) ++held;
                     EXPECT_EQ(held, 3);
                     EXPECT_TRUE(d.of<Body>("Candy").isKinematic());
                 }},
                {75, "on the spring the candy is dynamic",
                 [](Demo& d) { EXPECT_EQ(d.of<SpringJoint>("Dragger").connectedBody(), &d.of<Body>("Candy")); }},
                {100, "let go, it swings on",
                 [](Demo& d) {
                     EXPECT_EQ(d.of<SpringJoint>("Dragger").connectedBody(), nullptr);
                     EXPECT_FALSE(d.of<Body>("Candy").isKinematic());
                 }},
                {140, "the bowl went straight under it",
                 [](Demo& d) {
                     EXPECT_NEAR(d.obj("Bowl").position().x, -1.3f, 0.01f);
                     EXPECT_NEAR(d.obj("Bowl").position().y, -3.3f, 0.01f);
                 }},
                {230, "one slow swipe cut each rope once",
                 [](Demo& d) {
                     for (Object* r : d.ropes()) EXPECT_EQ(Demo::cutLinks(*r), 1);
                     // The limit counts cuts and not swipes: 5 at the start, less one for each of
                     // the three ropes, leaves 2.
                     EXPECT_EQ(d.of<RopeCutter>("Cutter").cutsLeft(), 2);
                     EXPECT_EQ(d.of<Text>("Hud/Cuts").text, "Cuts left: 2  ·  each rope 2 cuts");
                 }},
                {339, "the candy lies in the bowl",
                 [](Demo& d) {
                     const Vec3 at = d.obj("Candy").position();
                     // Measured from the bowl at (-1.3, -3.3): x may lie between -2.1 and -0.5,
                     // and y from 0.5 below the bowl's centre to 0.7 above it.
                     EXPECT_LT(std::fabs(at.x + 1.3f), 0.8f);
                     EXPECT_GT(at.y, -3.8f);
                     EXPECT_LT(at.y, -2.6f);
                 }},
                {340, "two fingers, then a third: the scene starts again",
                 [](Demo& d) {
                     EXPECT_EQ(d.scene().name(), "3");
                     // Exactly 0, because the restart happened in this very frame and the new
                     // scene has not run one of its own. The check at 339 was the last look at the
                     // old scene.
                     EXPECT_EQ(d.scene().frameCount(), 0);
                 }},
                {350, "afresh", [](Demo& d) {
                     EXPECT_TRUE(d.ropes().empty());
                     EXPECT_EQ(d.of<Text>("Hud/Cuts").text, "Cuts left: 5  ·  each rope 2 cuts");
                 }}});
}

TEST(RopeKitContent, TheDemoSetPassesPlimoCheck) {
    TempDir dir;
    Result r = runPlimo(dir, {"check", kKit + "/manifest.json"});
    EXPECT_EQ(r.code, 0) << r.out << r.err;
    // The exit code alone would not show that all three scenes were looked at, so the summary is
    // matched too.
    EXPECT_NE(r.out.find("3 scenes, 0 errors"), std::string::npos) << r.out;
}

TEST(RopeKitContent, TheSceneButtonsReachEveryDemoSceneAndSceneOneHoldsTheBall) {
    Diagnostics diags;
    const Manifest m = loadManifest(kKit + "/manifest.json", diags);
    ASSERT_EQ(m.scenes.size(), 3u);
    EXPECT_EQ(m.indexOf("1"), 0);
    EXPECT_EQ(m.indexOf("2"), 1);
    EXPECT_EQ(m.indexOf("3"), 2);
    for (const char* scene : {"1", "2", "3"}) {
        SCOPED_TRACE(scene);
        Demo demo(scene);
        // One frame without input lets the scene's components start before the buttons and texts
        // are read.
        demo.h.runtime.frame(1.0f / 60.0f, Input());
        EXPECT_EQ(demo.h.runtime.guiButtons().size(), 3u);
        EXPECT_FALSE(demo.of<Text>("Hud/Hint").text.empty()) << "each scene teaches itself";
        // Covers both cases in one line: Ball must exist in scene 1 and be absent from 2 and 3.
        // The std::string is needed because == on two char pointers would compare addresses.
        EXPECT_EQ(demo.scene().tryFind("Ball") != nullptr, std::string(scene) == "1");
    }
}

}  // namespace
}  // namespace plimo::test
