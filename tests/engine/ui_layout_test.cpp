// Where widgets lie: the canvas's scale and span on windows of every shape, point anchors,
// stretched anchors, pivots and local scale, as scene files write them.
#include <gtest/gtest.h>

#include <string>

#include "engine/scene_file.h"
#include "support/harness.h"

namespace plimo {
namespace {

using test::Harness;

// A scene from JSON text on a window of `screen` pixels.
struct LayoutScene {
    Harness h;
    Diagnostics diags;

    // Runs the whole load before it returns: startScene(0) calls the builder, so diags is already
    // filled when a test checks it. The screen size is set first so the scene starts on the right
    // window. The builder keeps this and its own copy of json, so a LayoutScene must stay at one
    // address while its runtime can still build scenes.
    LayoutScene(const std::string& json, Vec2 screen) {
        Manifest m;
        m.scenes.push_back({"layout", "layout.json"});
        h.runtime.setManifest(m);
        h.runtime.setSceneBuilder([this, json](SceneRuntime& s, const Manifest&, int) { loadSceneText(s, json, "layout.json", diags); });
        h.runtime.setScreenSize(screen);
        h.runtime.startScene(0);
    }
    // Gives the rect in canvas units with x, y at its lower left corner and y growing upward. A
    // wrong path or an object without a rect throws with the path in the message, so the test
    // fails there instead of dereferencing null.
    UiRect::Box box(const std::string& path) {
        Object* o = h.scene().findPath(path);
        if (!o || !o->get<UiRect>()) throw std::runtime_error("no rect at " + path);
        return o->get<UiRect>()->canvasBox();
    }
};

// Splices canvasFields straight after the type field, so a non-empty value must begin with a
// comma, as in `, "match": 0`. Empty children give an empty array, which is still valid JSON.
std::string canvasWith(const std::string& canvasFields, const std::string& children) {
    return R"({ "objects": [ { "name": "Canvas", "components": [ { "type": "canvas" )" + canvasFields +
           R"( } ], "children": [ )" + children + " ] } ] }";
}

// The checks are EXPECTs, so one failure still shows the other three numbers. The tolerance leaves
// room for expected values rounded to three decimals.
void expectBox(const UiRect::Box& got, float x, float y, float w, float h, float tol = 0.01f) {
    EXPECT_NEAR(got.x, x, tol) << "x";
    EXPECT_NEAR(got.y, y, tol) << "y";
    EXPECT_NEAR(got.w, w, tol) << "w";
    EXPECT_NEAR(got.h, h, tol) << "h";
}

// The scale blends the two window-to-reference ratios geometrically: (screen.x / ref.x)^(1 -
// match) * (screen.y / ref.y)^match. For 2560×1080 against 1280×720 the ratios are 2 and 1.5.
// Match 0 gives 2 and a span of 1280×540, match 1 gives 1.5 and 1706.667×720, and halfway gives √3
// and 1478.017×623.538.
struct MatchCase {
    const char* name;
    Vec2 screen;
    // When empty, the defaults apply: a 1280×720 reference and a match of 0.5.
    const char* canvasFields;
    float width, height;  // the canvas's span in canvas units
};
class CanvasMatch : public ::testing::TestWithParam<MatchCase> {};

TEST_P(CanvasMatch, CoversTheWholeWindowAtTheBlendedScale) {
    const MatchCase& c = GetParam();
    // A rect stretched over its whole parent shows the canvas's span.
    LayoutScene s(canvasWith(c.canvasFields, R"({ "name": "All", "components": [ { "type": "rect",
        "anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0] } ] })"),
                  c.screen);
    // Stops here if the JSON did not load cleanly, so the failure shows the diagnostics and not a
    // wrong or missing box.
    ASSERT_TRUE(s.diags.empty()) << s.diags.format();
    expectBox(s.box("Canvas/All"), 0, 0, c.width, c.height);
    // Its pixels are the window's, corner to corner.
    const Canvas& canvas = s.h.scene().find("Canvas").require<Canvas>();
    // One scale serves both axes, so span times scale must give back both window sides. This
    // catches a scaleFor that disagrees with the scale used for layout.
    float scale = canvas.scaleFor(c.screen);
    EXPECT_NEAR(c.width * scale, c.screen.x, 0.05f);
    EXPECT_NEAR(c.height * scale, c.screen.y, 0.05f);
}

// ownReference has equal ratios, 1280/640 and 720/360, so its scale is 2 whatever the match is.
INSTANTIATE_TEST_SUITE_P(
    UiLayout, CanvasMatch,
    ::testing::Values(MatchCase{"reference", {1280, 720}, "", 1280, 720},
                      MatchCase{"wideMatchWidth", {2560, 1080}, R"(, "match": 0)", 1280, 540},
                      MatchCase{"wideMatchHeight", {2560, 1080}, R"(, "match": 1)", 1706.667f, 720},
                      MatchCase{"wideHalfWay", {2560, 1080}, "", 1478.017f, 623.538f},
                      MatchCase{"fourByThree", {1024, 768}, "", 1108.513f, 831.384f},
                      MatchCase{"portrait", {600, 760}, "", 852.982f, 1080.444f},
                      MatchCase{"phone", {2400, 1080}, "", 1431.084f, 643.988f},
                      MatchCase{"ownReference", {1280, 720}, R"(, "referenceResolution": [640, 360], "match": 0.3)", 640, 360}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// Expected boxes follow one rule per axis. The size is the anchor span plus the size field, and
// the pivot lies at its own fraction of that span plus the position. For topBar the width is 1000
// - 40 = 960 and x is 500 - 480 = 20; the top is 500 - 10 = 490, so y is 490 - 60 = 430.
struct AnchorCase {
    const char* name;
    const char* widget;  // the widget's JSON inside the canvas
    float x, y, w, h;    // its box on a 1000×500 canvas
    // Cases that nest the widget deeper must give the path. In childOfAStretchedParent, Bar covers
    // x 20 to 980 and y 430 to 490, so W's pivot is at (980 - 5, 460) and its corner at (945,
    // 455).
    const char* path = "Canvas/W";
};
class Anchors : public ::testing::TestWithParam<AnchorCase> {};

TEST_P(Anchors, PlaceTheRect) {
    const AnchorCase& c = GetParam();
    // A reference resolution equal to the window: one canvas unit per pixel.
    LayoutScene s(canvasWith(R"(, "referenceResolution": [1000, 500])", c.widget), {1000, 500});
    ASSERT_TRUE(s.diags.empty()) << s.diags.format();
    expectBox(s.box(c.path), c.x, c.y, c.w, c.h);
}

// In anchorThenAnchorMax, anchor sets both corners to (0, 0) and anchorMax then moves only the
// upper one to (1, 0), so the width stretches while the height stays at 40.
INSTANTIATE_TEST_SUITE_P(
    UiLayout, Anchors,
    ::testing::Values(
        AnchorCase{"defaultCentre", R"({ "name": "W", "components": [ { "type": "rect" } ] })", 450, 235, 100, 30},
        // The point form: both anchors at one point, the pivot there plus the offset, as always.
        AnchorCase{"pointForm", R"({ "name": "W", "position": [10, 20], "components": [ { "type": "rect",
            "anchor": [0.25, 0.75], "size": [100, 50] } ] })", 250 + 10 - 50, 375 + 20 - 25, 100, 50},
        AnchorCase{"topRightCorner", R"({ "name": "W", "position": [-10, -20], "components": [ { "type": "rect",
            "anchor": [1, 1], "pivot": [1, 1], "size": [100, 50] } ] })", 890, 430, 100, 50},
        AnchorCase{"equalMinMaxIsThePointForm", R"({ "name": "W", "position": [-10, -20], "components": [ { "type": "rect",
            "anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1], "size": [100, 50] } ] })", 890, 430, 100, 50},
        // Stretched across the top, 20 in from each side, 10 down from the top edge.
        AnchorCase{"topBar", R"({ "name": "W", "position": [0, -10], "components": [ { "type": "rect",
            "anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1], "size": [-40, 60] } ] })", 20, 430, 960, 60},
        AnchorCase{"insetAllRound", R"({ "name": "W", "components": [ { "type": "rect",
            "anchorMin": [0, 0], "anchorMax": [1, 1], "size": [-100, -100] } ] })", 50, 50, 900, 400},
        AnchorCase{"leftColumn", R"({ "name": "W", "position": [10, 0], "components": [ { "type": "rect",
            "anchorMin": [0, 0], "anchorMax": [0, 1], "pivot": [0, 0.5], "size": [80, 0] } ] })", 10, 0, 80, 500},
        // The pivot weighs the span: a pivot at the right of a stretched span sits at its right end.
        AnchorCase{"pivotOnTheSpan", R"({ "name": "W", "components": [ { "type": "rect",
            "anchorMin": [0.2, 0.5], "anchorMax": [0.6, 0.5], "pivot": [1, 0.5], "size": [0, 40] } ] })", 200, 230, 400, 40},
        // The point form first, then the explicit corner: a bar along the bottom.
        AnchorCase{"anchorThenAnchorMax", R"({ "name": "W", "components": [ { "type": "rect",
            "anchor": [0, 0], "anchorMax": [1, 0], "pivot": [0.5, 0], "size": [0, 40] } ] })", 0, 0, 1000, 40},
        AnchorCase{"localScaleAboutThePivot", R"({ "name": "W", "scale": [2, 2], "components": [ { "type": "rect",
            "anchor": [0, 0], "pivot": [0, 0], "size": [50, 25] } ] })", 0, 0, 100, 50},
        // A child lies in its parent's rect, wherever that one is stretched to.
        AnchorCase{"childOfAStretchedParent", R"({ "name": "Bar", "components": [ { "type": "rect",
            "anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1], "size": [-40, 60] } ],
            "children": [ { "name": "W", "position": [-5, 0], "components": [ { "type": "rect",
            "anchor": [1, 0.5], "pivot": [1, 0.5], "size": [30, 30] } ] } ] })", 945, 455, 30, 30, "Canvas/Bar/W"}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(UiLayout, ARectOnTheCanvasObjectIsTheWholeCanvasAndNestedCanvasesUseTheOuterScale) {
    LayoutScene s(R"({ "objects": [ { "name": "Canvas", "components": [ { "type": "canvas" },
        { "type": "rect", "anchor": [0, 0], "size": [10, 10] } ], "children": [
        { "name": "Inner", "components": [ { "type": "canvas", "match": 0 },
          { "type": "rect", "anchor": [1, 0], "pivot": [1, 0], "size": [200, 100] } ] } ] } ] })",
                  {2560, 1080});
    ASSERT_TRUE(s.diags.empty()) << s.diags.format();
    // The rect's own anchor and 10×10 size have no effect on the canvas object.
    expectBox(s.box("Canvas"), 0, 0, 1478.017f, 623.538f);
    // With its own match of 0 the inner canvas would scale by 2. It uses the outer √3 instead and
    // is placed like any child: 1478.017 - 200 = 1278.017.
    expectBox(s.box("Canvas/Inner"), 1278.017f, 0, 200, 100);
    EXPECT_NEAR(s.h.scene().findPath("Canvas/Inner")->get<UiRect>()->scaleOn({2560, 1080}), 1.7320508f, 1e-5f);
}

// No frame runs between the resize and the second box, so the box must come from the current
// window size and not from a stored layout. The 90 is the 20 offset plus the 70 size.
TEST(UiLayout, APinnedRectFollowsTheWindowWhenItChangesSize) {
    LayoutScene s(canvasWith("", R"({ "name": "W", "position": [-20, -20], "components": [ { "type": "rect",
        "anchor": [1, 1], "pivot": [1, 1], "size": [70, 70] } ] })"),
                  {1280, 720});
    expectBox(s.box("Canvas/W"), 1190, 630, 70, 70);
    s.h.runtime.setScreenSize({600, 760});
    expectBox(s.box("Canvas/W"), 852.982f - 90, 1080.444f - 90, 70, 70);
}

// Both field and message are matched as substrings, so the rest of the wording may change without
// breaking these cases.
struct BadCanvasCase {
    const char* name;
    const char* fields;
    const char* field;
    const char* message;
};
class BadCanvas : public ::testing::TestWithParam<BadCanvasCase> {};

TEST_P(BadCanvas, IsAContentErrorNamingTheField) {
    const BadCanvasCase& c = GetParam();
    LayoutScene s(canvasWith(c.fields, ""), {1280, 720});
    // Exactly one diagnostic: a bad value must not set off follow-up errors. The ASSERT also
    // guards the items[0] access below.
    ASSERT_EQ(s.diags.items.size(), 1u) << s.diags.format();
    const Diagnostic& d = s.diags.items[0];
    EXPECT_EQ(d.object, "Canvas");
    EXPECT_NE(d.field.find(c.field), std::string::npos) << d.format();
    EXPECT_NE(d.message.find(c.message), std::string::npos) << d.format();
}

// The match limits themselves are valid: CanvasMatch loads 0 and 1 without diagnostics.
INSTANTIATE_TEST_SUITE_P(
    UiLayout, BadCanvas,
    ::testing::Values(BadCanvasCase{"zeroWidth", R"(, "referenceResolution": [0, 720])", "referenceResolution", "above 0"},
                      BadCanvasCase{"negativeHeight", R"(, "referenceResolution": [1280, -1])", "referenceResolution", "above 0"},
                      BadCanvasCase{"notAPair", R"(, "referenceResolution": 1280)", "referenceResolution", "expected"},
                      BadCanvasCase{"matchAboveOne", R"(, "match": 1.5)", "match", "from 0 to 1"},
                      BadCanvasCase{"matchBelowZero", R"(, "match": -0.1)", "match", "from 0 to 1"}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

}  // namespace
}  // namespace plimo
