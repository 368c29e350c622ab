// The real window under a private X server: a few frames of the shipped demo, and a recording
// that replays headless to the very same end state.
#include <gtest/gtest.h>

#include <SDL.h>

#include <fstream>
#include <sstream>

#include "behaviours.h"
#include "engine/dump.h"
#include "engine/input_script.h"
#include "engine/scene_file.h"
#include "frontend/window.h"
#include "frontend/xvfb.h"
#include "support/harness.h"

namespace plimo {
namespace {

struct FileGame {
    std::unique_ptr<SqlitePrefs> prefs;
    std::unique_ptr<Runtime> runtime;

    FileGame(const std::string& storePath, const std::string& scene) {
        registerEngineComponents();
        registerBehaviours(registry());
        prefs = SqlitePrefs::open(storePath);
        runtime = std::make_unique<Runtime>(RuntimeOptions{prefs.get(), nullptr, false, {1280, 720}});
        Diagnostics diags;
        runtime->setManifest(loadManifest(defaultManifestPath(), diags));
        runtime->setSceneBuilder(fileSceneBuilder());
        runtime->startScene(scene);
    }
};

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void pushKey(SDL_Scancode sc, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = sc;
    SDL_PushEvent(&e);
}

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

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!xvfb_.ok()) GTEST_SKIP() << xvfb_.why();
        display_.emplace("DISPLAY", xvfb_.display().c_str());
    }
    test::Xvfb xvfb_;
    std::optional<test::EnvGuard> display_;
    test::EnvGuard video_{"SDL_VIDEODRIVER", "x11"};
    test::EnvGuard audio_{"SDL_AUDIODRIVER", "dummy"};
    test::EnvGuard wayland_{"WAYLAND_DISPLAY", nullptr};
};

TEST_F(WindowTest, TheDisplayIsSeenOnlyWhenThereIsOne) {
    std::string why;
    EXPECT_TRUE(displayAvailable(&why)) << why;
    test::EnvGuard none("DISPLAY", nullptr);
    EXPECT_FALSE(displayAvailable(&why));
    EXPECT_NE(why.find("DISPLAY"), std::string::npos) << why;
}

TEST_F(WindowTest, ADeadDisplayIsNoDisplay) {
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
    o.beforeFrame = [&](long f) { seen = f; };
    EXPECT_EQ(playInWindow(*game.runtime, o), 0);
    EXPECT_EQ(seen, 20);
    EXPECT_EQ(game.runtime->frameCount(), 20);
    EXPECT_FALSE(game.runtime->stopped()) << game.runtime->stopMessage();
}

TEST_F(WindowTest, AStoppedSceneKeepsTheWindowOpenAndExitsThree) {
    test::TempDir dir;
    FileGame game(dir.file("p.sqlite"), "demo");
    game.runtime->clickButton("No/Such/Button");
    WindowOptions o;
    o.maxFrames = 10;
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
    o.maxFrames = 1000;
    o.beforeFrame = [](long f) {
        if (f == 5) {
            SDL_Event e{};
            e.type = SDL_QUIT;
            SDL_PushEvent(&e);
        }
    };
    EXPECT_EQ(playInWindow(*game.runtime, o), 0);
    EXPECT_EQ(game.runtime->frameCount(), 4);
}

TEST_F(WindowTest, ARecordingReplaysHeadlessToTheSameEndState) {
    test::TempDir dir;
    std::string rec = dir.file("rec.txt");
    FileGame live(dir.file("live.sqlite"), "demo");
    WindowOptions o;
    o.maxFrames = 90;
    o.recordPath = rec;
    o.beforeFrame = [](long f) {
        switch (f) {
            case 5: pushKey(SDL_SCANCODE_RIGHT, true); break;
            case 6: pushKey(SDL_SCANCODE_RIGHT, true); break;  // a repeat from a second press event
            case 30: pushKey(SDL_SCANCODE_SPACE, true); break;
            case 33: pushKey(SDL_SCANCODE_SPACE, false); break;
            case 40: pushKey(SDL_SCANCODE_RIGHT, false); break;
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
    ASSERT_EQ(script->lastFrame(), 90);
    for (const InputScript::Frame& f : script->frames) ASSERT_TRUE(f.dt) << "frame " << f.frame << " has its time";

    // What the recording holds: one Right press (not two), the ups, the click at flipped y.
    const InputScript::Frame* f5 = script->at(5);
    ASSERT_TRUE(f5);
    bool rightDown = false;
    for (const auto& e : f5->events) rightDown |= e.kind == InputScript::Event::Kind::KeyDown && e.key == Key::Right;
    EXPECT_TRUE(rightDown);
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
            EXPECT_FLOAT_EQ(e.position.y, 720.0f - 210.0f);
        }
    }
    EXPECT_TRUE(pressed);

    FileGame replay(dir.file("replay.sqlite"), "demo");
    Input input;
    for (long f = 1; f <= script->lastFrame(); ++f) {
        const InputScript::Frame* fr = script->at(f);
        input = nextInput(input, fr);
        replay.runtime->frame(fr && fr->dt ? *fr->dt : 1.0f / 60.0f, input);
    }
    EXPECT_EQ(dumpState(*replay.runtime->scene(), *replay.prefs), liveDump);
    EXPECT_TRUE(replay.runtime->input().key(Key::Left)) << "the last key is still held at the end";
}

}  // namespace
}  // namespace plimo
