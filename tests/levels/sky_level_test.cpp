// The clouds (level 8) and the keep (level 9) played by their shipped replays on the real engine
// and a fresh store, frame by frame, with what each replay shows of the levels' hazards at work:
// lilac clouds dropping 0.3 s after a touch, storms striking on their beat while the ball waits
// at a hedge, planks sinking under the ball, jump pads throwing it up the cliff, a continue
// putting the fallen clouds back; the plate lowering the drawbridge, and each key showing its
// door under its own camera for 601 frames while the ball comes to no harm.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "ball/player.h"
#include "engine/headless_driver.h"
#include "hazards/downsect.h"
#include "levels/replay.h"

namespace plimo {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

/// A shipped level opened as its menu button opens it, played by an input script.
struct Level {
    // Each Level owns its harness, so every test plays on its own runtime and store, and nothing
    // carries over from one test to the next.
    test::Harness h;
    InputScript script;

    // The replay is read before the harness is built, because it is an argument of the constructor
    // delegated to. If it can't be read or parsed, a failure is recorded and the level opens with
    // an empty script.
    explicit Level(int n)
        : Level(n, test::readReplay(test::kContent + "/replays/level" + std::to_string(n) + ".txt")) {}
    Level(int n, InputScript s) : script(std::move(s)) { test::openLevel(h, n); }

    /// Plays the script to its end (or `last`), calling `look` after every frame with its number.
    void play(const std::function<void(long)>& look, long last = 0) {
        // A `last` of 0 stands for the script's own last frame. The ASSERT below leaves this
        // method alone, not the test that called it, so after a stopped run the caller's later
        // checks still execute on the state reached.
        const HeadlessRun run = runHeadless(h.runtime, script, last ? last : script.lastFrame(), look);
        ASSERT_FALSE(run.stopped) << h.runtime.stopMessage();
    }
    // Throwing lets the lookup return a reference and still name the path that failed. The
    // exception passes through a running `look` as well, so a renamed object ends the test there.
    Object& at(const std::string& path) {
        Object* o = h.scene().findPath(path);
        if (!o) throw std::runtime_error("level has no object " + path);
        return *o;
    }
    Object& ball() { return at("Player"); }
    player& pl() { return ball().require<player>(); }
    // Either flag alone counts as dead, so a check of `isdeath` by itself would be weaker than
    // this one.
    bool alive() { return !pl().isdeath && !pl().deathhh; }
};

// EXPECT is used because ASSERT can't return from a function that has a result. A bad text
// therefore records a failure with its line and gives back an empty script.
InputScript scriptOf(const std::string& text) {
    InputScriptError err;
    auto s = parseInputScript(text, err);
    EXPECT_TRUE(s.has_value()) << err.line << ": " << err.message;
    return s ? *s : InputScript{};
}

/// The frames in which `on` holds, as [first, last] spans.
struct Span {
    long first, last;
    // Both ends count, so the span [5, 7] is 3 frames long and a single frame has length 1.
    int length() const { return static_cast<int>(last - first + 1); }
};
// Needs ascending frame numbers without repeats. For 5, 6, 7, 10 the first three extend one span
// to [5, 7]; 10 doesn't follow 7 and opens [10, 10]. An empty list gives no spans.
std::vector<Span> spans(const std::vector<long>& frames) {
    std::vector<Span> out;
    for (long f : frames) {
        if (!out.empty() && out.back().last == f - 1) out.back().last = f;
        else out.push_back({f, f});
    }
    return out;
}

// --- level 8: the clouds ---------------------------------------------------------------------

TEST(CloudsLevel, LilacCloudsDropThreeTenthsOfASecondAfterTheFirstTouch) {
    Level lv(8);
    const std::vector<std::string> clouds = {"Clouds/Falling Cloud 0", "Clouds/Falling Cloud 1",
                                             "Clouds/Falling Cloud 2", "Clouds/Falling Cloud 3"};
    // Here 0 means "not seen yet", which is why the checks after the run first ask for a touch
    // greater than 0.
    struct Seen {
        long touched = 0, released = 0;
        bool ballOnAtRelease = false;
        float y0 = 0;
    };
    std::vector<Seen> seen(clouds.size());
    // Heights are read before the first frame, so the fall at the end is measured from where the
    // level places the clouds.
    for (size_t i = 0; i < clouds.size(); ++i) seen[i].y0 = lv.at(clouds[i]).position().y;
    lv.play([&](long f) {
        for (size_t i = 0; i < clouds.size(); ++i) {
            Object& c = lv.at(clouds[i]);
            Seen& s = seen[i];
            // Keeps the first frame in which `downtime` shows; later frames, whatever the flag
            // does, can't move it.
            if (!s.touched && c.require<downsect>().downtime) s.touched = f;
            const bool dynamic = c.require<Body>().bodyType() == BodyType::Dynamic;
            // Body and edge collider have to switch in the same frame: a cloud that falls with its
            // collider on, or stands with it off, fails here for even one frame.
            EXPECT_EQ(c.require<EdgeCollider>().enabled(), !dynamic) << clouds[i] << " frame " << f;
            if (!s.released && dynamic) {
                s.released = f;
                const Vec3 b = lv.ball().position();
                // Sampled once, in the release frame. The ball counts as on the cloud when it is
                // less than 1.9 to either side and its centre is between 0.45 and 0.55 above the
                // cloud's position.
                s.ballOnAtRelease =
                    std::fabs(b.x - c.position().x) < 1.9f && std::fabs(b.y - c.position().y - 0.5f) < 0.05f;
            }
        }
    });
    for (size_t i = 0; i < clouds.size(); ++i) {
        SCOPED_TRACE(clouds[i]);
        // Without this, a cloud never touched would have 0 as its touch frame and the sum below
        // would compare against frame 18.
        ASSERT_GT(seen[i].touched, 0) << "the replay never touches it";
        // There is no tolerance: a touch first seen in frame 100 must release the cloud in frame
        // 118, since 0.3 × 60 = 18.
        EXPECT_EQ(seen[i].released, seen[i].touched + 18) << "0.3 s at 60 frames a second";
        EXPECT_LT(lv.at(clouds[i]).position().y, seen[i].y0 - 5.0f) << "it fell away";
    }
    EXPECT_FALSE(seen[1].ballOnAtRelease) << "the ball jumped off the second cloud before it dropped";
    EXPECT_TRUE(lv.pl().Finish);
}

TEST(CloudsLevel, StormsStrikeOnTheirBeatAndTheBallPassesBetweenStrikes) {
    Level lv(8);
    struct Storm {
        std::string path;
        float x;
        // Frames are appended as they are played, so the list is ascending; both `spans` and the
        // binary search further down depend on that.
        std::vector<long> on;
        bool struckNearTheWaitingBall = false;
        std::vector<long> ballUnder;
    };
    // The x values are typed in, not read from the cloud objects, so moving a storm in the level
    // means changing them here too.
    std::vector<Storm> storms = {{"Storms/Storm Cloud 1", 46.5f, {}, false, {}},
                                 {"Storms/Storm Cloud 2", 53.5f, {}, false, {}}};
    lv.play([&](long f) {
        for (Storm& s : storms) {
            Object& cloud = lv.at(s.path);
            const bool zone = cloud.requireChild("Strike").require<BoxCollider>().enabled();
            const Color c = cloud.require<Sprite>().color;
            // The logic's colour, the deadly zone and the drawn bolt go together.
            EXPECT_EQ(c, zone ? Color::red() : Color::grey()) << s.path << " frame " << f;
            EXPECT_EQ(cloud.requireChild("Bolt").require<Sprite>().visible, zone) << s.path << " frame " << f;
            if (zone) s.on.push_back(f);
            const float dx = lv.ball().position().x - s.x;
            // For the storm at 46.5 this covers ball positions between 45.6 and 47.4.
            if (std::fabs(dx) < 0.9f) s.ballUnder.push_back(f);
            // The waiting place is 2 to 4.5 units to the left of the storm, so 42.0 to 44.5 for
            // the one at 46.5. One frame of a strike with the living ball there is enough.
            if (zone && dx > -4.5f && dx < -2.0f && lv.alive()) s.struckNearTheWaitingBall = true;
        }
        EXPECT_TRUE(lv.alive()) << "frame " << f;
    });
    for (Storm& s : storms) {
        SCOPED_TRACE(s.path);
        const std::vector<Span> strikes = spans(s.on);
        // Being an ASSERT, this also protects the comparison at the end of the test, which takes
        // the second strike of both storms by index.
        ASSERT_GE(strikes.size(), 5u);
        for (size_t i = 0; i < strikes.size(); ++i) {
            // 0.9 s at 60 frames a second is 54 frames, and 53 to 55 pass. A strike cut off by the
            // end of the replay would count as a short one.
            EXPECT_LE(std::abs(strikes[i].length() - 54), 1) << "strike " << i << ": 0.9 s";
            if (i > 0) {
                // Measured from start to start, so the beat of 3 × 60 = 180 frames contains the
                // strike itself.
                EXPECT_LE(std::abs(strikes[i].first - strikes[i - 1].first - 180), 1) << "a 3 s beat";
            }
        }
        EXPECT_TRUE(s.struckNearTheWaitingBall) << "the ball waited before it, at a hedge, through a strike";
        ASSERT_FALSE(s.ballUnder.empty()) << "the ball passes under it";
        // Looks up each frame with the ball underneath among the strike frames; one hit means the
        // ball was under an open zone.
        for (long f : s.ballUnder) EXPECT_FALSE(std::binary_search(s.on.begin(), s.on.end(), f)) << "frame " << f;
    }
    // The third cloud strikes half a beat after the second, so that no straight run passes both.
    const long second = spans(storms[0].on)[1].first, third = spans(storms[1].on)[1].first;
    // The inner difference loses its sign because either storm may come first: starts at 200 and
    // 290, or at 200 and 110, both give 90 frames, which is 1.5 s.
    EXPECT_LE(std::abs(std::abs(third - second) - 90), 1);
}

TEST(CloudsLevel, PlanksSinkOnlyWhileTheBallIsOverThemAndStayDown) {
    struct PlankCase {
        const char* area;
        // Distance sunk per frame, not per second.
        float speed;
        // The bounds limit how long the ball may weigh on a plank. At 0.02 a frame, 1.0 to 1.4 is
        // 50 to 70 frames; at 0.012, 1.0 to 1.6 is about 84 to 133.
        float sinkAtLeast, sinkAtMost;
    };
    const PlankCase cases[] = {{"Planks/Sinking Plank 1", 0.02f, 1.0f, 1.4f},
                               {"Planks/Sinking Bridge", 0.012f, 1.0f, 1.6f}};
    Level lv(8);
    struct Seen {
        float y0 = 0, last = 0;
        long sinking = 0;
    };
    std::vector<Seen> seen(std::size(cases));
    // Start height and previous height begin equal, so the very first frame's movement is checked
    // as well.
    for (size_t i = 0; i < std::size(cases); ++i)
        seen[i].y0 = seen[i].last = lv.at(std::string(cases[i].area) + "/Plank").position().y;
    lv.play([&](long f) {
        for (size_t i = 0; i < std::size(cases); ++i) {
            Object& area = lv.at(cases[i].area);
            const float y = area.requireChild("Plank").position().y;
            const bool wda = area.require<Animator>().getBool("wda");
            // One comparison covers both halves of the rule: with `wda` set the plank drops by
            // exactly one step, and without it the plank may neither sink nor rise again.
            EXPECT_NEAR(y, seen[i].last - (wda ? cases[i].speed : 0.0f), 1e-5) << cases[i].area << " frame " << f;
            if (wda) ++seen[i].sinking;
            // Has to come after the comparison, which needs the height of the frame before.
            seen[i].last = y;
        }
    });
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].area);
        EXPECT_GT(seen[i].sinking, 30) << "frames the ball was over it";
        const float sunk = seen[i].y0 - seen[i].last;
        EXPECT_GE(sunk, cases[i].sinkAtLeast);
        EXPECT_LE(sunk, cases[i].sinkAtMost);
        EXPECT_FALSE(lv.at(cases[i].area).require<Animator>().getBool("wda")) << "the ball has left it";
    }
    EXPECT_TRUE(lv.pl().Finish);
}

TEST(CloudsLevel, JumpPadsThrowTheBallUpOverTheStarAndOntoTheCliff) {
    Level lv(8);
    struct Pad {
        const char* path;
        long touched = 0;
        // The -100 values lie below anything the checks accept, so the first real sample replaces
        // them and a missing one fails.
        float vyBefore = 0, vyAfter = -100, highest = -100;
    };
    Pad pads[] = {{"Pads/Jump Pad 1"}, {"Pads/Jump Pad 2"}};
    float landedOnCliff = -100;
    lv.play([&](long f) {
        const float vy = lv.ball().require<Body>().velocity().y, y = lv.ball().position().y;
        for (Pad& p : pads) {
            const bool in = lv.at(p.path).require<Animator>().getBool("icerde");
            // Only the first touch counts. `vyBefore` is the speed in that frame, and the gain is
            // measured from it, so the check relies on the throw showing in a later frame.
            if (in && !p.touched) {
                p.touched = f;
                p.vyBefore = vy;
            }
            // A physics step of 0.02 s lasts 1.2 frames, so the throw has time to show within the
            // touch frame and the three after it.
            if (p.touched && f <= p.touched + 3) p.vyAfter = std::max(p.vyAfter, vy);
            if (p.touched && f <= p.touched + 60) p.highest = std::max(p.highest, y);
        }
        // The 40 frames' delay keeps the ball's contact around the pad itself from counting as a
        // landing. The test against -99 keeps the first landing and ignores later rest on the
        // ground.
        if (pads[1].touched && f > pads[1].touched + 40 && lv.ball().position().x < 100 && landedOnCliff < -99 &&
            lv.pl().isGrounded && std::fabs(vy) < 0.01f)
            landedOnCliff = y;
    });
    for (const Pad& p : pads) {
        SCOPED_TRACE(p.path);
        ASSERT_GT(p.touched, 0);
        // 13600 for one physics step of 0.02 s on the ball's mass of 10: 27.2 up, less a step of gravity.
        EXPECT_NEAR(p.vyAfter - p.vyBefore, 27.2f, 1.5f);
        EXPECT_GT(p.highest, 5.4f);
    }
    EXPECT_GE(lv.pl().StarCount, 6) << "the first pad's throw takes the star over it";
    // If the ball never landed, the value is still -100 and fails here too.
    EXPECT_NEAR(landedOnCliff, 4.0f, 0.05f) << "the second pad's throw lands on the cliff";
}

TEST(CloudsLevel, TurningDecorationsTurnByTheirStepEveryFrame) {
    struct Turner {
        const char* path;
        float step;
    };
    const Turner turners[] = {
        {"Pinwheels/Pinwheel 1/Wheel", 3.0f}, {"Pinwheels/Pinwheel 2/Wheel", -4.0f}, {"Sky/Sun Rays", 0.25f}};
    Level lv(8);
    std::vector<float> before;
    for (const Turner& t : turners) before.push_back(lv.at(t.path).localEulerAngles().z);
    // After 101 frames the expected turns are 303, -404 and 25.25 degrees. None is a whole number
    // of circles, so a decoration standing still can't pass.
    lv.play([](long) {}, 101);
    for (size_t i = 0; i < std::size(turners); ++i) {
        // The remainder removes whole circles, as the angle read back may have wrapped. From 350,
        // a turn of 303 may read 293: 293 - 350 - 303 = -360, which becomes 0.
        const float turned =
            std::remainder(lv.at(turners[i].path).localEulerAngles().z - before[i] - 101 * turners[i].step, 360.0f);
        EXPECT_NEAR(turned, 0.0f, 0.05f) << turners[i].path;
    }
}

TEST(CloudsLevel, AContinueAfterAStrikePutsTheFallenCloudsBack) {
    // The replay up to the first hedge, then a hop into the second storm's strike and a continue.
    std::string text;
    // Turns the parsed replay back into script text, frame by frame. Whatever isn't a KeyDown is
    // written as "up", so the copied part has to consist of key events.
    for (const InputScript::Frame& fr : test::readReplay(test::kContent + "/replays/level8.txt").frames)
        if (fr.frame < 660)
            for (const InputScript::Event& e : fr.events)
                text += "frame " + std::to_string(fr.frame) +
                        (e.kind == InputScript::Event::Kind::KeyDown ? " down " : " up ") +
                        std::string(keyName(e.key)) + "\n";
    // The bare last frame has no input; it lets the run go on for ten frames after the click, so
    // the checks see the level after the continue.
    text += "frame 670 down Space\nframe 671 up Space\nframe 790 click Canvas/DeathPanel/ContinueButton\nframe 800\n";
    Level lv(8, scriptOf(text));
    const std::vector<std::string> clouds = {"Clouds/Falling Cloud 1", "Clouds/Falling Cloud 2",
                                             "Clouds/Falling Cloud 3"};
    std::vector<Vec3> start;
    for (const std::string& c : clouds) start.push_back(lv.at(c).position());
    long died = 0;
    // `fallenAtDeath` starts true and can only be cleared, so it means something only once a death
    // was seen. The ASSERT on `died` therefore comes before it is read.
    bool fallenAtDeath = true, struck = false;
    lv.play([&](long f) {
        // Everything below is sampled once, in the first frame that shows the death, before the
        // continue can put anything back.
        if (died || !lv.pl().isdeath) return;
        died = f;
        struck = lv.at("Storms/Storm Cloud 1/Strike").require<BoxCollider>().enabled();
        for (size_t i = 0; i < clouds.size(); ++i)
            fallenAtDeath = fallenAtDeath && lv.at(clouds[i]).position().y < start[i].y - 5;
    });
    // A death at or before the hop in frame 670 fails, as does no death at all, which leaves 0.
    ASSERT_GT(died, 670);
    EXPECT_TRUE(struck) << "killed by the strike";
    EXPECT_TRUE(fallenAtDeath);
    EXPECT_EQ(lv.pl().checkName, "Checkpoint 1");
    EXPECT_TRUE(lv.alive());
    // The continue sets the ball down 2 units to the right of the checkpoint; the half unit allows
    // for movement until the script ends.
    EXPECT_NEAR(lv.ball().position().x, lv.at("Checkpoints/Checkpoint 1").position().x + 2, 0.5f);
    for (size_t i = 0; i < clouds.size(); ++i) {
        SCOPED_TRACE(clouds[i]);
        Object& c = lv.at(clouds[i]);
        // Compared without tolerance: the cloud must be exactly where it was before the first
        // frame.
        EXPECT_EQ(c.position(), start[i]);
        EXPECT_EQ(c.require<Body>().bodyType(), BodyType::Static);
        EXPECT_TRUE(c.require<EdgeCollider>().enabled());
    }
}

// The bridge sinks by a fixed step per frame, so a faster display sinks it faster: a ball that
// rolls across and jumps at its far end still reaches the bank at 60 and at 120 frames a second.
TEST(CloudsLevel, TheLongBridgeCanBeCrossedAtSixtyAndAHundredAndTwentyFramesASecond) {
    for (float hz : {60.0f, 120.0f}) {
        SCOPED_TRACE(hz);
        // The script is empty because this test feeds its own input to the runtime frame by frame;
        // the constructor is used to open the level.
        Level lv(8, InputScript{});
        lv.h.frames(2);
        lv.ball().setPosition({68.5f, 0.5f, 0});
        Input in;
        in.held.set(static_cast<size_t>(Key::D));
        // D is newly pressed in the first frame only, and this bit is cleared at the end of the
        // loop body, while `held` keeps the key down throughout.
        in.wentDown.set(static_cast<size_t>(Key::D));
        bool jumped = false;
        const float end = lv.at("Planks/Sinking Bridge/Plank").position().x + 4.6f;
        // The limit is five seconds of play, 300 frames at 60 and 600 at 120. Running out of it
        // leaves the ball short of 84, which the checks below catch.
        for (int i = 0; i < static_cast<int>(hz * 5) && lv.alive() && lv.ball().position().x < 84.0f; ++i) {
            // True for a single frame: `jumped` latches right after, so Space is pressed once and
            // its bit is cleared in the next round.
            const bool jump = !jumped && lv.ball().position().x >= end;
            in.wentDown.set(static_cast<size_t>(Key::Space), jump);
            jumped = jumped || jump;
            // At 0.012 a frame the bridge sinks 0.72 units a second at 60 frames and 1.44 at 120,
            // while the frame time passed here halves.
            lv.h.runtime.frame(1.0f / hz, in);
            ASSERT_FALSE(lv.h.runtime.stopped()) << lv.h.runtime.stopMessage();
            in.wentDown.reset(static_cast<size_t>(Key::D));
        }
        EXPECT_TRUE(jumped);
        EXPECT_TRUE(lv.alive());
        EXPECT_GE(lv.ball().position().x, 84.0f);
        EXPECT_NEAR(lv.ball().position().y, 0.5f, 0.05f) << "on the bank past the bridge";
    }
}

// --- level 9: the keep -----------------------------------------------------------------------

TEST(KeepLevel, ThePlateLowersTheDrawbridgeForGoodWhileTheBallWaitsOnIt) {
    Level lv(9);
    Animator& plate = lv.at("Drawbridge Props/Bridge Plate").require<Animator>();
    Object& bridge = lv.at("Drawbridge Props/Drawbridge");
    long pressed = 0, leftPlate = 0, down = 0;
    lv.play([&](long f) {
        const bool de = plate.getBool("de"), ed = bridge.require<Animator>().getBool("ed");
        const float angle = bridge.localEulerAngles().z;
        // Updated before the comparison of `ed` below, so the bridge's flag must come on in the
        // very frame in which the plate's does.
        if (!pressed && de) pressed = f;
        if (pressed && !leftPlate && !de) leftPlate = f;
        EXPECT_EQ(ed, pressed != 0) << "frame " << f;  // on with the plate's first press, and for good
        // The remainder brings an angle such as 359.995 to -0.005, so a bridge lying flat is
        // recognised from either side of zero.
        if (!down && pressed && std::fabs(std::remainder(angle, 360.0f)) < 0.01f) down = f;
        // While the bridge stands up the ball waits before it, on the plate.
        if (std::remainder(angle, 360.0f) > 60.0f) {
            EXPECT_LT(lv.ball().position().x, -3.1f) << "frame " << f;
        }
        EXPECT_TRUE(lv.alive()) << "frame " << f;
    });
    ASSERT_GT(pressed, 0);
    EXPECT_GT(leftPlate, pressed);
    // 1.3 × 60 = 78 frames, counted from the press and held to exactly.
    EXPECT_EQ(down, pressed + 78) << "the bridge's 1.3 s fall";
    EXPECT_FALSE(plate.getBool("de"));
    EXPECT_NEAR(std::remainder(bridge.localEulerAngles().z, 360.0f), 0.0f, 0.01f);
    EXPECT_GE(lv.pl().StarCount, 2) << "the star over the moat";
}

TEST(KeepLevel, EachKeyShowsItsDoorUnderItsOwnCameraFor601FramesWhileTheBallIsSafe) {
    // The doors move in frames 168 to 601 of the sequence, which is 434 steps of 0.005, or 2.17
    // units.
    constexpr float kMove = 434 * 0.005f;
    struct KeyCase {
        const char* key;
        const char* camera;
        Vec2 left, right;  // how far "DoorLeft" (and the sinking door under it) and "DoorRight" move
    };
    // The hatch key parts the two doors sideways; the door key sinks DoorLeft with what hangs
    // under it and leaves DoorRight alone.
    const KeyCase cases[] = {{"Keys/Hatch Key", "Keys/Hatch Camera", {-kMove, 0}, {kMove, 0}},
                             {"Keys/Door Key", "Keys/Door Camera", {0, -kMove}, {0, 0}}};
    Level lv(9);
    Object& mainCamera = lv.at("Main Camera");
    Object& left = lv.at("Doors/DoorLeft");
    Object& right = lv.at("Doors/DoorRight");
    Object& door = lv.at("Doors/DoorLeft/Sinking Door");
    struct Seen {
        long first = 0, last = 0;
        Vec3 left0, right0, door0, leftAt167, leftAt168;
        bool alive = true;
        float ballLowest = 100;
    };
    std::vector<Seen> seen(std::size(cases));
    lv.play([&](long f) {
        for (size_t i = 0; i < std::size(cases); ++i) {
            Object& cam = lv.at(cases[i].camera);
            Seen& s = seen[i];
            const bool shown = lv.h.scene().activeCamera() == &cam.require<Camera>();
            if (shown && !s.first) {
                s.first = f;
                EXPECT_FALSE(lv.at(cases[i].key).require<Sprite>().enabled()) << "the key is taken";
                EXPECT_TRUE(cam.require<Animator>().getBool("cameratime"));
                EXPECT_FALSE(mainCamera.activeSelf());
            }
            if (shown) {
                // Overwritten while the camera shows, so a second showing or a gap would stretch
                // the span and break the count of 601.
                s.last = f;
                s.alive = s.alive && lv.alive();
                s.ballLowest = std::min(s.ballLowest, lv.ball().position().y);
            }
            // Refreshed until the camera first shows, so the baseline is the frame just before.
            // What an earlier key already moved is thus part of it, and the differences belong to
            // this key alone.
            if (!s.first) {
                s.left0 = left.position();
                s.right0 = right.position();
                s.door0 = door.position();
            }
            // The first shown frame is number 1 of the sequence, so number 167 is 166 frames
            // later.
            if (s.first && f == s.first + 166) s.leftAt167 = left.position();
            if (s.first && f == s.first + 167) s.leftAt168 = left.position();
            // This is number 602, the first frame after the sequence, when the cameras must have
            // changed back.
            if (s.first && f == s.first + 601) {
                EXPECT_TRUE(mainCamera.activeSelf());
                EXPECT_FALSE(cam.activeSelf());
                EXPECT_FALSE(lv.at(cases[i].key).activeSelf());
                const Vec3 l = left.position(), r = right.position(), d = door.position();
                // The tolerance leaves room for rounding over 434 small float additions.
                EXPECT_NEAR(l.x - s.left0.x, cases[i].left.x, 1e-3);
                EXPECT_NEAR(l.y - s.left0.y, cases[i].left.y, 1e-3);
                EXPECT_NEAR(r.x - s.right0.x, cases[i].right.x, 1e-3);
                EXPECT_NEAR(r.y - s.right0.y, cases[i].right.y, 1e-3);
                EXPECT_NEAR(d.x - s.door0.x, cases[i].left.x, 1e-3) << "the sinking door hangs under DoorLeft";
                EXPECT_NEAR(d.y - s.door0.y, cases[i].left.y, 1e-3);
            }
        }
    });
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].key);
        const Seen& s = seen[i];
        ASSERT_GT(s.first, 0) << "the replay takes the key";
        EXPECT_EQ(s.last - s.first + 1, 601);
        EXPECT_EQ(s.leftAt167, s.left0) << "frame 167 of the sequence moves nothing";
        EXPECT_NE(s.leftAt168, s.left0) << "frame 168 moves the doors";
        EXPECT_TRUE(s.alive) << "nothing hurts the ball while the door camera shows";
    }
    // The lowest point is taken only from frames under the hatch camera, so a drop at another time
    // doesn't count.
    EXPECT_LT(seen[0].ballLowest, 0.6f) << "the ball dropped through the hatch while it opened";
    // Where the doors went, stone or ground hides them: the hatch's leaves inside the rampart and
    // the tower, the sinking door under the ground, which the ball then rolled over.
    const Vec3 l = left.position(), r = right.position(), d = door.position();
    // The offsets added here and below lead from a door's position to the edge that has to be
    // hidden.
    EXPECT_LE(l.x + 0.75f, 24.0f);
    EXPECT_GE(l.y - 0.25f, 0.0f);
    EXPECT_GE(r.x - 0.75f, 27.0f);
    EXPECT_GE(r.y - 0.25f, 2.2f);
    EXPECT_NEAR(d.x, 60.0f, 1e-3);
    EXPECT_LE(d.y + 1.0f, 0.0f);
    EXPECT_GT(lv.ball().position().x, 90.0f);
    EXPECT_TRUE(lv.pl().Finish);
}

}  // namespace
}  // namespace plimo
