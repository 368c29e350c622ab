// The frame: order of calls, routines, pause, run-time objects, copies, lookups, content errors.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/harness.h"

namespace plimo {
namespace {

using test::addComponent;
using test::Harness;

// The log shared by all recorders, in call order, with entries such as "frame:A". It is global, so
// it outlives the objects that write to it, and the fixture clears it before each test.
std::vector<std::string> gEvents;

/// Records every engine call it receives, with its object's name.
class Recorder : public Behaviour {
public:
    static constexpr const char* kType = "Recorder";
    // The tests reach Ping and Say by these names, through buttons, clip events and delayed calls.
    // The fields listed here include those the copy test expects to find in a copy.
    static void declare(Declaration<Recorder>& d) {
        d.field("routineWait", &Recorder::routineWait)
            .field("routineEveryFrame", &Recorder::routineEveryFrame)
            .field("partner", &Recorder::partner)
            .handler("Ping", &Recorder::Ping)
            .handler("Say", &Recorder::Say);
    }

    float routineWait = 0.0f;       // > 0: onFrame starts a routine waiting this long
    bool routineEveryFrame = false;  // start one in every frame, not just the first
    Object* partner = nullptr;

    void onSetUp() override { note("setup"); }
    void onActivated() override { note("activated"); }
    void onStart() override { note("start"); }
    void onPhysicsStep() override { note("step"); }
    void onFrame() override {
        note("frame");
        // Without routineEveryFrame the flag limits this to one routine per component, which lets
        // a test count exactly one due event.
        if (routineWait > 0.0f && (routineEveryFrame || !startedOne_)) {
            startedOne_ = true;
            // During a frame call frameCount does not yet include the running frame: it is 0 in
            // the first, so 1 is added to number frames from 1.
            startRoutine(waitThenNote(routineWait, engine().frameCount() + 1));
        }
    }
    void onDeactivated() override { note("deactivated"); }
    void Ping() { note("ping"); }
    void Say(const std::string& what) { note("say " + what); }

    // Reads the object's name at the moment of the call, so events logged before and after a
    // rename carry different names.
    void note(const std::string& what) { gEvents.push_back(what + ":" + object().name()); }

    // The parameters are taken by value, so they live in the coroutine's own frame and remain
    // valid after the caller has returned.
    Routine waitThenNote(float seconds, long startedInFrame) {
        co_await wait(seconds);
        note("due(started " + std::to_string(startedInFrame) + ")");
    }

private:
    bool startedOne_ = false;
};

class FrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::registerOnce<Recorder>();
        gEvents.clear();
    }
    Harness h;

    Recorder& addRecorder(SceneRuntime& s, const std::string& name, Object* parent = nullptr) {
        Object& o = s.newObject(name, parent);
        return addComponent<Recorder>(s, o);
    }
    // Returns the events since the last call and empties the log, so each check sees just what
    // happened after the previous one.
    static std::vector<std::string> take() {
        auto e = gEvents;
        gEvents.clear();
        return e;
    }
};

TEST_F(FrameTest, SetUpCallsAllComeBeforeAnyStartThenPhysicsThenFrameCalls) {
    h.runtime.startScene("order", [&](SceneRuntime& s) {
        addRecorder(s, "A");
        addRecorder(s, "B");
    });
    // Set-up and activation run in pairs, object by object, before startScene returns; the starts
    // wait for the first frame.
    EXPECT_EQ(take(), (std::vector<std::string>{"setup:A", "activated:A", "setup:B", "activated:B"}));

    h.frame();  // 1/60 s: no physics step is due yet
    EXPECT_EQ(take(), (std::vector<std::string>{"start:A", "start:B", "frame:A", "frame:B"}));

    h.frame();  // 2/60 s: one step of 0.02 s is due
    EXPECT_EQ(take(), (std::vector<std::string>{"step:A", "step:B", "frame:A", "frame:B"}));
    EXPECT_EQ(h.scene().stepCount(), 1);

    h.frames(58);  // one second in all: exactly 50 steps
    EXPECT_EQ(h.scene().stepCount(), 50);
}

TEST_F(FrameTest, RoutineStartedInEveryFrameComesDueAfterTheFrameCallsOfItsFrame) {
    h.runtime.startScene("routines", [&](SceneRuntime& s) {
        auto& r = addRecorder(s, "Laser");
        r.routineWait = 0.05f;
        r.routineEveryFrame = true;
    });
    // Drops the set-up events, so that the log begins with the first frame.
    take();
    for (int i = 0; i < 8; ++i) h.frame();
    auto events = take();
    // A routine started in frame k (time k/60) waiting 0.05 s comes due in the first frame
    // whose time reaches k/60 + 0.05, i.e. frame k + 3, after that frame's per-frame call.
    std::vector<std::string> frame5;
    // Counts frame calls to cut the log: what follows the fifth one and precedes the sixth is
    // collected. The physics steps of frame 6 run before its frame call and so land at the end,
    // which is why just the first two entries are checked.
    size_t framesSeen = 0;
    for (const auto& e : events) {
        if (e == "frame:Laser") ++framesSeen;
        if (framesSeen == 5) frame5.push_back(e);
    }
    // frame 5: its frame call, then the routine of frame 2 (not 1: 1/60 + 0.05 = 4/60 is frame 4).
    ASSERT_GE(frame5.size(), 2u);
    EXPECT_EQ(frame5[0], "frame:Laser");
    // This is a tie: the due time 2/60 + 0.05 equals the time of frame 5, and 0.05f is even
    // slightly above 0.05. The wait must absorb such rounding, or the routine would come one frame
    // late.
    EXPECT_EQ(frame5[1], "due(started 2):Laser");
    // Every routine came due in start order, one per frame from frame 4 on.
    std::vector<std::string> due;
    for (const auto& e : events)
        if (e.rfind("due", 0) == 0) due.push_back(e);
    // Of the routines started in 8 frames, those of frames 1 to 5 are due by frame 8, since each
    // needs 3 more frames.
    ASSERT_EQ(due.size(), 5u);
    for (size_t i = 0; i < due.size(); ++i) EXPECT_EQ(due[i], "due(started " + std::to_string(i + 1) + "):Laser");
}

TEST_F(FrameTest, PauseStopsPhysicsAndTimedWaitsButNotFrameCalls) {
    h.runtime.startScene("pause", [&](SceneRuntime& s) { addRecorder(s, "A").routineWait = 0.1f; });
    // Runs one frame before the pause, so that the routine is already waiting when time stops.
    h.frame();
    take();
    h.runtime.setTimeScale(0.0f);
    long steps = h.scene().stepCount();
    double t = h.runtime.time();
    for (int i = 0; i < 120; ++i) h.frame();
    auto events = take();
    EXPECT_EQ(h.scene().stepCount(), steps);
    // Exact equality is intended: with a time scale of 0 nothing may be added to the time, not
    // even a rounding error.
    EXPECT_EQ(h.runtime.time(), t);
    EXPECT_EQ(std::count(events.begin(), events.end(), "frame:A"), 120);
    EXPECT_EQ(std::count(events.begin(), events.end(), "due(started 1):A"), 0);

    h.runtime.setTimeScale(1.0f);
    // The wait of 0.1 s takes 6 frames and none of it passed during the pause, so 7 frames are
    // enough with one to spare.
    for (int i = 0; i < 7; ++i) h.frame();
    events = take();
    EXPECT_EQ(std::count(events.begin(), events.end(), "due(started 1):A"), 1);
    EXPECT_GT(h.scene().stepCount(), steps);
}

class NextFrameWaiter : public Behaviour {
public:
    static constexpr const char* kType = "NextFrameWaiter";
    static void declare(Declaration<NextFrameWaiter>&) {}
    int ticks = 0;
    bool flag = false;
    // Stays 0 until the awaited flag has been seen.
    int untilSeenInFrame = 0;
    void onStart() override {
        startRoutine(tick());
        startRoutine(waitFlag());
    }
    Routine tick() {
        // Never returns by itself. The wait inside is what hands control back to the engine;
        // without it the first start would hang.
        for (;;) {
            co_await nextFrame();
            ++ticks;
        }
    }
    Routine waitFlag() {
        // The condition reads the member through this, so the component has to live as long as the
        // routine that waits on it.
        co_await until([this] { return flag; });
        untilSeenInFrame = static_cast<int>(engine().frameCount()) + 1;
    }
};

TEST_F(FrameTest, NextFrameAndUntilWaitsArePolledOncePerFrameAlsoWhilePaused) {
    test::registerOnce<NextFrameWaiter>();
    NextFrameWaiter* w = nullptr;
    h.runtime.startScene("waits", [&](SceneRuntime& s) { w = &addComponent<NextFrameWaiter>(s, s.newObject("W", nullptr)); });
    h.runtime.setTimeScale(0.0f);
    h.frames(5);
    EXPECT_EQ(w->ticks, 4);  // started in frame 1, resumed in frames 2..5
    // Set between frames 5 and 6, so frame 6 is the first whose poll can see it.
    w->flag = true;
    h.frame();
    EXPECT_EQ(w->untilSeenInFrame, 6);
    h.runtime.setTimeScale(1.0f);
}

TEST_F(FrameTest, RoutinesEndWithTheirObjectAndDelayedCallsRunByName) {
    Recorder* a = nullptr;
    h.runtime.startScene("ends", [&](SceneRuntime& s) {
        a = &addRecorder(s, "A");
        a->routineWait = 0.05f;
        addRecorder(s, "B");
    });
    h.frame();
    // B keeps a routineWait of 0 and starts nothing, so the single routine belongs to A.
    EXPECT_EQ(h.scene().activeRoutineCount(), 1);
    a->object().setActive(false);
    // Deactivating ends the routine within the call itself; no frame has to pass.
    EXPECT_EQ(h.scene().activeRoutineCount(), 0);
    take();
    h.frames(10);
    // A must be fully silent while inactive: no frame calls, no physics steps and no late routine.
    for (const auto& e : take()) EXPECT_EQ(e.find(":A"), std::string::npos) << e;

    auto& b = h.scene().find("B").require<Recorder>();
    // A delay of 0.1 s is 6 frames: after 5 the call must not have come, and after 7 it must have
    // come exactly once.
    b.invoke("Ping", 0.1);
    h.frames(5);
    EXPECT_TRUE(std::find(gEvents.begin(), gEvents.end(), "ping:B") == gEvents.end());
    h.frames(2);
    EXPECT_EQ(std::count(gEvents.begin(), gEvents.end(), "ping:B"), 1);

    // A handler that does not exist is a content error naming it.
    EXPECT_THROW(b.invoke("NoSuchHandler", 0.1), ContentError);
}

TEST_F(FrameTest, ObjectsMadeAtRunTimeAreSetUpAtOnceAndStartedNextFrame) {
    h.runtime.startScene("spawn", [&](SceneRuntime& s) { addRecorder(s, "Template"); });
    h.frame();
    take();
    Object& tmpl = h.scene().find("Template");
    Object& copy = h.scene().instantiate(tmpl, {3, 4, 0}, Quat::fromAngle(90));
    copy.setName("Copy");
    EXPECT_EQ(take(), (std::vector<std::string>{"setup:Template", "activated:Template"}));  // named after the original at set-up
    h.frame();
    auto events = take();
    // A physics step for the template is due in this second frame as well, so being first shows
    // that a new object's start comes before the steps.
    EXPECT_EQ(events.front(), "start:Copy");
    EXPECT_EQ(copy.position(), Vec3(3, 4, 0));
    EXPECT_NEAR(copy.eulerAngles().z, 90.0f, 1e-3f);
}

TEST_F(FrameTest, InactiveObjectsAreSetUpAtTheirFirstActivation) {
    h.runtime.startScene("inactive", [&](SceneRuntime& s) {
        Object& panel = s.newObject("Panel", nullptr);
        // Switched off before the child is added, so the button is never active while the scene is
        // built.
        panel.setActive(false);
        addRecorder(s, "Button", &panel);
    });
    h.frames(3);
    EXPECT_TRUE(take().empty());
    Object* panel = nullptr;
    // Goes through the root objects because a lookup by name skips inactive ones.
    for (Object* r : h.scene().roots())
        if (r->name() == "Panel") panel = r;
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(h.scene().tryFind("Button"), nullptr);  // inactive objects are not found by name
    panel->setActive(true);
    // Activating the parent sets up the child at once, within the call; its start still waits for
    // the next frame.
    EXPECT_EQ(take(), (std::vector<std::string>{"setup:Button", "activated:Button"}));
    h.frame();
    EXPECT_EQ(take().front(), "start:Button");
    panel->setActive(false);
    EXPECT_EQ(take(), (std::vector<std::string>{"deactivated:Button"}));
}

TEST_F(FrameTest, CopiesKeepFieldValuesAndReferencesInsideTheCopyPointIntoIt) {
    h.runtime.startScene("copy", [&](SceneRuntime& s) {
        Object& enemy = s.newObject("Enemy", nullptr);
        enemy.setTag("bird");
        Object& eye = s.newObject("Eye", &enemy);
        eye.setLocalPosition({0.5f, 0.25f, 0});
        addComponent<Sprite>(s, eye).color = Color::red();
        auto& r = addComponent<Recorder>(s, enemy);
        // A reference from the enemy to its own child. In a copy it must lead to the copied child,
        // or the copy would act on the original's eye.
        r.partner = &eye;
        r.routineWait = 0.25f;
        Object& outside = s.newObject("Outside", nullptr);
        auto& o = addComponent<Recorder>(s, outside);
        o.partner = &enemy;
    });
    Object& enemy = h.scene().find("Enemy");
    Object& copy = h.scene().instantiate(enemy, {10, 0, 0}, Quat());
    auto& rc = copy.require<Recorder>();
    ASSERT_NE(rc.partner, nullptr);
    EXPECT_NE(rc.partner, enemy.child("Eye"));
    // Together with the check above this tells the two eyes apart: the partner is the copy's own
    // child, not the original's.
    EXPECT_EQ(rc.partner, copy.child("Eye"));
    EXPECT_EQ(rc.routineWait, 0.25f);
    EXPECT_EQ(copy.tag(), "bird");
    // With no rotation the child's offset is simply added to the new position: 10 + 0.5 and 0 +
    // 0.25.
    EXPECT_EQ(copy.child("Eye")->position(), Vec3(10.5f, 0.25f, 0));
    EXPECT_EQ(copy.child("Eye")->get<Sprite>()->color, Color::red());
    EXPECT_EQ(h.scene().findAllWithTag("bird").size(), 2u);

    // Destruction happens at the end of the frame; from the call on, lookups skip it.
    h.scene().destroy(copy);
    EXPECT_EQ(h.scene().findAllWithTag("bird").size(), 1u);
    // Counted after the call to destroy, when the copy and its eye are still in the list; both
    // leave at the end of the frame, hence the 2 below.
    size_t before = h.scene().allObjects().size();
    h.frame();
    EXPECT_EQ(h.scene().allObjects().size(), before - 2);
}

TEST_F(FrameTest, LookupsAreExactAndCaseSensitive) {
    h.runtime.startScene("lookups", [&](SceneRuntime& s) {
        Object& menu = s.newObject("Menu", nullptr);
        menu.setTag("Locket");
        s.newObject("Lock", &menu);
        Object& lower = s.newObject("menu", nullptr);
        lower.setTag("locket");
    });
    // The names differ in case or by a trailing space. The empty name must find nothing either,
    // rather than match the first object.
    struct Case { const char* name; bool found; } cases[] = {
        {"Menu", true}, {"menu", true}, {"MENU", false}, {"Menu ", false}, {"", false}};
    for (const auto& c : cases) EXPECT_EQ(h.scene().tryFind(c.name) != nullptr, c.found) << c.name;
    EXPECT_NE(h.scene().tryFind("Menu"), h.scene().tryFind("menu"));
    EXPECT_EQ(h.scene().findAllWithTag("Locket").size(), 1u);
    EXPECT_EQ(h.scene().findAllWithTag("locket").size(), 1u);
    // Looking up a child follows the same exact rule as looking up by name in the whole scene.
    EXPECT_NE(h.scene().find("Menu").child("Lock"), nullptr);
    EXPECT_EQ(h.scene().find("Menu").child("lock"), nullptr);
}

class Seeker : public Behaviour {
public:
    static constexpr const char* kType = "Seeker";
    static void declare(Declaration<Seeker>& d) { d.looksUp("Player"); }
    // The result is used without a null check: for a missing object find throws a content error,
    // which the engine turns into a stopped scene.
    void onFrame() override { find("Player").setPosition({1, 2, 3}); }
};

TEST_F(FrameTest, AMissingLookupStopsTheSceneWithAMessageNamingSceneAndObject) {
    test::registerOnce<Seeker>();
    h.runtime.startScene("level-x", [&](SceneRuntime& s) {
        addComponent<Seeker>(s, s.newObject("Enemy", nullptr));
        s.newObject("player", nullptr);  // wrong case: not the ball
    });
    h.frames(3);
    ASSERT_TRUE(h.runtime.stopped());
    EXPECT_NE(h.runtime.stopMessage().find("level-x"), std::string::npos) << h.runtime.stopMessage();
    EXPECT_NE(h.runtime.stopMessage().find("\"Player\""), std::string::npos) << h.runtime.stopMessage();
    // The message has to name the object whose component asked, not just the name it asked for.
    EXPECT_NE(h.runtime.stopMessage().find("object \"Enemy\""), std::string::npos) << h.runtime.stopMessage();
    long frames = h.runtime.frameCount();
    h.frames(3);  // a stopped scene runs no more frames
    EXPECT_EQ(h.runtime.frameCount(), frames);
}

TEST_F(FrameTest, ButtonsCallBoundHandlersByNameWithTheirArgument) {
    h.runtime.startScene("buttons", [&](SceneRuntime& s) {
        Object& target = s.newObject("Target", nullptr);
        addComponent<Recorder>(s, target);
        Object& canvas = s.newObject("Canvas", nullptr);
        Object& play = s.newObject("Play", &canvas);
        auto& b = addComponent<Button>(s, play);
        // A binding holds the target object, the component type, the handler name and an argument.
        // An empty Value goes with Ping, which takes no parameter.
        b.onClick.push_back({&target, "Recorder", "Say", Value::of("hello")});
        b.onPress.push_back({&target, "Recorder", "Ping", Value()});
        Object& off = s.newObject("Off", &canvas);
        auto& b2 = addComponent<Button>(s, off);
        // A press or click on a button that is not interactable must reach no handler, so the
        // single ping counted below can come from Play alone.
        b2.interactable = false;
        b2.onClick.push_back({&target, "Recorder", "Ping", Value()});
    });
    h.frame();
    take();
    h.runtime.clickButton("Canvas/Play");
    h.runtime.clickButton("Canvas/Off");
    h.frame();
    auto events = take();
    ASSERT_GE(events.size(), 2u);
    // One click gives the press first and then the click, both ahead of this frame's physics step
    // and frame call in the log.
    EXPECT_EQ(events[0], "ping:Target");
    EXPECT_EQ(events[1], "say hello:Target");
    EXPECT_EQ(std::count(events.begin(), events.end(), "ping:Target"), 1);
    // An unknown path does not throw at the call; the scene stops once the next frame has run.
    h.runtime.clickButton("Canvas/Nothing");
    h.frame();
    EXPECT_TRUE(h.runtime.stopped());
}

TEST_F(FrameTest, AnimatorParametersAreDeclaredAndEventsCallHandlers) {
    Animator* anim = nullptr;
    h.runtime.startScene("anim", [&](SceneRuntime& s) {
        Object& spring = s.newObject("Spring", nullptr);
        addComponent<Recorder>(s, spring);
        anim = &addComponent<Animator>(s, spring);
        anim->parameters = {"Touch"};
        AnimClip idle;
        idle.name = "idle";
        AnimClip bounce;
        bounce.name = "bounce";
        bounce.when = "Touch";
        // Played once, the clip fires its event a single time and ends on its last key. If it
        // looped, the 60 frames (1 s, twice its length) would bring a second ping.
        bounce.loop = false;
        bounce.length = 0.5f;
        AnimTrack t;
        t.property = AnimTrack::Property::Scale;
        t.keys = {AnimKey{0.0f, {1, 1, 1, 0}}, AnimKey{0.5f, {1, 2, 1, 0}}};
        bounce.tracks.push_back(t);
        bounce.events.push_back({0.25f, "Ping", Value()});
        anim->clips = {idle, bounce};
    });
    h.frame();
    take();
    anim->setBool("Touch", true);
    EXPECT_TRUE(anim->getBool("Touch"));
    h.frames(60);
    EXPECT_EQ(anim->currentClip()->name, "bounce");
    EXPECT_EQ(std::count(gEvents.begin(), gEvents.end(), "ping:Spring"), 1);
    // Half a second after the clip has ended, the scale still has the value of the last key.
    EXPECT_FLOAT_EQ(h.scene().find("Spring").localScale().y, 2.0f);
    // Parameters must be declared, and their names are case-sensitive: "touch" is not "Touch".
    EXPECT_THROW(anim->setBool("touch", true), ContentError);
}

TEST_F(FrameTest, BackgroundLoadReportsProgressThenReplacesTheScene) {
    Manifest m;
    m.scenes = {{"first", ""}, {"second", ""}};
    h.runtime.setManifest(m);
    // The builder receives the scene's index in the manifest, which tells the two scenes apart
    // here, and ends by calling finishBuild.
    h.runtime.setSceneBuilder([](SceneRuntime& s, const Manifest&, int index) {
        s.newObject(index == 0 ? "InFirst" : "InSecond", nullptr);
        s.finishBuild();
    });
    h.runtime.startScene("first");
    auto op = h.runtime.loadSceneAsync("second");
    std::vector<float> progress;
    // The limit of 20 frames turns a load that never finishes into a failed assertion instead of
    // an endless loop.
    while (!op->done() && progress.size() < 20) {
        h.frame();
        progress.push_back(op->progress());
    }
    ASSERT_TRUE(op->done());
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    // The load has to spread over at least three frames, so that a progress display has something
    // to show.
    EXPECT_GT(progress.size(), 2u);
    EXPECT_EQ(progress.back(), 1.0f);
    EXPECT_EQ(h.scene().name(), "second");
    EXPECT_NE(h.scene().tryFind("InSecond"), nullptr);
    EXPECT_EQ(h.scene().buildIndex(), 1);

    h.runtime.reloadScene();
    // The reload is checked after one more frame, since it need not take effect within the call.
    h.frame();
    EXPECT_EQ(h.scene().name(), "second");
    EXPECT_THROW(h.runtime.loadScene("Second"), ContentError);  // names are case-sensitive
}

TEST(MathTest, EulerAnglesRoundTripInTheEngineConvention) {
    // Includes angles above 180 and turns about several axes, where the angles read back may
    // differ from those put in.
    const Vec3 cases[] = {{0, 0, 0}, {0, 0, 90}, {0, 0, 270}, {30, 0, 0}, {0, 180, 0}, {10, 20, 30}, {0, 180, 45}};
    for (Vec3 e : cases) {
        Quat q = Quat::euler(e);
        Quat back = Quat::euler(q.eulerAngles());
        Vec3 v{0.3f, -1.2f, 0.7f};
        // Compares rotated vectors, not angles, because different angle triples can describe the
        // same rotation. The vector has three unequal, non-zero parts, so a swapped axis or a
        // wrong sign shows.
        Vec3 a = q.rotate(v), b = back.rotate(v);
        EXPECT_NEAR(a.x, b.x, 1e-4f);
        EXPECT_NEAR(a.y, b.y, 1e-4f);
        EXPECT_NEAR(a.z, b.z, 1e-4f);
    }
    EXPECT_NEAR(Quat::fromAngle(90).rotate({1, 0, 0}).y, 1.0f, 1e-6f);
    // The flat angle is signed: -30 stays -30 and does not come back as 330.
    EXPECT_NEAR(Quat::fromAngle(-30).angle2D(), -30.0f, 1e-4f);
    // z first, then x, then y.
    Quat zThenY = Quat::euler(0, 90, 90);
    // The other order would give a different result: y first turns x onto the z axis, which the
    // turn about z leaves alone, so r.y would be 0.
    Vec3 r = zThenY.rotate({1, 0, 0});  // z: x -> y; then y: y stays y
    EXPECT_NEAR(r.y, 1.0f, 1e-5f);
}

}  // namespace
}  // namespace plimo

namespace plimo {
namespace {

// Builds a chain of three objects with one component each: a body on the ball, a collider on its
// child and a sprite on the grandchild, so each lookup has one possible hit and its direction is
// clear.
TEST(ComponentLookup, FoundOnTheObjectItsNearestParentOrItsChildrenAndByBaseName) {
    test::Harness h;
    h.runtime.startScene("components", [&](SceneRuntime& s) {
        Object& ball = s.newObject("Ball", nullptr);
        test::addComponent(s, ball, "body");
        Object& feet = s.newObject("Feet", &ball);
        test::addComponent(s, feet, "circleCollider");
        Object& face = s.newObject("Face", &feet);
        test::addComponent<Sprite>(s, face);
    });
    Object& ball = h.scene().find("Ball");
    Object& feet = *ball.child("Feet");
    Object& face = *ball.child("Feet/Face");
    // The plain lookup stays on the object itself; the same type is found from here only by
    // searching the children.
    EXPECT_EQ(ball.get<Sprite>(), nullptr);
    EXPECT_EQ(ball.getInChildren<Sprite>(), face.get<Sprite>());
    EXPECT_EQ(face.getInParent<Body>(), ball.get<Body>());
    // The collider sits on the child but belongs to the body further up, and it is itself found
    // through its base type.
    EXPECT_EQ(feet.require<Collider>().attachedBody(), ball.get<Body>());
    EXPECT_NE(feet.get("collider"), nullptr);
    EXPECT_NE(feet.get("circleCollider"), nullptr);
    EXPECT_EQ(feet.get("boxCollider"), nullptr);
    // Where get returns null for a missing component, require throws a content error.
    EXPECT_THROW(ball.require<Sprite>(), ContentError);
}

}  // namespace
}  // namespace plimo

namespace plimo {
namespace {

// Holds a plain pointer to another object and reads it in each frame, including the frames after
// that object was destroyed.
class Follower : public Behaviour {
public:
    static constexpr const char* kType = "Follower";
    static void declare(Declaration<Follower>& d) { d.field("target", &Follower::target); }
    Object* target = nullptr;
    bool sawDestroyed = false;
    void onFrame() override {
        if (!target) return;
        // Once true it stays true, so the test can check it after all frames have run.
        sawDestroyed = sawDestroyed || target->destroyed();
        object().setPosition(target->position());  // must stay readable after the target is gone
    }
};

TEST(Destruction, AReferenceToADestroyedObjectReadsAGoneObjectNotFreedMemory) {
    test::registerOnce<Follower>();
    test::Harness h;
    Follower* f = nullptr;
    h.runtime.startScene("gone", [&](SceneRuntime& s) {
        Object& car = s.newObject("FlightCar", nullptr);
        test::addComponent(s, car, "boxCollider");
        car.setLocalPosition({4, 2, 0});
        f = &test::addComponent<Follower>(s, s.newObject("Follower", nullptr));
        f->target = &car;
    });
    h.frame();
    h.scene().destroy(h.scene().find("FlightCar"));
    h.frames(3);  // under AddressSanitizer a freed target would fail here
    EXPECT_TRUE(f->sawDestroyed);
    EXPECT_FALSE(f->target->activeInHierarchy());
    // The follower still has the car's last position, so reading a destroyed object gives its old
    // values and not zeros.
    EXPECT_EQ(h.scene().find("Follower").position(), Vec3(4, 2, 0));
    EXPECT_FALSE(h.runtime.stopped()) << h.runtime.stopMessage();
}

}  // namespace
}  // namespace plimo
