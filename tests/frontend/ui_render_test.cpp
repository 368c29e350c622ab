// Pictures of widgets on the canvas: text, sliders, fills, buttons and a canvas over the whole window.
#include <string>

#include "picture.h"
#include "platform/components.h"

namespace plimo {
namespace {

using test::Picture;
using test::Rgba;
using test::SceneFixture;

// Builds small scenes as JSON text, draws them through SceneFixture into a Picture and checks
// pixels against canvas geometry worked out by hand. ui() supplies the camera and canvas, text()
// supplies a text widget to put in it, and the extent helpers turn a picture into the bounds of
// its ink. Picture rows count from the top, so "higher" means a smaller y, and a plain draw() is
// 1280×720 with the canvas centre at 640, 360. This colour is the camera background those scenes
// use, so a pixel unlike it was drawn by a widget.
const Rgba kSky{0x20, 0x40, 0x60};

// One widget on a canvas over a plain camera; `rect` places it (canvas centre by default).
std::string ui(const std::string& widgets) {
    // The widgets are pasted into the children array as they are, so several can be passed joined
    // by commas. The background "#204060" has to stay equal to kSky, or the whole empty picture
    // would count as ink.
    return R"({ "objects": [
        { "name": "Cam", "position": [0, 0, -10], "components": [ { "type": "camera", "background": "#204060" } ] },
        { "name": "Canvas", "components": [ { "type": "canvas" } ], "children": [ )" + widgets + "] } ] }";
}

// Both strings go into the JSON unescaped: a quote or backslash in `s` must already be escaped,
// and `extra` has to begin with a comma because it follows the colour, as in `, "align": "left"`.
std::string text(const std::string& s, int size = 40, const std::string& extra = "") {
    return R"({ "name": "T", "components": [ { "type": "rect", "size": [400, 100] },
        { "type": "text", "text": ")" + s + R"(", "fontSize": )" + std::to_string(size) + R"(, "color": "#ffffff" )" + extra + "} ] }";
}

// Columns and rows of the picture where there is ink.
struct Extent { int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1; int w() const { return x1 - x0 + 1; } int h() const { return y1 - y0 + 1; } };
// Bounds are inclusive, so ink in columns 440 to 449 has a width of 10. The extent starts inside
// out (minimum 2^30, maximum -1), so the first ink pixel sets all four sides, and a picture
// without ink gives a negative width that fails the "wider than" checks.
Extent inkExtent(const Picture& p, Rgba bg) {
    Extent e;
    for (int y = 0; y < p.h(); ++y)
        for (int x = 0; x < p.w(); ++x)
            if (!p.at(x, y).near(bg, 40)) {
                e.x0 = std::min(e.x0, x); e.x1 = std::max(e.x1, x);
                e.y0 = std::min(e.y0, y); e.y1 = std::max(e.y1, y);
            }
    return e;
}

TEST(UiRender, TextDrawsInkInsideItsBoxOnly) {
    SceneFixture f(ui(text("Hello")));
    Picture p = f.draw();
    // The rect is 400×100 at the canvas centre: x 440..840, y 310..410.
    EXPECT_GT(p.inkIn(440, 310, 840, 410, kSky), 300);
    // The empty bands above and below stop ten pixels short of the box, at 300 and 420 instead of
    // 310 and 410, which leaves room for soft edges.
    EXPECT_EQ(p.inkIn(0, 0, 1280, 300, kSky), 0);
    EXPECT_EQ(p.inkIn(0, 420, 1280, 720, kSky), 0);
    // The middle of 440..840 is 640 and that of 310..410 is 360. The tolerance is larger downwards
    // because "Hello" has no letters below the baseline, so its ink is not centred in the height
    // of the line.
    Extent e = inkExtent(p, kSky);
    EXPECT_NEAR((e.x0 + e.x1) / 2, 640, 4) << "centred across";
    EXPECT_NEAR((e.y0 + e.y1) / 2, 360, 12) << "centred down";
}

// Allowed ranges, ends included, for the first and the last ink column of the line.
struct AlignCase { const char* align; int x0min, x0max, x1min, x1max; };
class TextAlign : public ::testing::TestWithParam<AlignCase> {};

TEST_P(TextAlign, PutsTheLineAtThatSide) {
    const AlignCase& c = GetParam();
    // text() closes the object itself, so the extra part only has to end the align value with its
    // quote.
    SceneFixture f(ui(text("Hi", 40, std::string(R"(, "align": ")") + c.align + "\"")));
    Extent e = inkExtent(f.draw(), kSky);
    EXPECT_GE(e.x0, c.x0min);
    EXPECT_LE(e.x0, c.x0max);
    EXPECT_GE(e.x1, c.x1min);
    EXPECT_LE(e.x1, c.x1max);
}

// The side named by the case gets the tight range: "left" must start within 440..450 and "right"
// must end within 830..840, the edges of the 400-pixel box. The centred line has to start left of
// 640 and end right of it. The align word doubles as the test name, so it has to stay unique and
// free of spaces.
INSTANTIATE_TEST_SUITE_P(UiRender, TextAlign,
                         ::testing::Values(AlignCase{"left", 440, 450, 441, 520}, AlignCase{"right", 760, 840, 830, 840},
                                           AlignCase{"center", 600, 640, 640, 680}),
                         [](const auto& testInfo) { return std::string(testInfo.param.align); });

TEST(UiRender, TurkishCapitalsKeepTheirMarks) {
    // Read as UTF-8, "İ" is one letter as wide as "I" with a dot over it; read byte by byte it
    // would be two unknown glyphs, much wider.
    SceneFixture plain(ui(text("IS", 60))), turkish(ui(text("İŞ", 60)));
    // Both strings are drawn at the same size and place, so their extents can be compared
    // directly: equal widths mean equal letters, and only the top and bottom may differ by the
    // marks.
    Extent a = inkExtent(plain.draw(), kSky), b = inkExtent(turkish.draw(), kSky);
    EXPECT_NEAR(b.w(), a.w(), 6);
    EXPECT_LT(b.y0, a.y0 - 4) << "the dot of İ stands over the line";
    EXPECT_GT(b.y1, a.y1 + 4) << "the cedilla of Ş hangs under it";
}

TEST(UiRender, EveryTurkishLetterDrawsAGlyph) {
    // Each of these letters is two bytes in UTF-8, so a byte-wise reader would draw two glyphs for
    // it.
    for (const char* letter : {"İ", "Ş", "Ğ", "Ü", "Ö", "Ç", "ı", "ş", "ğ", "ü", "ö", "ç"}) {
        SceneFixture f(ui(text(letter, 60)));
        Extent e = inkExtent(f.draw(), kSky);
        // The lower bound also catches a letter that draws nothing, since an empty extent has a
        // negative width. The upper bound is the font size itself, which one glyph stays under.
        EXPECT_GT(e.w(), 3) << letter;
        EXPECT_LT(e.w(), 60) << letter << ": one glyph, not a run of unknown ones";
    }
}

TEST(UiRender, OutlinedTextIsWiderAndShowsTheOutlineColour) {
    SceneFixture plain(ui(text("OK", 60))),
        outlined(ui(text("OK", 60, R"(, "outline": true, "outlineColor": "#ff0000")")));
    Picture a = plain.draw(), b = outlined.draw();
    // The outline adds to both the left and the right side of the word, so the ink has to grow by
    // more than two pixels in all.
    EXPECT_GT(inkExtent(b, kSky).w(), inkExtent(a, kSky).w() + 2);
    int red = 0;
    // Counts red pixels in the text box with ten extra rows above and below, so an outline that
    // reaches past the box is still seen.
    for (int y = 300; y < 420; ++y)
        for (int x = 440; x < 840; ++x) red += b.at(x, y).near({255, 0, 0}, 30);
    EXPECT_GT(red, 100);
}

// The value is on the slider's own scale of 0 to 10, not a fraction.
struct SliderCase { float value; };
class SliderHandle : public ::testing::TestWithParam<SliderCase> {};

// Track and fill are both black here, which leaves the handle as the one white part to look for.
TEST_P(SliderHandle, SitsAtTheValue) {
    float v = GetParam().value;
    SceneFixture f(ui(R"({ "name": "S", "components": [ { "type": "rect", "size": [400, 30] },
        { "type": "slider", "minValue": 0, "maxValue": 10, "color": "#000000", "fillColor": "#000000", "value": )" +
                      std::to_string(v) + " } ] }"));
    Picture p = f.draw();
    // The handle is the only white there is; find its middle on the slider's centre row.
    int sum = 0, n = 0;
    // The scan reaches 40 pixels past each end of the 440..840 track, because at 0 and 10 the
    // handle is centred on the end and half of it lies outside. Averaging the white columns gives
    // its middle.
    for (int x = 400; x < 880; ++x)
        if (p.at(x, 360).near({255, 255, 255}, 10)) { sum += x; ++n; }
    // This must stop the test before the division below, which would divide by zero if no handle
    // was found.
    ASSERT_GT(n, 5);
    // The track is 400 pixels for ten units: 2.5 belongs at 440 + 100 = 540 and 8 at 440 + 320 =
    // 760.
    EXPECT_NEAR(static_cast<float>(sum) / static_cast<float>(n), 440.0f + 400.0f * v / 10.0f, 3.0f);
}

INSTANTIATE_TEST_SUITE_P(UiRender, SliderHandle, ::testing::Values(SliderCase{0}, SliderCase{2.5f}, SliderCase{8}, SliderCase{10}));

// A bar that only shows a value (a loading bar) has no handle and keeps its colours though the
// player cannot move it; an out-of-reach slider with a handle is greyed.
TEST(UiRender, ASliderWithoutAHandleIsABarInItsOwnColours) {
    // Both sliders are non-interactable and differ only in `extra`, so a difference between the
    // pictures comes from the handle setting.
    auto draw = [](const char* extra) {
        SceneFixture f(ui(std::string(R"({ "name": "S", "components": [ { "type": "rect", "size": [400, 30] },
            { "type": "slider", "interactable": false, "color": "#000000", "fillColor": "#ff0000", "value": 0.5)") +
                          extra + " } ] }"));
        return f.draw();
    };
    // Leaving the setting out gives a slider with a handle.
    Picture bar = draw(R"(, "handle": false)"), greyed = draw("");
    // Counts matches on the slider's centre row only, so the result is a width in pixels.
    auto count = [](const Picture& p, Rgba c) {
        int n = 0;
        for (int x = 400; x < 880; ++x) n += p.at(x, 360).near(c, 12);
        return n;
    };
    // Half of the 400-pixel bar is about 200 red pixels; 150 leaves room for the edges.
    EXPECT_GT(count(bar, {255, 0, 0}), 150) << "the filled half in its own red";
    // Grey 217 is the shade expected of a greyed handle, and it is looked for in both pictures:
    // absent from the bar, present on the slider.
    EXPECT_EQ(count(bar, {217, 217, 217}), 0) << "no handle";
    EXPECT_EQ(count(greyed, {255, 0, 0}), 0) << "a slider out of reach is greyed";
    EXPECT_GT(count(greyed, {217, 217, 217}), 5) << "and keeps its handle";
}

// One fill setting and which quarters of the image it should light; `name` becomes the test name.
struct FillCase {
    const char* name;
    const char* method;
    float amount;
    // Quarter points of a 200×200 image at the canvas centre: top-left, top-right, bottom-left, bottom-right.
    bool tl, tr, bl, br;
};
class Fill : public ::testing::TestWithParam<FillCase> {};

TEST_P(Fill, ColoursThePartItShould) {
    const FillCase& c = GetParam();
    // The image covers x 540..740 and y 260..460, so the four points sampled below are the middles
    // of its quarters, well away from the fill's edges.
    SceneFixture f(ui(std::string(R"({ "name": "I", "components": [ { "type": "rect", "size": [200, 200] },
        { "type": "image", "color": "#ffffff", "fillMethod": ")") + c.method + R"(", "fillAmount": )" +
                      std::to_string(c.amount) + " } ] }"));
    Picture p = f.draw();
    auto lit = [&](int x, int y) { return p.at(x, y).near({255, 255, 255}); };
    EXPECT_EQ(lit(590, 310), c.tl) << "top-left";
    EXPECT_EQ(lit(690, 310), c.tr) << "top-right";
    EXPECT_EQ(lit(590, 410), c.bl) << "bottom-left";
    EXPECT_EQ(lit(690, 410), c.br) << "bottom-right";
}

// Horizontal fills from the left and vertical from the bottom. Radial starts at the top and goes
// clockwise: 0.25 lights the top right, 0.5 adds the bottom right, 0.75 the bottom left and 1 the
// top left. "none" is given 0.2 to show that the amount has no effect without a method.
INSTANTIATE_TEST_SUITE_P(UiRender, Fill,
                         ::testing::Values(FillCase{"none", "none", 0.2f, true, true, true, true},
                                           FillCase{"horizontalHalf", "horizontal", 0.5f, true, false, true, false},
                                           FillCase{"horizontalEmpty", "horizontal", 0.0f, false, false, false, false},
                                           FillCase{"verticalHalf", "vertical", 0.5f, false, false, true, true},
                                           FillCase{"radialQuarter", "radial", 0.25f, false, true, false, false},
                                           FillCase{"radialHalf", "radial", 0.5f, false, true, false, true},
                                           FillCase{"radialThreeQuarters", "radial", 0.75f, false, true, true, true},
                                           FillCase{"radialFull", "radial", 1.0f, true, true, true, true}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(UiRender, ButtonsTintTheirImage) {
    // `x` is measured from the canvas centre, so -200, 0 and 200 land at pixels 440, 640 and 840.
    // The buttons are 100 wide and therefore do not overlap.
    auto button = [](const char* name, int x, bool interactable) {
        return std::string(R"({ "name": ")") + name + R"(", "position": [)" + std::to_string(x) +
               R"(, 0], "components": [ { "type": "rect", "size": [100, 100] }, { "type": "image", "color": "#ffffff" },
               { "type": "button", "interactable": )" + (interactable ? "true" : "false") + " } ] }";
    };
    SceneFixture f(ui(button("Normal", -200, true) + "," + button("Pressed", 0, true) + "," + button("Off", 200, false)));
    // The press has to come before the draw, as the tint is read from a single picture.
    f.find("Pressed").get<Button>()->press();
    Picture p = f.draw();
    Rgba normal = p.at(440, 360), pressed = p.at(640, 360), off = p.at(840, 360);
    EXPECT_TRUE(normal.near({255, 255, 255})) << normal;
    // Bounded on both sides: clearly darker than white, yet not near black.
    EXPECT_LT(pressed.r, 230) << "pressed is darker";
    EXPECT_GT(pressed.r, 120);
    EXPECT_LT(off.r, 200) << "non-interactable is greyed";
    EXPECT_GT(off.b, kSky.b) << "and lets the background through";
}

TEST(UiRender, TheCanvasCoversTheWholeWindowOnAWideScreen) {
    // On 2560×1080 the canvas (1280×720, match 0.5) is scaled by √3 and spans the window: the
    // corner widgets sit in the window's corners, 173 pixels wide.
    SceneFixture f(ui(R"({ "name": "Corner", "components": [ { "type": "rect", "anchor": [0, 0], "pivot": [0, 0], "size": [100, 100] },
        { "type": "image", "color": "#ff0000" } ] },
        { "name": "Far", "components": [ { "type": "rect", "anchor": [1, 1], "pivot": [1, 1], "size": [100, 100] },
        { "type": "image", "color": "#00ff00" } ] })"));
    Picture p = f.draw(2560, 1080);
    // Canvas y runs upwards while picture rows run down, so the bottom-left widget covers rows
    // from about 907 to 1079. Each edge is checked by a point four pixels or so inside it (169,
    // 911) and one outside it (177, 903).
    EXPECT_TRUE(p.at(2, 1077).near({255, 0, 0})) << p.at(2, 1077);
    EXPECT_TRUE(p.at(169, 911).near({255, 0, 0})) << "173 pixels wide and high";
    EXPECT_TRUE(p.at(177, 1077).near(kSky)) << p.at(177, 1077);
    EXPECT_TRUE(p.at(2, 903).near(kSky)) << p.at(2, 903);
    // The far widget begins at column 2560 - 173 = 2387, so 2382 is already background.
    EXPECT_TRUE(p.at(2557, 2).near({0, 255, 0})) << p.at(2557, 2);
    EXPECT_TRUE(p.at(2382, 2).near(kSky)) << p.at(2382, 2);
}

TEST(UiRender, TextScalesWithTheCanvas) {
    SceneFixture f(ui(text("Scale", 40)));
    // Doubling both sides doubles the canvas scale (2560/1280 and 1440/720), so the same text
    // should be twice as wide; the tolerance covers rounding of glyph sizes.
    Extent small = inkExtent(f.draw(1280, 720), kSky), big = inkExtent(f.draw(2560, 1440), kSky);
    EXPECT_NEAR(static_cast<float>(big.w()) / static_cast<float>(small.w()), 2.0f, 0.12f);
}

TEST(UiRender, LeadingSpacesIndentTheLine) {
    // Six spaces of a 40-pixel DejaVu Sans are about 76 pixels.
    SceneFixture plain(ui(text("CONTINUE", 40, R"(, "align": "left")"))),
        indented(ui(text("      CONTINUE", 40, R"(, "align": "left")")));
    // Left alignment ties the line's start to the box edge, so the whole indent shows in x0. A
    // centred line would move by only half of it.
    Extent a = inkExtent(plain.draw(), kSky), b = inkExtent(indented.draw(), kSky);
    EXPECT_GT(b.x0 - a.x0, 60);
    EXPECT_LT(b.x0 - a.x0, 95);
    // Spaces leave no ink, so the measured width is that of the word alone.
    EXPECT_NEAR(b.w(), a.w(), 1) << "the same word, moved";
}

// Where one colour shows.
Extent colourExtent(const Picture& p, Rgba colour) {
    // The opposite test to inkExtent: pixels near the colour count here, not those far from the
    // background. With no match x1 stays -1.
    Extent e;
    for (int y = 0; y < p.h(); ++y)
        for (int x = 0; x < p.w(); ++x)
            if (p.at(x, y).near(colour, 30)) {
                e.x0 = std::min(e.x0, x); e.x1 = std::max(e.x1, x);
                e.y0 = std::min(e.y0, y); e.y1 = std::max(e.y1, y);
            }
    return e;
}

struct OutlineOffsetCase { const char* name; int w, h; float dx, dy; };  // picture size, expected shift in pixels
class OutlineOffset : public ::testing::TestWithParam<OutlineOffsetCase> {};

// Draws the same outlined word without and with an offset and compares where the red lies, so the
// outline's own thickness cancels out.
TEST_P(OutlineOffset, MovesTheOutlineRightAndUpInCanvasUnits) {
    const OutlineOffsetCase& c = GetParam();
    const std::string outlined = R"(, "outline": true, "outlineColor": "#ff0000")";
    SceneFixture round(ui(text("OK", 60, outlined))), moved(ui(text("OK", 60, outlined + R"(, "outlineOffset": [6, 4])")));
    Picture a = round.draw(c.w, c.h), b = moved.draw(c.w, c.h);
    Extent ra = colourExtent(a, {255, 0, 0}), rb = colourExtent(b, {255, 0, 0});
    // Without any red in the first picture the differences below would mean nothing.
    ASSERT_GE(ra.x1, 0);
    EXPECT_NEAR(rb.x1 - ra.x1, c.dx, 1.5f) << "right";
    // Up is a smaller row number, so an offset of 4 upwards is expected as -4.
    EXPECT_NEAR(rb.y0 - ra.y0, -c.dy, 1.5f) << "up";
    // The white glyphs stay where they were.
    Extent wa = colourExtent(a, {255, 255, 255}), wb = colourExtent(b, {255, 255, 255});
    EXPECT_NEAR(wb.x0, wa.x0, 1.5f);
    EXPECT_NEAR(wb.y1, wa.y1, 1.5f);
}

// The offset is in canvas units: 6, 4 stays 6, 4 pixels at scale 1 and becomes 12, 8 at scale 2.
INSTANTIATE_TEST_SUITE_P(UiRender, OutlineOffset,
                         ::testing::Values(OutlineOffsetCase{"reference", 1280, 720, 6, 4},
                                           OutlineOffsetCase{"doubleScale", 2560, 1440, 12, 8}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// Calls an immediate-mode button every frame and counts the frames in which it reports a click, so
// a single call stands for both what is drawn and what is hit.
class GuiProbe : public Behaviour {
public:
    // The scene below refers to the component by this string, so the two have to match.
    static constexpr const char* kType = "GuiProbe";
    static void declare(Declaration<GuiProbe>&) {}
    int clicks = 0;
    void onFrame() override { clicks += engine().guiButton({10, 10, 120, 40}, "Scene 1") ? 1 : 0; }
};

TEST(UiRender, ImmediateButtonsAreDrawnWhereTheyAreHitOnAWideScreen) {
    // The type must be registered before the fixture loads a scene that names it.
    test::registerOnce<GuiProbe>();
    SceneFixture f(R"({ "objects": [
        { "name": "Cam", "position": [0, 0, -10], "components": [ { "type": "camera", "background": "#204060" } ] },
        { "name": "Menu", "components": [ { "type": "GuiProbe" } ] } ] })");
    // The screen size has to be set before the frame runs, because the button is placed and
    // hit-tested in onFrame.
    f.h.runtime.setScreenSize({2560, 1080});
    f.h.frame();
    // On the default canvas (scale √3 here) the rectangle 10, 10, 120 × 40 from the top-left
    // covers pixels 17..225 across and 17..87 down.
    Extent e = inkExtent(f.draw(2560, 1080), kSky);
    EXPECT_NEAR(e.x0, 17, 2);
    EXPECT_NEAR(e.x1, 225, 2);
    EXPECT_NEAR(e.y0, 17, 2);
    EXPECT_NEAR(e.y1, 87, 2);
    auto releaseAt = [&](int x, int y) {  // picture pixels from the top-left
        Input in;
        // Pointer positions count from the bottom of the screen, so picture row 87 becomes 1080 -
        // 87 = 993.
        in.pointer = {static_cast<float>(x), 1080.0f - static_cast<float>(y)};
        in.pointerUp[0] = true;
        f.h.frame(in);
    };
    GuiProbe& probe = f.find("Menu").require<GuiProbe>();
    // The points are taken from the measured ink, not from the computed rectangle, so the test
    // fails if drawing and hitting drift apart. The first is four pixels right of the button, the
    // second four below it.
    releaseAt(e.x1 + 4, (e.y0 + e.y1) / 2);
    releaseAt((e.x0 + e.x1) / 2, e.y1 + 4);
    EXPECT_EQ(probe.clicks, 0) << "just outside what is drawn";
    releaseAt(e.x1 - 3, e.y1 - 3);
    EXPECT_EQ(probe.clicks, 1) << "inside its corner";
}

TEST(UiRender, InactiveWidgetsDrawNothing) {
    // The 300-unit square would be 75 pixels wide at this quarter scale, so it could not be missed
    // if it were drawn.
    SceneFixture f(ui(R"({ "name": "Off", "active": false, "components": [ { "type": "rect", "size": [300, 300] },
        { "type": "image", "color": "#ffffff" }, { "type": "text", "text": "gone" } ] })"));
    EXPECT_EQ(f.draw(320, 180).inkIn(0, 0, 320, 180, kSky, 0), 0);
}

}  // namespace
}  // namespace plimo
