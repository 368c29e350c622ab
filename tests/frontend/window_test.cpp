// The real window under a private X server: a few frames of the shipped demo, and a recording
// that replays headless to the very same end state.
#include <gtest/gtest.h>

#include <SDL.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "behaviours.h"
#include "engine/dump.h"
#include "engine/input_script.h"
#include "engine/scene_file.h"
#include "frontend/picture.h"
#include "frontend/window.h"
#include "frontend/xvfb.h"
#include "support/harness.h"

namespace plimo {
namespace {

// Plays scenes in a real SDL window on a private X server and checks exit codes, frame counts,
// recordings and the pixels of the frame-time readout. FileGame sets up a runtime on the demo with
// its own preference store, while WindowTest points SDL at the server. Each test then calls
// playInWindow, which blocks until the frame limit or a quit; meanwhile the beforeFrame hook feeds
// in SDL events and afterDraw reads the renderer. The recording test also steps a second runtime
// without a window and compares the two state dumps.
struct FileGame {
    // The runtime is given a raw pointer to this store, so it has to be declared first: members
    // are destroyed in reverse order, and the runtime goes before the store.
    std::unique_ptr<SqlitePrefs> prefs;
    std::unique_ptr<Runtime> runtime;

    FileGame(const std::string& storePath, const std::string& scene) {
        // Component types have to be known before startScene builds objects from them.
        registerEngineComponents();
        registerBehaviours(registry());
        prefs = SqlitePrefs::open(storePath);
        runtime = std::make_unique<Runtime>(RuntimeOptions{prefs.get(), nullptr, false, {1280, 720}});
        Diagnostics diags;
        // The manifest and the scene builder are put in place before startScene, which is given no
        // more than a scene name.
        runtime->setManifest(loadManifest(defaultManifestPath(), diags));
        runtime->setSceneBuilder(fileSceneBuilder());
        runtime->startScene(scene);
    }
};

std::string readAll(const std::string& path) {
    // Binary mode keeps the bytes as written. A file that cannot be opened reads as an empty
    // string.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void pushKey(SDL_Scancode sc, bool down) {
    // Zeroing the event leaves its repeat field at 0, so it looks like a fresh press and not like
    // the keyboard's auto-repeat. Only the scancode is filled in; the keycode stays 0.
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = sc;
    // SDL copies the event into its queue, so the local variable may go out of scope.
    SDL_PushEvent(&e);
}

// Positions are window coordinates with y counted from the top. SDL_Event is a union, so only the
// member that belongs to the type may be filled in.
void pushMouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
    } else {
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = x;
        e.button.y = y;
    }
    SDL_PushEvent(&e);
}

// Gives each test its own X server and the environment SDL needs to use it. Members are destroyed
// in reverse order, so the DISPLAY guard goes before the server it names.
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The skip returns from SetUp and the test body does not run, so machines without a usable
        // server skip these tests instead of failing them.
        if (!xvfb_.ok()) GTEST_SKIP() << xvfb_.why();
        display_.emplace("DISPLAY", xvfb_.display().c_str());
    }
    test::Xvfb xvfb_;
    // Optional because the display's name is known only once the server is up.
    std::optional<test::EnvGuard> display_;
    test::EnvGuard video_{"SDL_VIDEODRIVER", "x11"};
    test::EnvGuard audio_{"SDL_AUDIODRIVER", "dummy"};
    test::EnvGuard wayland_{"WAYLAND_DISPLAY", nullptr};
};

TEST_F(WindowTest, TheDisplayIsSeenOnlyWhenThereIsOne) {
    std::string why;
    EXPECT_TRUE(displayAvailable(&why)) << why;
    // Hides the variable from here to the end of the test; the check above needed it still set.
    test::EnvGuard none("DISPLAY", nullptr);
    EXPECT_FALSE(displayAvailable(&why));
    EXPECT_NE(why.find("DISPLAY"), std::string::npos) << why;
}

TEST_F(WindowTest, ADeadDisplayIsNoDisplay) {
    // The variable is set but no server answers there, so it is not enough for displayAvailable to
    // see that DISPLAY has a value.
    test::EnvGuard gone("DISPLAY", ":4999");
    std::string why;
    EXPECT_FALSE(displayAvailable(&why));
    EXPECT_FALSE(why.empty());
}

TEST_F(WindowTest, PlaysFramesOfTheDemoAndStopsAtTheLimit) {
    test::TempDir dir;
    FileGame game(dir.file("p.sqlite"), "demo");
    WindowOptions o;
    o.maxFrames = 20;
    long seen = 0;
    // Frame numbers passed to the hook start at 1, so the last one equals the limit.
    o.beforeFrame = [&](long f) { seen = f; };
    EXPECT_EQ(playInWindow(*game.runtime, o), 0);
    EXPECT_EQ(seen, 20);
    EXPECT_EQ(game.runtime->frameCount(), 20);
    EXPECT_FALSE(game.runtime->stopped()) << game.runtime->stopMessage();
}

TEST_F(WindowTest, AStoppedSceneKeepsTheWindowOpenAndExitsThree) {
    test::TempDir dir;
    FileGame game(dir.file("p.sqlite"), "demo");
    // No button has this path, and that is what stops the runtime in this test.
    game.runtime->clickButton("No/Such/Button");
    WindowOptions o;
    o.maxFrames = 10;
    // Counts frames of the window, not of the runtime, to show that the loop goes on to its limit
    // after the stop.
    long seen = 0;
    o.beforeFrame = [&](long f) { seen = f; };
    EXPECT_EQ(playInWindow(*game.runtime, o), 3);
    EXPECT_TRUE(game.runtime->stopped());
    EXPECT_EQ(seen, 10) << "the window stayed open after the stop";
}

TEST_F(WindowTest, ClosingTheWindowEndsThePlay) {
    test::TempDir dir;
    FileGame game(dir.file("p.sqlite"), "demo");
    WindowOptions o;
    // Far above the frame of the quit, so the limit cannot be what ends the loop.
    o.maxFrames = 1000;
    o.beforeFrame = [](long f) {
        if (f == 5) {
            SDL_Event e{};
            e.type = SDL_QUIT;
            SDL_PushEvent(&e);
        }
    };
    EXPECT_EQ(playInWindow(*game.runtime, o), 0);
    // The quit is queued before frame 5 and handled before the runtime advances, so only four
    // frames have run.
    EXPECT_EQ(game.runtime->frameCount(), 4);
}

// Plays the demo with scripted input while recording, checks what the recording holds, then feeds
// it to a fresh runtime and compares the final states.
TEST_F(WindowTest, ARecordingReplaysHeadlessToTheSameEndState) {
    test::TempDir dir;
    std::string rec = dir.file("rec.txt");
    FileGame live(dir.file("live.sqlite"), "demo");
    WindowOptions o;
    o.maxFrames = 90;
    o.recordPath = rec;
    o.beforeFrame = [](long f) {
        // Right is held from 5 to 40 and Space from 30 to 33. Left goes down at 60 and is not
        // released, so it is still held at the end.
        switch (f) {
            case 5: pushKey(SDL_SCANCODE_RIGHT, true); break;
            case 6: pushKey(SDL_SCANCODE_RIGHT, true); break;  // a repeat from a second press event
            case 30: pushKey(SDL_SCANCODE_SPACE, true); break;
            case 33: pushKey(SDL_SCANCODE_SPACE, false); break;
            case 40: pushKey(SDL_SCANCODE_RIGHT, false); break;
            // The move and the press arrive in one frame at different places; the recording is
            // expected to hold the position of the press.
            case 50: pushMouse(SDL_MOUSEMOTION, 300, 200); pushMouse(SDL_MOUSEBUTTONDOWN, 310, 210); break;
            case 52: pushMouse(SDL_MOUSEBUTTONUP, 310, 210); break;
            case 60: pushKey(SDL_SCANCODE_LEFT, true); break;
            default: break;
        }
    };
    ASSERT_EQ(playInWindow(*live.runtime, o), 0);
    std::string liveDump = dumpState(*live.runtime->scene(), *live.prefs);

    InputScriptError se;
    auto script = parseInputScript(readAll(rec), se);
    ASSERT_TRUE(script) << se.line << ": " << se.message;
    // The last event is on frame 60, but the recording must reach 90 because every frame's time
    // matters to the replay.
    ASSERT_EQ(script->lastFrame(), 90);
    for (const InputScript::Frame& f : script->frames) ASSERT_TRUE(f.dt) << "frame " << f.frame << " has its time";

    // What the recording holds: one Right press (not two), the ups, the click at flipped y.
    const InputScript::Frame* f5 = script->at(5);
    ASSERT_TRUE(f5);
    bool rightDown = false;
    for (const auto& e : f5->events) rightDown |= e.kind == InputScript::Event::Kind::KeyDown && e.key == Key::Right;
    EXPECT_TRUE(rightDown);
    // A frame may have no entry, hence the check for null before looking for a second Right press.
    if (const InputScript::Frame* f6 = script->at(6)) {
        for (const auto& e : f6->events) {
            EXPECT_FALSE(e.kind == InputScript::Event::Kind::KeyDown && e.key == Key::Right);
        }
    }
    const InputScript::Frame* f50 = script->at(50);
    ASSERT_TRUE(f50);
    bool pressed = false;
    for (const auto& e : f50->events) {
        if (e.kind == InputScript::Event::Kind::PointerDown) pressed = true;
        if (e.kind == InputScript::Event::Kind::PointerMove) {
            EXPECT_FLOAT_EQ(e.position.x, 310.0f);
            // SDL counts y from the top and the game from the bottom: 720 - 210 = 510.
            EXPECT_FLOAT_EQ(e.position.y, 720.0f - 210.0f);
        }
    }
    EXPECT_TRUE(pressed);

    // A separate store file, so the replay does not start with preferences the live run has saved.
    FileGame replay(dir.file("replay.sqlite"), "demo");
    Input input;
    for (long f = 1; f <= script->lastFrame(); ++f) {
        const InputScript::Frame* fr = script->at(f);
        // Each input is built from the one before it, because the script holds changes only: a key
        // pressed on frame 5 has to stay held until its release on 40.
        input = nextInput(input, fr);
        // Stepping by the recorded times is what makes the end states comparable; a fixed step
        // would move things by different amounts.
        replay.runtime->frame(fr && fr->dt ? *fr->dt : 1.0f / 60.0f, input);
    }
    EXPECT_EQ(dumpState(*replay.runtime->scene(), *replay.prefs), liveDump);
    EXPECT_TRUE(replay.runtime->input().key(Key::Left)) << "the last key is still held at the end";
}

// --- the frame-time readout ------------------------------------------------------

TEST(FrameStatsSummary, GivesMeanMedianNinetyFifthPercentileAndTheSlowestFrame) {
    // Twenty frames: update 1..20 ms, draw 0.5 ms but 30 ms on frame 4, so the slowest frame by
    // update + draw is 4 although frame 20 has the longest update.
    std::vector<FrameTime> frames;
    for (int i = 1; i <= 20; ++i) frames.push_back({static_cast<double>(i), i == 4 ? 30.0 : 0.5});
    // Update: 210 / 20 = 10.5, the median lies between 10 and 11, and the 95th percentile is the
    // 19th of 20 sorted values. Draw: (19 × 0.5 + 30) / 20 = 1.975, and its 19th value is still
    // 0.5 because the 30 sorts last. Frame 4 takes 34 ms against 20.5 for frame 20.
    EXPECT_EQ(frameStatsSummary(frames, 0.4),
              "frames: 20 in 0.40 s (50.0 per second)\n"
              "update ms: mean 10.500, median 10.500, 95th percentile 19.000\n"
              "draw ms: mean 1.975, median 0.500, 95th percentile 0.500\n"
              "slowest frame: 4, update 4.000 ms, draw 30.000 ms\n");
    // An odd count has a middle value; one frame is its own percentile and the slowest.
    EXPECT_EQ(frameStatsSummary({{1, 2}, {2, 4}, {6, 6}}, 0.05),
              "frames: 3 in 0.05 s (60.0 per second)\n"
              "update ms: mean 3.000, median 2.000, 95th percentile 6.000\n"
              "draw ms: mean 4.000, median 4.000, 95th percentile 6.000\n"
              "slowest frame: 3, update 6.000 ms, draw 6.000 ms\n");
    EXPECT_EQ(frameStatsSummary({{0.25, 0.75}}, 0.02),
              "frames: 1 in 0.02 s (50.0 per second)\n"
              "update ms: mean 0.250, median 0.250, 95th percentile 0.250\n"
              "draw ms: mean 0.750, median 0.750, 95th percentile 0.750\n"
              "slowest frame: 1, update 0.250 ms, draw 0.750 ms\n");
    // With no frames there is nothing to average or divide, so only the first line is left,
    // without a rate.
    EXPECT_EQ(frameStatsSummary({}, 0), "frames: 0 in 0.00 s\n");
}

// A scene of nothing on black: whatever else is drawn is the readout.
const char* kBlackScene = R"({ "objects": [
  { "name": "Main Camera", "position": [0, 0, -10], "components": [ { "type": "camera", "size": 5, "background": "#000000" } ] } ] })";

// Copies the renderer's current pixels, so it has to be called from afterDraw, while the frame is
// still there. If the surface cannot be made or read, the Picture gets null and the caller's
// ASSERT_TRUE reports SDL's error.
test::Picture readWindow(SDL_Renderer* target) {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(target, &w, &h);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (s && SDL_RenderReadPixels(target, nullptr, SDL_PIXELFORMAT_RGBA32, s->pixels, s->pitch) != 0) {
        SDL_FreeSurface(s);
        s = nullptr;
    }
    return test::Picture(s);
}

struct Box {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // x1, y1 past the last
    // Looking at x alone is enough, since any ink pixel widens both directions at once.
    bool empty() const { return x1 <= x0; }
};

// The smallest box holding every pixel that is not black.
Box inkBox(const test::Picture& p) {
    // Starts inside out, so a black picture stays empty. A first pixel at 5, 7 gives 5, 7, 6, 8:
    // the far edges are one past it.
    Box b{p.w(), p.h(), 0, 0};
    for (int y = 0; y < p.h(); ++y)
        for (int x = 0; x < p.w(); ++x)
            if (!p.at(x, y).near({0, 0, 0, 255}, 24)) {
                b.x0 = std::min(b.x0, x), b.y0 = std::min(b.y0, y);
                b.x1 = std::max(b.x1, x + 1), b.y1 = std::max(b.y1, y + 1);
            }
    return b;
}

// Sends the release as well, so the key is not left down between two presses.
void pushF3() {
    pushKey(SDL_SCANCODE_F3, true);
    pushKey(SDL_SCANCODE_F3, false);
}

TEST_F(WindowTest, TheReadoutShowsWithStatsAndF3TogglesItFromTheFrameOfThePress) {
    struct Case {
        const char* name;
        bool stats;
        std::set<long> presses;         ///< frames whose events hold an F3 press
        std::map<long, bool> expected;  ///< frame -> the readout is on its picture
    };
    // The second case switches at 10 and 20: the picture of frame 10 already shows the readout and
    // that of frame 20 no longer does, so a press counts in its own frame.
    const std::vector<Case> cases = {
        {"--stats", true, {}, {{1, true}, {40, true}}},
        {"F3 on, then off", false, {10, 20}, {{1, false}, {9, false}, {10, true}, {19, true}, {20, false}}},
        {"F3 off a --stats readout", true, {10}, {{9, true}, {10, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::SceneFixture fixture(kBlackScene);
        WindowOptions o;
        // The map is sorted, so its last key is the last frame to look at, and the play can end
        // there.
        o.maxFrames = c.expected.rbegin()->first;
        o.stats = c.stats;
        o.beforeFrame = [&](long f) {
            if (c.presses.count(f)) pushF3();
        };
        std::map<long, bool> seen;
        o.afterDraw = [&](long f, SDL_Renderer* target) {
            if (!c.expected.count(f)) return;
            test::Picture p = readWindow(target);
            // A failed assertion here leaves only the lambda; the frame is then missing from
            // `seen` and the comparison after the play fails too.
            ASSERT_TRUE(p) << SDL_GetError();
            seen[f] = !inkBox(p).empty();
        };
        testing::internal::CaptureStdout();
        EXPECT_EQ(playInWindow(fixture.h.runtime, o), 0);
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(seen, c.expected);
        // Searching backwards from position 0 can match only at the start, so this asks whether
        // the output begins with the summary. It depends on the option alone: F3 neither adds the
        // summary in the second case nor removes it in the third.
        EXPECT_EQ(out.rfind("frames: " + std::to_string(o.maxFrames) + " in ", 0) == 0, c.stats)
            << "the summary comes with --stats only:\n"
            << out;
    }
}

// In the top-left corner, inside the window, its text never under 12 pixels a line and larger
// on a larger screen, at a wide, a squarer, a portrait and a phone shape.
TEST_F(WindowTest, TheReadoutSitsInTheCornerReadableAtEveryShape) {
    struct Case {
        int w, h;
    };
    const std::vector<Case> cases = {{1280, 720}, {1024, 768}, {600, 760}, {2400, 1080}};
    // The four shapes have different shorter sides (720, 768, 600 and 1080), so no entry
    // overwrites another.
    std::map<int, int> heightBySide;  // shorter side -> the readout's text height
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        test::SceneFixture fixture(kBlackScene);
        WindowOptions o;
        o.width = c.w;
        o.height = c.h;
        o.maxFrames = 2;
        o.stats = true;
        Box box;
        int w = 0, h = 0;
        o.afterDraw = [&](long f, SDL_Renderer* target) {
            if (f != 2) return;
            test::Picture p = readWindow(target);
            ASSERT_TRUE(p) << SDL_GetError();
            w = p.w(), h = p.h();
            box = inkBox(p);
        };
        // Captured only to keep the summary out of the test's own output.
        testing::internal::CaptureStdout();
        EXPECT_EQ(playInWindow(fixture.h.runtime, o), 0);
        testing::internal::GetCapturedStdout();
        // Width and height stay 0 if frame 2 was not read, so these checks also stop the test
        // before it judges an unset box.
        ASSERT_EQ(w, c.w);
        ASSERT_EQ(h, c.h);
        ASSERT_FALSE(box.empty());
        // At 1280×720 the text has to begin within 64 columns and 36 rows of the corner.
        EXPECT_LT(box.x0, w / 20);
        EXPECT_LT(box.y0, h / 20);
        EXPECT_LT(box.x1, w / 2) << "leaves the game in view";
        EXPECT_LT(box.y1, h / 2);
        EXPECT_GE(box.y1 - box.y0, 4 * 12) << "four lines of at least 12 pixels";
        heightBySide[std::min(w, h)] = box.y1 - box.y0;
    }
    // Text height is compared by shorter side, so the 2400×1080 phone shape has to get larger text
    // than 1280×720, and that larger than the 600-wide portrait.
    EXPECT_GT(heightBySide[1080], heightBySide[720]);
    EXPECT_GT(heightBySide[720], heightBySide[600]);
}

}  // namespace
}  // namespace plimo
