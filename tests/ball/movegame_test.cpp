// The level buttons on a real level: pads, jump and swim, pause and continue, the panels'
// buttons, the character look, and the desktop keys.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "ball/MoveGame.h"
#include "ball/player.h"
#include "behaviours.h"
#include "camera/camerafollow.h"
#include "engine/scene_file.h"
#include "support/harness.h"

namespace plimo {
namespace {

// PLIMO_TEST_DIR comes from the build. The path ends in a slash because the scene file names are
// appended to it directly.
const std::string kFixtures = std::string(PLIMO_TEST_DIR) + "/ball/fixtures/";

// One running game per test: a harness whose manifest names two fixture scenes, "menu" and
// "level". With start true the level has already run its first frame when the constructor returns.
// With start false nothing is loaded yet, so a test can still change preferences, swap the
// manifest or switch a component off before that frame, and must then start the scene itself.
struct Level {
    test::Harness h;
    explicit Level(const std::string& character = "", bool start = true) {
        // The behaviour types are registered before a scene is started, since the scene file
        // refers to them. A Level is built many times in one process, hence registerOnce for the
        // three game types.
        registerBehaviours(registry());
        test::registerOnce<player>();
        test::registerOnce<camerafollow>();
        test::registerOnce<MoveGame>();
        Manifest m;
        m.scenes = {{"menu", kFixtures + "movegame_menu.json"}, {"level", kFixtures + "movegame_level.json"}};
        m.first = "level";
        h.runtime.setManifest(m);
        h.runtime.setSceneBuilder(fileSceneBuilder());
        // Stored before the scene starts, because MoveGame picks the character's look while the
        // level sets up. A later write would not reach whichcharacter.
        h.prefs->setText("Character", character);
        if (start) begin();
    }
    // Starting the scene runs the set-up and the frame after it runs the first update, so a
    // content or script error from either shows here as a stopped run and not as a puzzling
    // failure later in the test.
    void begin() {
        h.runtime.startScene("level");
        h.frame();
        EXPECT_FALSE(h.runtime.stopped()) << h.runtime.stopMessage();
    }
    // Splits the path at its first slash: "Canvas/PausePanel/Menu" looks for the root "Canvas" and
    // asks it for the child "PausePanel/Menu". Without a slash the whole path is the root's name,
    // as substr up to npos takes everything. The loop does not stop at a match, so of two roots
    // with one name the last decides. An object that is not found throws, which fails the test by
    // name instead of dereferencing null.
    Object& obj(const std::string& path) {
        Object* o = nullptr;
        for (Object* r : h.scene().roots()) {
            auto slash = path.find('/');
            std::string root = path.substr(0, slash);
            if (r->name() == root) o = slash == std::string::npos ? r : r->child(path.substr(slash + 1));
        }
        if (!o) throw std::runtime_error("no object " + path);
        return *o;
    }
    // These three look the object up afresh on each call, so they stay right after a restart or a
    // scene change. A reference a test keeps from them belongs to the scene it was taken from.
    player& pl() { return obj("Player").require<player>(); }
    MoveGame& mg() { return obj("Game Controls").require<MoveGame>(); }
    Body& body() { return obj("Player").require<Body>(); }
    // Presses the button and runs the frame in which the effects of the press are seen. The ASSERT
    // leaves only this helper, not the calling test, which goes on with its own checks.
    void click(const std::string& path) {
        h.runtime.clickButton(path);
        h.frame();
        ASSERT_FALSE(h.runtime.stopped()) << h.runtime.stopMessage();
    }
    // Builds the input of one frame. A key in `down` is also marked held, as on a real keyboard,
    // while a key in `up` is not. A full press is therefore three kinds of frame: keys({k}), then
    // keys({}, {}, {k}) for as long as it is held, then keys({}, {k}).
    static Input keys(std::initializer_list<Key> down, std::initializer_list<Key> up = {},
                      std::initializer_list<Key> held = {}) {
        Input in;
        for (Key k : down) in.wentDown.set(static_cast<size_t>(k)), in.held.set(static_cast<size_t>(k));
        for (Key k : held) in.held.set(static_cast<size_t>(k));
        for (Key k : up) in.wentUp.set(static_cast<size_t>(k));
        return in;
    }
    /// Frames until at least one physics step ran.
    void steps(int frames = 3) {
        h.frames(frames);
        ASSERT_FALSE(h.runtime.stopped()) << h.runtime.stopMessage();
    }
};

// --- the character look ----------------------------------------------------------

TEST(MoveGameLook, ShowsOnlyTheLookAtTheCharactersIndex) {
    // `shown` is the position in `looks` below. The last two rows fix the fallback: names match by
    // exact case, so "lemon" is as unknown as "Fish", and both show look 0.
    const struct {
        const char* stored;
        int shown;
    } cases[] = {{"", 0},       {"Orange", 0}, {"Corona", 1}, {"Tomato", 2}, {"Football", 3},
                 {"Quillo", 4}, {"Lemon", 5},  {"lemon", 0},  {"Fish", 0}};
    const char* looks[] = {"Orange", "Corona", "Tomato", "Football", "Quillo", "Lemon"};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("Character \"") + c.stored + "\"");
        Level level(c.stored);
        // The stored text is kept as it was, even when it names no look: "Fish" stays "Fish" while
        // the orange is shown.
        EXPECT_EQ(level.mg().whichcharacter, c.stored);
        // All six looks are checked, so a second look left active fails as surely as a wrong one.
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(level.obj(std::string("Looks/") + looks[i]).activeSelf(), i == c.shown) << looks[i];
        EXPECT_EQ(level.mg().Pl, &level.pl());
        EXPECT_EQ(level.mg().Rb, &level.body());
        EXPECT_EQ(level.mg().JumpSound, &level.obj("JumpSound").require<SoundSource>());
        EXPECT_FLOAT_EQ(level.mg().SeaSpeed, 0.0f);
    }
}

// Writes a copy of the level fixture with the last look cut from its list, then starts it with the
// character that needs that entry. The level must refuse with a message naming the "characters"
// list rather than index past its end.
TEST(MoveGameLook, ALookIndexBeyondTheListIsAContentError) {
    Level level("Lemon", false);
    // Only five looks: the lemon's index 5 is missing.
    std::string text;
    {
        std::FILE* f = std::fopen((kFixtures + "movegame_level.json").c_str(), "r");
        ASSERT_TRUE(f);
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
        std::fclose(f);
    }
    const std::string full = ", \"Looks/Lemon\" ]";
    auto at = text.find(full);
    // The search text has to match the fixture's spacing exactly. If the fixture is reformatted
    // the test stops here, instead of running on an uncut list.
    ASSERT_NE(at, std::string::npos);
    text.replace(at, full.size(), " ]");
    std::string path = level.h.dir.file("short_looks.json");
    std::FILE* out = std::fopen(path.c_str(), "w");
    std::fputs(text.c_str(), out);
    std::fclose(out);
    // Replaces the manifest the constructor set, so "level" now means the shortened copy. This has
    // to come before startScene.
    Manifest m;
    m.scenes = {{"menu", kFixtures + "movegame_menu.json"}, {"level", path}};
    level.h.runtime.setManifest(m);
    // Both ways of reporting are accepted: a ContentError thrown out of the start, or a run that
    // has stopped with a message. If neither happens, the ASSERT on stopped() fails.
    try {
        level.h.runtime.startScene("level");
        level.h.frame();
        ASSERT_TRUE(level.h.runtime.stopped());
        EXPECT_NE(level.h.runtime.stopMessage().find("characters"), std::string::npos);
    } catch (const ContentError& e) {
        EXPECT_NE(std::string(e.what()).find("characters"), std::string::npos) << e.what();
    }
}

TEST(MoveGameLook, ABeachLevelSwitchesTheWaterColliderOff) {
    for (bool beach : {false, true}) {
        SCOPED_TRACE(beach ? "beach" : "not a beach");
        Level level("", false);
        level.h.runtime.startScene("level");
        // Set-up ran already with the content's value; run it again as a beach level would.
        MoveGame& mg = level.mg();
        mg.isbeach = beach;
        mg.onSetUp();
        Collider& water = level.obj("watter").require<BoxCollider>();
        EXPECT_EQ(water.enabled(), !beach);
        // Water is filled in only on a beach. Elsewhere it stays null and the collider is left on.
        EXPECT_EQ(mg.Water, beach ? &water : nullptr);
    }
}

// --- pads --------------------------------------------------------------------

TEST(MoveGamePads, PadsSetTheRequestsAndEitherReleaseClearsBoth) {
    // One handler call and the player's state expected after it. isfollow goes with the last
    // press: a right press sets it, a left press clears it, and a release leaves it alone. So in
    // "both, left released" the release drops left and right together, but isfollow stays true.
    struct Step {
        const char* handler;
        bool left, right, isfollow;
    };
    const struct {
        const char* name;
        Step steps[3];
    } cases[] = {
        {"right pad", {{"RightDown", false, true, true}, {"RightUp", false, false, true}, {"LeftDown", true, false, false}}},
        {"left pad", {{"LeftDown", true, false, false}, {"LeftUp", false, false, false}, {"RightDown", false, true, true}}},
        {"both, left released", {{"LeftDown", true, false, false}, {"RightDown", true, true, true}, {"LeftUp", false, false, true}}},
        {"both, right released", {{"RightDown", false, true, true}, {"LeftDown", true, true, false}, {"RightUp", false, false, false}}},
        {"sea pads", {{"RightDownInSea", false, true, true}, {"LeftDownINSea", true, true, false}, {"LeftUpInSea", false, false, false}}},
        {"sea right release", {{"LeftDownINSea", true, false, false}, {"RightUpINSea", false, false, false}, {"RightDownInSea", false, true, true}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh level for each case, while the three steps inside a case build on one another.
        Level level;
        MoveGame& mg = level.mg();
        for (const Step& s : c.steps) {
            // Handlers are fetched by name from the type's table, so a handler that exists in C++
            // but was not registered under this name fails too.
            const HandlerInfo* h = mg.type().handler(s.handler);
            ASSERT_TRUE(h) << s.handler;
            h->call(mg, Value());
            EXPECT_EQ(level.pl().left, s.left) << s.handler;
            EXPECT_EQ(level.pl().right, s.right) << s.handler;
            EXPECT_EQ(level.pl().isfollow, s.isfollow) << s.handler;
        }
    }
}

TEST(MoveGamePads, AHeldPadRollsTheBallAndLeftWinsOverRight) {
    Level level;
    // Hold the right pad with the pointer: (290, 110) is its centre on the 1280×720 canvas.
    Input press;
    // pointerDown marks the frame of the press only. The later frames carry pointerHeld alone,
    // which must be enough to keep the request standing.
    press.pointer = {290, 110};
    press.pointerDown[0] = press.pointerHeld[0] = true;
    level.h.frame(press);
    Input hold;
    hold.pointer = press.pointer;
    hold.pointerHeld[0] = true;
    for (int i = 0; i < 5; ++i) level.h.frame(hold);
    EXPECT_TRUE(level.pl().right);
    EXPECT_TRUE(level.pl().isfollow);
    EXPECT_NEAR(level.body().velocity().x, 300.0f * 0.02f, 0.3f);  // 6, less the floor's friction

    // The left pad pressed too, without releasing the right one.
    level.h.runtime.clickButton("Canvas/Left");  // press and release: clears both
    // The pointer still rests on the right pad, but holding without a new press does not bring the
    // cleared request back.
    level.h.frame(hold);
    EXPECT_FALSE(level.pl().left);
    EXPECT_FALSE(level.pl().right);
    // Called directly because one pointer cannot press two pads. With both requests standing the
    // speed must be -6, not 0: they do not cancel out.
    level.mg().LeftDown();
    level.mg().RightDown();
    level.steps();
    EXPECT_NEAR(level.body().velocity().x, -300.0f * 0.02f, 0.3f);

    // The pointer was pressed on the right pad, so this is a right release, yet it also clears the
    // left request made by the direct call above.
    Input up;
    up.pointer = press.pointer;
    up.pointerUp[0] = true;
    level.h.frame(up);
    EXPECT_FALSE(level.pl().left);
    EXPECT_FALSE(level.pl().right);
}

// Each state starts with a right request already standing, so there is something a release could
// wrongly clear. The six handlers must leave left, right and isfollow as that first press set
// them.
TEST(MoveGamePads, DeadOrFinishedPadsChangeNothingNotEvenOnRelease) {
    const struct {
        const char* name;
        bool isdeath, Finish;
    } states[] = {{"killed", true, false}, {"finished", false, true}, {"both", true, true}};
    for (const auto& s : states) {
        SCOPED_TRACE(s.name);
        Level level;
        MoveGame& mg = level.mg();
        player& pl = level.pl();
        mg.RightDown();
        pl.isdeath = s.isdeath;
        pl.Finish = s.Finish;
        for (const char* h : {"LeftDown", "LeftDownINSea", "RightUp", "RightUpINSea", "LeftUp", "LeftUpInSea"})
            mg.type().handler(h)->call(mg, Value());
        EXPECT_TRUE(pl.right);
        EXPECT_FALSE(pl.left);
        EXPECT_TRUE(pl.isfollow);
        // Cleared by hand, since the release handlers are ignored in these states. Now a right
        // press that got through would show.
        pl.right = false;
        mg.RightDownInSea();
        mg.RightDown();
        EXPECT_FALSE(pl.right);
    }
}

// --- jump and swim -------------------------------------------------------------

struct JumpCase {
    const char* name;
    bool grounded, inwater, isdeath, Finish;
    // Written to OrangeJumpSpeed. Zero stands for the drowned ball, whose jump still sounds but
    // adds no speed.
    int jumpForce;
    bool sound;     // the jump sound plays
    bool rises;     // the ball gains upward speed
};

TEST(MoveGameJump, JumpsOnlyFromTheGroundOrWaterAndNeverWhenDeadOrFinished) {
    const JumpCase cases[] = {
        {"on the ground", true, false, false, false, 5500, true, true},
        {"in water", false, true, false, false, 5500, true, true},
        {"in the air", false, false, false, false, 5500, false, false},
        {"killed on the ground", true, false, true, false, 5500, false, false},
        {"finished on the ground", true, false, false, true, 5500, false, false},
        {"drowned: sound, no push", false, true, false, false, 0, true, false},
    };
    for (const JumpCase& c : cases) {
        SCOPED_TRACE(c.name);
        Level level;
        // The ball has to be at rest before its height is noted below, or a fall would look like
        // movement. The flags are written after this, so they decide the jump whatever the physics
        // had found.
        level.steps(30);  // settled on the floor
        player& pl = level.pl();
        pl.isGrounded = c.grounded;
        pl.isinwater = c.inwater;
        pl.isdeath = c.isdeath;
        pl.Finish = c.Finish;
        pl.OrangeJumpSpeed = c.jumpForce;
        SoundSource& sound = level.obj("JumpSound").require<SoundSource>();
        // A counter that goes up by one with each play, so comparing it catches a sound that has
        // already ended.
        auto serial = sound.playSerial();
        float y = level.obj("Player").position().y;
        level.click("Canvas/Jump");
        level.steps(2);
        EXPECT_EQ(sound.playSerial() != serial, c.sound);
        // A jump that sounds also clears isGrounded. A refused one leaves it alone, so "killed on
        // the ground" stays true.
        EXPECT_EQ(pl.isGrounded, c.sound ? false : c.grounded);
        if (c.rises) {
            EXPECT_GT(level.body().velocity().y, 5.0f);  // 5500 × 0.02 ÷ 10 = 11
        } else {
            EXPECT_NEAR(level.obj("Player").position().y, y, 0.05f);
        }
    }
}

// Two jumps are expected in all: one from the first click and one from the long hold. isGrounded
// is set by hand before each, so a jump that is missing or extra can only come from how presses
// are counted.
TEST(MoveGameJump, HoldingTheButtonJumpsOnceEachPressIsOneJump) {
    Level level;
    level.steps(30);
    player& pl = level.pl();
    pl.isGrounded = true;
    SoundSource& sound = level.obj("JumpSound").require<SoundSource>();
    auto serial = sound.playSerial();
    level.click("Canvas/Jump");
    level.click("Canvas/Jump");  // in the air: nothing
    EXPECT_EQ(sound.playSerial(), serial + 1);
    // The pointer held on the button for many frames is still one press.
    Input hold;
    hold.pointer = {1140, 110};
    hold.pointerDown[0] = hold.pointerHeld[0] = true;
    pl.isGrounded = true;
    level.h.frame(hold);
    hold.pointerDown[0] = false;
    for (int i = 0; i < 10; ++i) level.h.frame(hold);
    // Copied from the hold so that the release happens over the same button.
    Input up = hold;
    up.pointerHeld[0] = false;
    up.pointerUp[0] = true;
    level.h.frame(up);
    EXPECT_EQ(sound.playSerial(), serial + 2);
}

// The frame of the press already counts, so frame n of the hold reads 100 × n: 100 on the press,
// 500 on the fifth frame. The release frame itself reads 0; nothing fades out. A click pressed and
// released within one frame leaves nothing behind.
TEST(MoveGameSwim, TheSwimForceGrowsByAHundredPerFrameWhileHeldAndDropsAtOnce) {
    Level level;
    MoveGame& mg = level.mg();
    mg.issea = true;
    level.pl().isinwater = true;
    level.h.runtime.clickButton("Canvas/Swim");  // a click: pressed and released in one frame
    level.h.frame();
    EXPECT_FLOAT_EQ(mg.SeaSpeed, 0.0f);

    Input press;
    press.pointer = {990, 110};
    press.pointerDown[0] = press.pointerHeld[0] = true;
    level.h.frame(press);
    EXPECT_TRUE(mg.isjmp);
    EXPECT_FLOAT_EQ(mg.SeaSpeed, 100.0f);
    Input hold = press;
    hold.pointerDown[0] = false;
    for (int n = 2; n <= 5; ++n) {
        level.h.frame(hold);
        EXPECT_FLOAT_EQ(mg.SeaSpeed, 100.0f * static_cast<float>(n));
    }
    Input up = hold;
    up.pointerHeld[0] = false;
    up.pointerUp[0] = true;
    level.h.frame(up);
    EXPECT_FALSE(mg.isjmp);
    EXPECT_FLOAT_EQ(mg.SeaSpeed, 0.0f);
}

// The swim button is pressed and never released, so the force keeps growing over the frames. In
// water that lifts the ball past 0.2. On the sea floor the first push clears isGrounded, and with
// neither ground nor water left no further push follows, so the ball stays under 0.05.
TEST(MoveGameSwim, TheSwimPushLiftsABallInWaterAndClearsTheGround) {
    const struct {
        const char* name;
        bool inwater, grounded, isdeath;
        bool rises, groundCleared;
    } cases[] = {
        {"in water", true, false, false, true, false},
        {"on the sea floor: one push, then airborne", false, true, false, false, true},
        {"in the air", false, false, false, false, false},
        {"killed in water", true, false, true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Level level;
        level.steps(30);
        MoveGame& mg = level.mg();
        mg.issea = true;
        player& pl = level.pl();
        pl.isinwater = c.inwater;
        pl.isGrounded = c.grounded;
        pl.isdeath = c.isdeath;
        mg.JumpinSeaDown();
        level.h.frame();
        // Checked only where the flag started true; in the other rows it was false from the start.
        if (c.groundCleared) {
            EXPECT_FALSE(pl.isGrounded);
        }
        level.steps(10);
        if (c.rises) {
            EXPECT_GT(level.obj("Player").position().y, 0.2f);
        } else {
            EXPECT_LT(level.obj("Player").position().y, 0.05f);
        }
    }
}

// Calls Speeds by hand with no frame in between, so each call is exactly one step: 0 while not
// pressed, 200 after two calls, 0 on the first call after the release.
TEST(MoveGameSwim, SpeedsFollowsTheSameStepAsTheFrameRule) {
    Level level;
    MoveGame& mg = level.mg();
    mg.Speeds();
    EXPECT_FLOAT_EQ(mg.SeaSpeed, 0.0f);
    mg.JumpinSeaDown();
    mg.Speeds();
    mg.Speeds();
    EXPECT_FLOAT_EQ(mg.SeaSpeed, 200.0f);
    mg.JumpinSeaup();
    mg.Speeds();
    EXPECT_FLOAT_EQ(mg.SeaSpeed, 0.0f);
}

TEST(MoveGameSwim, NothingBuildsUpWhilePaused) {
    Level level;
    MoveGame& mg = level.mg();
    mg.issea = true;
    level.pl().isinwater = true;
    mg.JumpinSeaDown();
    level.h.frame();
    EXPECT_FLOAT_EQ(mg.SeaSpeed, 100.0f);
    // The click runs a frame of its own, so the pause has to hold the growth back in that very
    // frame for the value to stay at 100.
    level.click("Canvas/Pause");
    for (int i = 0; i < 20; ++i) level.h.frame();
    EXPECT_FLOAT_EQ(mg.SeaSpeed, 100.0f);
}

// --- pause, continue, panels ---------------------------------------------------------

TEST(MoveGamePause, PauseStopsTimeAndContinueStoresTheSliders) {
    Level level;
    player& pl = level.pl();
    level.click("Canvas/Pause");
    EXPECT_TRUE(pl.isPause);
    EXPECT_FLOAT_EQ(level.h.runtime.timeScale(), 0.0f);
    EXPECT_TRUE(level.obj("Canvas/Continue").activeSelf());
    pl.GameMscSlider->setValue(0.25f);
    pl.SoundSlider->setValue(0.75f);
    // Button and ball controller both run in this frame, so the stored values could come from
    // either. The next test tells them apart.
    level.click("Canvas/Continue");
    EXPECT_FALSE(pl.isPause);
    EXPECT_FLOAT_EQ(level.h.runtime.timeScale(), 1.0f);
    EXPECT_FLOAT_EQ(level.h.prefs->getFloat("Music"), 0.25f);
    EXPECT_FLOAT_EQ(level.h.prefs->getFloat("Sound"), 0.75f);
}

TEST(MoveGamePause, ContinueWritesTheSlidersItself) {
    // The ball controller is switched off so that only the button writes the store.
    Level level("", false);
    level.h.runtime.startScene("level");
    level.pl().setEnabled(false);
    level.h.frame();
    level.pl().isPause = true;
    level.pl().GameMscSlider->setValue(0.4f);
    level.pl().SoundSlider->setValue(0.0f);
    // Set to a value neither slider has, so 0.4 and 0 below can only come from the button's own
    // write. The zero also shows that a muted slider is stored like any other value.
    level.h.prefs->setFloat("Music", 1.0f);
    level.h.prefs->setFloat("Sound", 1.0f);
    level.mg().ContinuButton();
    EXPECT_FALSE(level.pl().isPause);
    EXPECT_FLOAT_EQ(level.h.prefs->getFloat("Music"), 0.4f);
    EXPECT_FLOAT_EQ(level.h.prefs->getFloat("Sound"), 0.0f);
    level.mg().ContinuButton();  // a toggle
    EXPECT_TRUE(level.pl().isPause);
}

TEST(MoveGamePause, KeyWTogglesThePauseEvenWhilePaused) {
    Level level;
    level.h.frame(Level::keys({Key::W}));
    EXPECT_TRUE(level.pl().isPause);
    // Frames without the key change nothing: only the frame in which W goes down toggles, and it
    // must be read while the time scale is 0.
    level.h.frames(3);
    EXPECT_TRUE(level.pl().isPause);
    level.h.frame(Level::keys({Key::W}));
    EXPECT_FALSE(level.pl().isPause);
    level.h.frame();  // the ball controller restores the time scale in its next frame
    EXPECT_FLOAT_EQ(level.h.runtime.timeScale(), 1.0f);
}

// The pause button is a toggle, so losing the focus must not simply press it: a level already
// paused would start running again. Both starting states must end paused.
TEST(MoveGamePause, LosingTheFocusPausesUnlessAlreadyPaused) {
    for (bool pausedBefore : {false, true}) {
        SCOPED_TRACE(pausedBefore ? "already paused" : "playing");
        Level level;
        if (pausedBefore) level.click("Canvas/Pause");
        level.h.runtime.setFocus(false);
        level.h.frame();
        EXPECT_TRUE(level.pl().isPause);
        EXPECT_FLOAT_EQ(level.h.runtime.timeScale(), 0.0f);
        level.h.runtime.setFocus(true);  // coming back leaves the level paused
        level.h.frame();
        EXPECT_TRUE(level.pl().isPause);
    }
}

TEST(MoveGamePause, EscapePausesAndUnpausesAsWDoes) {
    Level level;
    level.h.frame(Level::keys({Key::Escape}));
    EXPECT_TRUE(level.pl().isPause);
    // Each of these frames marks Escape as newly gone down, so it counts as a second press
    // although no release was sent between them.
    level.h.frame(Level::keys({Key::Escape}));
    EXPECT_FALSE(level.pl().isPause);
}

// Tries four ways to pause over each of two panels, on a new level for each of the eight pairs.
// The time scale is checked too, since a pause that set only the time would freeze the game
// without a panel to leave it.
TEST(MoveGamePause, NothingPausesOverTheFailureOrFinishPanel) {
    struct Way {
        const char* what;
        std::function<void(Level&)> pause;
    };
    const Way ways[] = {
        {"key W", [](Level& l) { l.h.frame(Level::keys({Key::W})); }},
        {"key Escape", [](Level& l) { l.h.frame(Level::keys({Key::Escape})); }},
        {"pause button", [](Level& l) { l.mg().PauseeButton(); l.h.frame(); }},
        {"focus lost", [](Level& l) { l.h.runtime.setFocus(false); l.h.frame(); }},
    };
    for (const char* panel : {"DeathPanel", "FinishPanel"})
        for (const Way& way : ways) {
            SCOPED_TRACE(std::string(panel) + ", " + way.what);
            Level level;
            // The test only shows the panel and sets neither isdeath nor Finish, so the open panel
            // itself has to hold the pause back.
            level.obj(std::string("Canvas/") + panel).setActive(true);
            way.pause(level);
            EXPECT_FALSE(level.pl().isPause);
            EXPECT_FALSE(level.pl().PausePanel->activeSelf());
            EXPECT_FLOAT_EQ(level.h.runtime.timeScale(), 1.0f);
        }
}

TEST(MoveGamePanels, StartCheckPointAsksForTheContinue) {
    Level level("", false);
    level.h.runtime.startScene("level");
    level.pl().setEnabled(false);  // the respawn itself belongs to the ball controller
    level.h.frame();
    level.obj("Canvas/DeathPanel").setActive(true);
    level.click("Canvas/DeathPanel/Continue");
    EXPECT_TRUE(level.pl().checkPo);
}

TEST(MoveGamePanels, MenuWritesTheArenaTypeAndLoadsTheMenu) {
    const struct {
        bool forest;
        const char* button;
        int typeArena;
    } cases[] = {{false, "Canvas/PausePanel/Menu", 0}, {true, "Canvas/PausePanel/Menu", 1},
                 {true, "Canvas/DeathPanel/Home", 1}, {false, "Canvas/DeathPanel/Home", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button + std::string(c.forest ? ", forest" : ", arena"));
        Level level;
        // Stored as the opposite of the expected value, so a button that loads the menu without
        // writing typeArena fails.
        level.h.prefs->setInt("typeArena", c.typeArena ? 0 : 1);
        level.pl().isforestarena = c.forest;
        level.obj("Canvas/PausePanel").setActive(true);
        level.obj("Canvas/DeathPanel").setActive(true);
        level.click(c.button);
        EXPECT_EQ(level.h.prefs->getInt("typeArena"), c.typeArena);
        EXPECT_EQ(level.h.scene().name(), "menu");
    }
}

// Moves the ball and gives it stars, then expects the fixture's start values back. The scene name
// alone would prove nothing, as it is "level" before and after.
TEST(MoveGamePanels, RestartReloadsTheLevel) {
    Level level;
    level.obj("Player").setPosition({7, 3, 0});
    level.pl().StarCount = 4;
    level.obj("Canvas/DeathPanel").setActive(true);
    level.click("Canvas/DeathPanel/restart");
    EXPECT_EQ(level.h.scene().name(), "level");
    EXPECT_FLOAT_EQ(level.obj("Player").position().x, 0.0f);
    EXPECT_EQ(level.pl().StarCount, 0);
}

TEST(MoveGamePanels, FinishMenuAddsTheRunsStarsOnceAndLoadsTheMenu) {
    Level level("", false);
    // Stored before begin(), so the level starts with ten stars already in the total.
    level.h.prefs->setInt("TotalStar", 10);
    level.begin();
    level.pl().StarCount = 3;
    level.obj("Canvas/FinishPanel").setActive(true);
    // Two presses in one frame, before the menu has replaced the level.
    level.h.runtime.clickButton("Canvas/FinishPanel/Button");
    level.h.runtime.clickButton("Canvas/FinishPanel/Button");
    level.h.frame();
    // 10 + 3 = 13. Were the second press credited as well, it would be 16.
    EXPECT_EQ(level.h.prefs->getInt("TotalStar"), 13);
    EXPECT_EQ(level.h.scene().name(), "menu");
}

// The reward and the finish button each add the run's three stars once: 10, then 13 after the
// reward, then 16 on leaving. The reward must neither leave the level nor use up the finish
// button's own credit.
TEST(MoveGamePanels, TheDoubleRewardCreditsTheStarsOnceMoreAndStays) {
    Level level("", false);
    level.h.prefs->setInt("TotalStar", 10);
    level.begin();
    level.pl().StarCount = 3;
    level.obj("Canvas/FinishPanel").setActive(true);
    Button& reward = level.obj("Canvas/FinishPanel/Double").require<Button>();
    ASSERT_TRUE(reward.interactable);
    level.click("Canvas/FinishPanel/Double");
    EXPECT_EQ(level.h.prefs->getInt("TotalStar"), 13);
    EXPECT_EQ(level.pl().TotalStar, 13);
    EXPECT_EQ(level.h.scene().name(), "level");
    EXPECT_FALSE(reward.interactable) << "the button shows it has paid";
    // A direct call goes past the button's interactable flag, so the once-per-run rule has to be
    // kept by MoveGame itself.
    level.mg().DoubleStarRewarded();  // and pays once per run, however it is reached
    EXPECT_EQ(level.h.prefs->getInt("TotalStar"), 13);
    level.click("Canvas/FinishPanel/Button");
    EXPECT_EQ(level.h.prefs->getInt("TotalStar"), 16);
    EXPECT_EQ(level.h.scene().name(), "menu");
}

// --- desktop keys --------------------------------------------------------------

TEST(MoveGameKeys, SpaceIsTheJumpButtonOrTheSwimButtonInTheSea) {
    {
        SCOPED_TRACE("land");
        Level level;
        level.steps(30);
        level.pl().isGrounded = true;
        SoundSource& sound = level.obj("JumpSound").require<SoundSource>();
        auto serial = sound.playSerial();
        level.h.frame(Level::keys({Key::Space}));
        EXPECT_EQ(sound.playSerial(), serial + 1);
        EXPECT_FALSE(level.pl().isGrounded);
    }
    {
        SCOPED_TRACE("paused: the jump button is under the pause panel");
        Level level;
        level.pl().isGrounded = true;
        level.click("Canvas/Pause");
        SoundSource& sound = level.obj("JumpSound").require<SoundSource>();
        auto serial = sound.playSerial();
        level.h.frame(Level::keys({Key::Space}));
        EXPECT_EQ(sound.playSerial(), serial);
        // The press must be dropped entirely: a cleared isGrounded without a sound would cost the
        // player the next jump.
        EXPECT_TRUE(level.pl().isGrounded);
    }
    {
        SCOPED_TRACE("sea");
        Level level;
        MoveGame& mg = level.mg();
        // issea decides which button Space stands for. From here the key follows the pointer's
        // pattern on the swim button: 100 on the press, 200 after one held frame, 0 on the
        // release.
        mg.issea = true;
        level.pl().isinwater = true;
        level.h.frame(Level::keys({Key::Space}));
        EXPECT_TRUE(mg.isjmp);
        EXPECT_FLOAT_EQ(mg.SeaSpeed, 100.0f);
        level.h.frame(Level::keys({}, {}, {Key::Space}));
        EXPECT_FLOAT_EQ(mg.SeaSpeed, 200.0f);
        level.h.frame(Level::keys({}, {Key::Space}));
        EXPECT_FALSE(mg.isjmp);
        EXPECT_FLOAT_EQ(mg.SeaSpeed, 0.0f);
    }
}

TEST(MoveGameKeys, ArrowsActAsAAndD) {
    const struct {
        const char* name;
        Key key;
        bool left, right, isfollow;
        // The pads' roll speed, 300 × 0.02 = 6, with the sign of the direction.
        float velocity;
    } cases[] = {{"left arrow", Key::Left, true, false, false, -6.0f},
                 {"right arrow", Key::Right, false, true, true, 6.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Level level;
        level.steps(30);
        // A frame of 0.05 s always holds a physics step, where the keys are read.
        level.h.runtime.frame(0.05f, Level::keys({c.key}));
        EXPECT_EQ(level.pl().left, c.left);
        EXPECT_EQ(level.pl().right, c.right);
        EXPECT_EQ(level.pl().isfollow, c.isfollow);
        // The key is now only held, and the ball must keep rolling at full speed without a new
        // press.
        level.h.runtime.frame(0.05f, Level::keys({}, {}, {c.key}));
        EXPECT_NEAR(level.body().velocity().x, c.velocity, 0.3f);  // less the floor's friction
        level.h.runtime.frame(0.05f, Level::keys({}, {c.key}));
        EXPECT_FALSE(level.pl().left);
        EXPECT_FALSE(level.pl().right);
    }
}

}  // namespace
}  // namespace plimo
