// The shipped level HUD on windows of every shape: pinned to the window's edges and corners,
// inside the window, drawn where it is hit, and with labels that fit their buttons in both
// languages.
#include <cstdlib>
#include <string>
#include <vector>

#include <SDL_image.h>

#include "ball/player.h"
#include "levels/replay.h"
#include "picture.h"
#include "platform/components.h"

namespace plimo {
namespace {

using test::Harness;
using test::Picture;

// The name labels trace messages, test names and saved pictures; the size is the window in pixels.
// The first entry equals the reference window of the edge-gap test, so for that shape the level is
// compared with an identical setup.
struct Shape { const char* name; Vec2 screen; };
const Shape kShapes[] = {{"wide16x9", {1280, 720}}, {"fourByThree", {1024, 768}}, {"portrait", {600, 760}}, {"phone", {2400, 1080}}};

/// Level 1 (or another shipped level) on a real runtime whose window has the given size.
struct HudLevel {
    Harness h;
    Vec2 screen;

    // Language and window size are set before the level opens, so opening it already sees both.
    // One frame then runs before anything is measured or drawn, and a runtime that has stopped by
    // then is reported with its own message.
    explicit HudLevel(Vec2 size, int level = 1, const char* language = "") : screen(size) {
        h.prefs->setText("Language", language);
        h.runtime.setScreenSize(size);
        test::openLevel(h, level);
        h.frame();
        EXPECT_FALSE(h.runtime.stopped()) << h.runtime.stopMessage();
    }
    // Throws for an unknown path instead of returning null, so a renamed object fails the test
    // with its path in the message and callers can use the reference directly.
    Object& obj(const std::string& path) {
        Object* o = h.scene().findPath(path);
        if (!o) throw std::runtime_error("no object at " + path);
        return *o;
    }
    // The box is in canvas units with y counted up from the bottom edge. Multiply by scale() to
    // get window pixels.
    UiRect::Box box(const std::string& path) { return obj(path).require<UiRect>().canvasBox(); }
    // Canvas size and scale are worked out from the screen field, not from the runtime's own size.
    // A test that resizes the window must therefore change both together, as PanelLabels does.
    Vec2 canvasSize() { return obj("Canvas").require<Canvas>().sizeFor(screen); }
    float scale() { return obj("Canvas").require<Canvas>().scaleFor(screen); }
    // The surface has exactly the window's size, so one picture pixel is one window pixel, but
    // rows count from the top while canvas boxes count from the bottom.
    Picture draw() {
        std::string error;
        Picture p(renderToSurface(h.runtime, static_cast<int>(screen.x), static_cast<int>(screen.y), error));
        EXPECT_TRUE(p) << error;
        return p;
    }
    player& pl() { return h.scene().find("Player").require<player>(); }
};

// Pixels (x, y from the top-left) where two pictures differ, and their bounds.
struct Diff {
    // The bounds start inside out, so the first differing pixel sets all four of them, and x1 and
    // y1 are themselves differing pixels. centre() divides by n, so check that n is above zero
    // before calling it or reading the bounds.
    int n = 0;
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
    double sx = 0, sy = 0;
    Vec2 centre() const { return {static_cast<float>(sx / n), static_cast<float>(sy / n)}; }
};
// The region includes x0, y0 but not x1, y1, and is clipped to the first picture; the second is
// read at the same coordinates, so both must have the same size. Differing pixels at (3, 5) and
// (5, 5) give n = 2, sx = 8, sy = 10 and a centre of (4, 5).
Diff diff(const Picture& a, const Picture& b, int x0 = 0, int y0 = 0, int x1 = 1 << 30, int y1 = 1 << 30, int tol = 24) {
    Diff d;
    for (int y = std::max(0, y0); y < std::min(a.h(), y1); ++y)
        for (int x = std::max(0, x0); x < std::min(a.w(), x1); ++x)
            if (!a.at(x, y).near(b.at(x, y), tol)) {
                ++d.n;
                d.sx += x;
                d.sy += y;
                d.x0 = std::min(d.x0, x); d.x1 = std::max(d.x1, x);
                d.y0 = std::min(d.y0, y); d.y1 = std::max(d.y1, y);
            }
    return d;
}

// Does nothing unless the variable is set. The folder has to exist already, as it is not created
// here.
void savePicture(const Picture& p, const std::string& name) {
    // PLIMO_HUD_PNG=/some/folder keeps the pictures to look at by eye.
    if (const char* dir = std::getenv("PLIMO_HUD_PNG")) IMG_SavePNG(p.surface(), (std::string(dir) + "/" + name + ".png").c_str());
}

// Each value is its own bit, so edges combine with | and are tested with &: kLeft | kBottom is 5.
enum Edge { kLeft = 1, kRight = 2, kBottom = 4, kTop = 8, kCentreX = 16, kCentreY = 32 };
// Each widget's edges and the largest gap it keeps to them, canvas units.
struct Pinned { const char* path; int edges; float maxGap = 40; };
// Entries without a third value allow a gap of 40. The right pad is pinned to the left edge too,
// because it stands beside the left pad, hence its limit of 200. PausedText has only its
// horizontal centre here; its height is checked against the pause panel at the end of the test.
const Pinned kPinned[] = {
    {"Canvas/Left", kLeft | kBottom},        {"Canvas/Right", kLeft | kBottom, 200},
    {"Canvas/Jump", kRight | kBottom},       {"Canvas/StarCounter", kLeft | kTop},
    {"Canvas/Progress", kTop | kCentreX},    {"Canvas/CheckpointBanner", kTop | kCentreX, 120},
    {"Canvas/PauseButton", kRight | kTop},   {"Canvas/ContinueBtn", kRight | kTop},
    {"Canvas/PausePanel", kCentreX | kCentreY}, {"Canvas/DeathPanel", kCentreX | kCentreY},
    {"Canvas/FinishPanel", kCentreX | kCentreY}, {"Canvas/PausedText", kCentreX},
};

struct Gaps { float left, right, bottom, top; };
// On a 1280 by 720 canvas, a box at (20, 30) sized 100 by 50 has gaps of 20 left, 1160 right, 30
// bottom and 640 top.
Gaps gapsOf(const UiRect::Box& b, Vec2 canvas) { return {b.x, canvas.x - (b.x + b.w), b.y, canvas.y - (b.y + b.h)}; }

// The comparisons are strict, so boxes that merely share an edge, such as 0 to 100 and 100 to 200,
// do not overlap.
bool overlap(const UiRect::Box& a, const UiRect::Box& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// Visits the parent before its children and descends through objects that have no UiRect
// themselves, so a rect below a plain grouping object is still found.
void forEachRect(Object& o, const std::function<void(Object&)>& f) {
    if (o.get<UiRect>()) f(o);
    for (Object* c : o.children()) forEachRect(*c, f);
}

class HudShape : public ::testing::TestWithParam<Shape> {};

TEST_P(HudShape, WidgetsKeepTheirEdgeGapsAndStayInsideTheWindow) {
    HudLevel ref({1280, 720});
    HudLevel lv(GetParam().screen);
    Vec2 canvas = lv.canvasSize(), refCanvas = ref.canvasSize();
    for (const Pinned& w : kPinned) {
        SCOPED_TRACE(w.path);
        UiRect::Box b = lv.box(w.path);
        // Gaps are compared in canvas units, each against its own canvas size, so a different
        // pixel scale or canvas width does not count as a moved widget.
        Gaps g = gapsOf(b, canvas), want = gapsOf(ref.box(w.path), refCanvas);
        // Pinned: the same small gap to its edges as at 16:9, whatever the window's shape.
        if (w.edges & kLeft) { EXPECT_NEAR(g.left, want.left, 0.01f); EXPECT_LT(g.left, w.maxGap); }
        if (w.edges & kRight) { EXPECT_NEAR(g.right, want.right, 0.01f); EXPECT_LT(g.right, w.maxGap); }
        if (w.edges & kBottom) { EXPECT_NEAR(g.bottom, want.bottom, 0.01f); EXPECT_LT(g.bottom, w.maxGap); }
        if (w.edges & kTop) { EXPECT_NEAR(g.top, want.top, 0.01f); EXPECT_LT(g.top, w.maxGap); }
        if (w.edges & kCentreX) { EXPECT_NEAR(b.x + b.w * 0.5f, canvas.x * 0.5f, 0.01f); }
        if (w.edges & kCentreY) { EXPECT_NEAR(b.y + b.h * 0.5f, canvas.y * 0.5f, 0.01f); }
    }
    // Every widget, shown or not, lies inside the window.
    int rects = 0;
    forEachRect(lv.obj("Canvas"), [&](Object& o) {
        ++rects;
        UiRect::Box b = o.require<UiRect>().canvasBox();
        EXPECT_GE(b.x, -0.01f) << o.path();
        EXPECT_GE(b.y, -0.01f) << o.path();
        EXPECT_LE(b.x + b.w, canvas.x + 0.01f) << o.path();
        EXPECT_LE(b.y + b.h, canvas.y + 0.01f) << o.path();
    });
    // Without this count the loop above would pass even if it had found next to nothing to check.
    EXPECT_GT(rects, 40);
    // The controls of one row never cover each other, and the pause title stays above its panel.
    const std::vector<std::vector<const char*>> rows = {{"Canvas/Left", "Canvas/Right", "Canvas/Jump"},
                                                        {"Canvas/StarCounter", "Canvas/Progress", "Canvas/PauseButton"}};
    for (const auto& row : rows)
        for (size_t i = 0; i < row.size(); ++i)
            for (size_t j = i + 1; j < row.size(); ++j) EXPECT_FALSE(overlap(lv.box(row[i]), lv.box(row[j]))) << row[i] << " / " << row[j];
    // With y counting up, the title's y is its lower edge and the panel's y + h is its upper edge.
    EXPECT_GE(lv.box("Canvas/PausedText").y, lv.box("Canvas/PausePanel").y + lv.box("Canvas/PausePanel").h);
}

TEST_P(HudShape, ThePictureShowsTheHudInTheCornersAndNothingInTheMiddle) {
    HudLevel lv(GetParam().screen);
    Picture with = lv.draw();
    // No game frame runs between the two drawings, so the world stands still and whatever differs
    // comes from the canvas.
    lv.obj("Canvas").setActive(false);
    Picture without = lv.draw();
    lv.obj("Canvas").setActive(true);
    savePicture(with, std::string("hud_") + GetParam().name);
    const float w = static_cast<float>(with.w()), h = static_cast<float>(with.h());
    struct Region { const char* what; float x0, y0, x1, y1; bool ink; };  // fractions, y from the top
    const Region regions[] = {{"pads, bottom-left", 0, 0.75f, 0.3f, 1, true},
                              {"jump, bottom-right", 0.75f, 0.75f, 1, 1, true},
                              {"pause, top-right", 0.85f, 0, 1, 0.15f, true},
                              {"stars, top-left", 0, 0, 0.15f, 0.15f, true},
                              {"progress, top", 0.4f, 0, 0.6f, 0.1f, true},
                              {"middle", 0.3f, 0.3f, 0.7f, 0.7f, false}};
    for (const Region& r : regions) {
        // The fractions become pixels of this window: at 1280 by 720 the pads region covers x from
        // 0 to 384 and y from 540 to 720.
        Diff d = diff(with, without, static_cast<int>(r.x0 * w), static_cast<int>(r.y0 * h), static_cast<int>(r.x1 * w),
                      static_cast<int>(r.y1 * h));
        if (r.ink) {
            EXPECT_GT(d.n, 100) << r.what;
        } else {
            EXPECT_EQ(d.n, 0) << r.what;
        }
    }
}

TEST_P(HudShape, APressWhereThePadIsDrawnPressesIt) {
    HudLevel lv(GetParam().screen);
    // Where the left pad is drawn: what goes when it is hidden.
    Picture with = lv.draw();
    // Only this pad is hidden, so the difference outlines its drawn pixels and not its layout box.
    // It is switched back on before any press is sent.
    lv.obj("Canvas/Left").setActive(false);
    Picture without = lv.draw();
    lv.obj("Canvas/Left").setActive(true);
    Diff pad = diff(with, without);
    // This has to stop the test, because centre() and the bounds used below mean nothing without
    // differing pixels.
    ASSERT_GT(pad.n, 200);
    Vec2 c = pad.centre();
    // A press takes two frames, one with the button going down and one with it coming up. The
    // player's flag is read between them, while the button is held, and the release keeps one
    // press from leaking into the next.
    auto press = [&](Vec2 topLeft) {
        Input in;
        in.pointer = {topLeft.x, lv.screen.y - topLeft.y};  // input pixels count from the bottom-left
        in.pointerDown[0] = in.pointerHeld[0] = true;
        lv.h.frame(in);
        Input up;
        up.pointer = in.pointer;
        up.pointerUp[0] = true;
        bool held = lv.pl().left;
        lv.h.frame(up);
        return held;
    };
    // Just above the drawn pad: nothing; on it: the pad.
    EXPECT_FALSE(press({c.x, static_cast<float>(pad.y0) - 6}));
    EXPECT_TRUE(press(c));
    // Four pixels inside the drawn bounds, so the area that reacts must reach almost to the edge
    // of the picture, not just cover its centre.
    EXPECT_TRUE(press({static_cast<float>(pad.x0) + 4, c.y})) << "its left edge";
    EXPECT_TRUE(press({c.x, static_cast<float>(pad.y1) - 4})) << "its bottom edge";
}

// The shape's name becomes the test's suffix, so names must be unique and hold only letters,
// digits and underscores, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(Hud, HudShape, ::testing::ValuesIn(kShapes), [](const auto& testInfo) { return std::string(testInfo.param.name); });

// Every label of the three panels fits its button (or panel) on one line, in both languages and
// at every window shape.
struct Label { const char* panel; const char* text; const char* box; };
// The first path is the panel to show, the second the label, and the third the rectangle that must
// contain it: a button, or the panel itself for its heading.
const Label kLabels[] = {
    {"Canvas/DeathPanel", "Canvas/DeathPanel/Text (1)", "Canvas/DeathPanel"},
    {"Canvas/DeathPanel", "Canvas/DeathPanel/ContinueButton/Text", "Canvas/DeathPanel/ContinueButton"},
    {"Canvas/DeathPanel", "Canvas/DeathPanel/Home/Text", "Canvas/DeathPanel/Home"},
    {"Canvas/DeathPanel", "Canvas/DeathPanel/restart/Text", "Canvas/DeathPanel/restart"},
    {"Canvas/FinishPanel", "Canvas/FinishPanel/Text (2)", "Canvas/FinishPanel"},
    {"Canvas/FinishPanel", "Canvas/FinishPanel/Double/Text", "Canvas/FinishPanel/Double"},
    {"Canvas/FinishPanel", "Canvas/FinishPanel/Button/Text", "Canvas/FinishPanel/Button"},
    {"Canvas/PausePanel", "Canvas/PausePanel/Menu/Text", "Canvas/PausePanel/Menu"},
    {"Canvas/PausePanel", "Canvas/PausePanel/Restart/Text", "Canvas/PausePanel/Restart"},
};

class PanelLabels : public ::testing::TestWithParam<const char*> {};

TEST_P(PanelLabels, FitTheirButtonsOnOneLineAtEveryShape) {
    const std::string language = GetParam();
    // Level 2 up to the failure panel with its continue offer, as the player sees it.
    HudLevel lv({1280, 720}, 2, language.c_str());
    // The recording is cut at 479, where the failure panel and its continue offer must both be
    // active. The asserts below stop the test if a change to the level or the replay no longer
    // leads there.
    test::play(lv.h.runtime, test::upTo(test::readReplay(test::kContent + "/replays/level2_continue.txt"), 479));
    ASSERT_TRUE(lv.obj("Canvas/DeathPanel").activeInHierarchy());
    ASSERT_TRUE(lv.obj("Canvas/DeathPanel/ContinueButton").activeInHierarchy());
    // The search gives 0 when the first character is not a space, so this demands a leading space.
    ASSERT_NE(lv.obj("Canvas/DeathPanel/ContinueButton/Text").require<Text>().text.find_first_not_of(' '), 0u)
        << "the continue label indents with spaces";
    const char* panels[] = {"Canvas/DeathPanel", "Canvas/FinishPanel", "Canvas/PausePanel"};
    for (const Shape& shape : kShapes) {
        lv.screen = shape.screen;
        lv.h.runtime.setScreenSize(shape.screen);
        float scale = lv.scale();
        for (const Label& l : kLabels) {
            SCOPED_TRACE(std::string(shape.name) + " " + language + " " + l.text);
            // Just the label's own panel is shown, so another panel cannot cover its ink.
            for (const char* p : panels) lv.obj(p).setActive(std::string(p) == l.panel);
            Text& text = lv.obj(l.text).require<Text>();
            ASSERT_FALSE(text.text.empty());
            Picture with = lv.draw();
            // Disabling the text component leaves the button and panel drawn, so the difference
            // holds the glyphs alone.
            text.setEnabled(false);
            Picture without = lv.draw();
            text.setEnabled(true);
            Diff ink = diff(with, without);
            ASSERT_GT(ink.n, 20);
            UiRect::Box b = lv.box(l.box);
            // Canvas units times scale give pixels, and the vertical edges are flipped to count
            // from the top. With a screen height of 720, scale 1, b.y = 100 and b.h = 50, top is
            // 570 and bottom is 620.
            float left = b.x * scale, right = (b.x + b.w) * scale;
            float top = shape.screen.y - (b.y + b.h) * scale, bottom = shape.screen.y - b.y * scale;
            EXPECT_GE(ink.x0, left + 2) << "inside on the left";
            EXPECT_LE(ink.x1, right - 2) << "inside on the right";
            EXPECT_GE(ink.y0, top) << "inside at the top";
            EXPECT_LE(ink.y1, bottom) << "inside at the bottom";
            // A font size of 30 at scale 1 allows ink less than 42 pixels high, which leaves room
            // for ascenders and descenders but not for a wrapped second line.
            float lineHeight = static_cast<float>(text.fontSize) * scale * 1.4f;
            EXPECT_LT(static_cast<float>(ink.y1 - ink.y0), lineHeight) << "one line";
            if (std::string(l.text) == "Canvas/DeathPanel/Text (1)") savePicture(with, "panel_" + std::string(shape.name) + "_" + language);
        }
    }
}

// Each language is one test that walks all four shapes and nine labels, so the level is opened and
// replayed once per language.
INSTANTIATE_TEST_SUITE_P(Hud, PanelLabels, ::testing::Values("English", "Turkish"));

}  // namespace
}  // namespace plimo
