// Pictures of small real scenes, checked at pixels whose colour follows from the scene.
#include <algorithm>
#include <string>

#include <SDL_image.h>

#include "engine/look_names.h"
#include "engine/scene_file.h"
#include "frontend/draw_looks.h"
#include "frontend/renderer.h"
#include "picture.h"
#include "platform/components.h"

namespace plimo {
namespace {

using test::Picture;
using test::Rgba;
using test::SceneFixture;

// Has to match the "#204060" of kCamera and of the camera that CameraMapping writes for itself,
// since the tests find ink by comparing with this colour. Alpha stays 0, which does no harm
// because near() compares red, green and blue only.
const Rgba kSky{0x20, 0x40, 0x60};
// Size 5 is half the height of the view, so a picture shows 10 units from top to bottom. The pixel
// offsets in the tests follow from that: 72 pixels a unit at 1280×720, 36 at 640×360 and 18 at
// 320×180, counted from the centre of the picture.
const std::string kCamera = R"({ "name": "Cam", "position": [0, 0, -10],
    "components": [ { "type": "camera", "size": 5, "background": "#204060" } ] })";

// Puts the camera first and joins the given text on after a comma, so `objects` must hold at least
// one JSON object, with commas between several and none at the end.
std::string scene(const std::string& objects) { return R"({ "objects": [ )" + kCamera + "," + objects + "] }"; }

// --- world ---------------------------------------------------------------------------

struct CameraCase {
    // Becomes the suffix of the test's name, so it must be unique in the suite and made of
    // letters, digits and underscores, as GoogleTest demands.
    const char* name;
    float camX, camY, camSize;
    float boxX, boxY;
    int px, py;  // where the box's centre lands on 1280×720
};

class CameraMapping : public ::testing::TestWithParam<CameraCase> {};

// Builds its own camera instead of using scene(), because position and size vary by case. Pixels
// per unit are 720 / (2·size), and y grows upwards in the world but downwards in the picture.
TEST_P(CameraMapping, BoxLandsWhereTheCameraPutsIt) {
    const CameraCase& c = GetParam();
    std::string json = R"({ "objects": [ { "name": "Cam", "position": [)" + std::to_string(c.camX) + "," +
                       std::to_string(c.camY) + R"(, -10], "components": [ { "type": "camera", "size": )" +
                       std::to_string(c.camSize) + R"(, "background": "#204060" } ] },
        { "name": "Box", "position": [)" + std::to_string(c.boxX) + "," + std::to_string(c.boxY) +
                       R"(], "components": [ { "type": "sprite", "size": [0.2, 0.2], "color": "#ff0000" } ] } ] })";
    SceneFixture f(json);
    Picture p = f.draw();
    // The default tolerance of near() allows each channel to be off by 6.
    EXPECT_TRUE(p.at(c.px, c.py).near({255, 0, 0})) << p.at(c.px, c.py);
    // A box 0.2 wide is 0.2·720/(2·size) pixels: just outside it is sky.
    int half = static_cast<int>(0.1f * 720.0f / (2 * c.camSize));
    // At size 5 the half width is 7.2 pixels, cut to 7, so the sample lies 10 pixels from the
    // centre. The extra 3 makes up for the fraction lost in the cast and keeps clear of the edge.
    EXPECT_TRUE(p.at(c.px + half + 3, c.py).near(kSky)) << p.at(c.px + half + 3, c.py);
    EXPECT_TRUE(p.at(c.px, c.py - half - 3).near(kSky)) << p.at(c.px, c.py - half - 3);
}

// The expected pixels are worked out by hand. In "zoomedIn", size 2.5 gives 144 pixels a unit and
// the box is 4 - 3 = 1 unit right of the camera, hence 640 + 144. In "zoomedOut", size 10 gives 36
// a unit, so -4 and -2 units become 144 pixels left and 72 down.
INSTANTIATE_TEST_SUITE_P(Render, CameraMapping,
                         ::testing::Values(CameraCase{"centre", 0, 0, 5, 0, 0, 640, 360},
                                           CameraCase{"offset", 0, 0, 5, 2, 1, 640 + 144, 360 - 72},
                                           CameraCase{"movedCamera", 3, -1, 5, 3, -1, 640, 360},
                                           CameraCase{"zoomedIn", 3, -1, 2.5f, 4, -1, 640 + 144, 360},
                                           CameraCase{"zoomedOut", 0, 0, 10, -4, -2, 640 - 144, 360 + 72}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// The hidden sprite would cover the centre in red if it were drawn, so a clear that works and a
// sprite that is skipped are both needed to pass.
TEST(Render, ClearsWithTheCameraBackground) {
    SceneFixture f(scene(R"({ "name": "Hidden", "components": [
        { "type": "sprite", "size": [4, 4], "color": "#ff0000", "visible": false } ] })"));
    Picture p = f.draw();
    EXPECT_TRUE(p.at(640, 360).near(kSky, 0)) << p.at(640, 360);
    // With a tolerance of 0, a single pixel that is off by one step in one channel fails the test.
    EXPECT_EQ(p.inkIn(0, 0, p.w(), p.h(), kSky, 0), 0);
}

// Covers two separate switches: "active" on the whole object and "enabled" on one component. Both
// sprites are 4×4 at the centre, so either one showing would leave ink.
TEST(Render, InactiveObjectsAndDisabledSpritesDrawNothing) {
    SceneFixture f(scene(R"({ "name": "Off", "active": false, "components": [ { "type": "sprite", "size": [4, 4] } ] },
        { "name": "Disabled", "components": [ { "type": "sprite", "size": [4, 4], "enabled": false } ] })"));
    Picture p = f.draw(320, 180);
    EXPECT_EQ(p.inkIn(0, 0, p.w(), p.h(), kSky, 0), 0);
}

TEST(Render, HigherOrderDrawsOverEarlierObjects) {
    // The first object in the file has the higher order, so scene order alone would hide it.
    SceneFixture f(scene(R"({ "name": "Top", "components": [ { "type": "sprite", "size": [2, 2], "color": "#00ff00", "order": 5 } ] },
        { "name": "Bottom", "components": [ { "type": "sprite", "size": [2, 2], "color": "#0000ff", "order": 1 } ] },
        { "name": "Later Same Order", "position": [3, 0], "components": [ { "type": "sprite", "size": [2, 2], "color": "#ff0000" } ] },
        { "name": "Earlier Same Order", "position": [3, 0], "components": [ { "type": "sprite", "size": [2, 2], "color": "#ffff00" } ] })"));
    Picture p = f.draw();
    EXPECT_TRUE(p.at(640, 360).near({0, 255, 0})) << p.at(640, 360);
    // The pair at x = 3 gives no order, so both have the same default. The yellow sprite stands
    // last in the file and must cover the red one; 3 units are 216 pixels.
    EXPECT_TRUE(p.at(640 + 216, 360).near({255, 255, 0})) << "same order: scene order decides";
}

// Neither sprite gives an order, so the black one, later in the file, goes on top. Its alpha 0x80
// is 128 of 255, which leaves 255 · (1 - 128/255) = 127 of the white.
TEST(Render, TranslucentSpritesBlend) {
    SceneFixture f(scene(R"({ "name": "Under", "components": [ { "type": "sprite", "size": [2, 2], "color": "#ffffff" } ] },
        { "name": "Glass", "components": [ { "type": "sprite", "size": [2, 2], "color": "#00000080" } ] })"));
    Rgba c = f.draw().at(640, 360);
    EXPECT_TRUE(c.near({127, 127, 127}, 3)) << c;
}

TEST(Render, RotationTurnsTheShape) {
    // A bar 4 long and 0.4 thick, turned upright by 90°.
    SceneFixture f(scene(R"({ "name": "Bar", "rotation": 90, "components": [
        { "type": "sprite", "size": [4, 0.4], "color": "#ffffff" } ] })"));
    Picture p = f.draw();
    // The bar reaches 2 units, or 144 pixels, from its centre along its length but only 0.2 units,
    // about 14 pixels, across. At 108 pixels out, the two samples therefore tell upright from
    // lying flat.
    EXPECT_TRUE(p.at(640, 360 - 108).near({255, 255, 255})) << "1.5 units up is on the bar";
    EXPECT_TRUE(p.at(640 + 108, 360).near(kSky)) << "1.5 units right is off it";
}

// `transform` is a raw piece of JSON, a member or several with commas between, pasted into the
// object after its name. `inkRight` says on which side of the centre the wedge must appear.
struct MirrorCase { const char* name; const char* transform; bool inkRight; };
class Mirroring : public ::testing::TestWithParam<MirrorCase> {};

// The wedge lies wholly to the right of its object's origin, from x = 0.5 to 2. One unit out, at
// 72 pixels, it is about 1.3 units high, so the sample on the middle row is well inside it.
TEST_P(Mirroring, PolygonOnTheRightSideFlips) {
    const MirrorCase& c = GetParam();
    SceneFixture f(scene(std::string(R"({ "name": "Wedge", )") + c.transform + R"(, "components": [
        { "type": "sprite", "shape": "polygon", "points": [[0.5, -1], [2, 0], [0.5, 1]], "color": "#ffffff" } ] })"));
    Picture p = f.draw();
    Rgba right = p.at(640 + 72, 360), left = p.at(640 - 72, 360);
    // Both sides are compared with the expectation, so a wedge drawn on both sides, or on neither,
    // fails as well.
    EXPECT_EQ(right.near({255, 255, 255}), c.inkRight) << right;
    EXPECT_EQ(left.near({255, 255, 255}), !c.inkRight) << left;
}

// The wedge is the same above and below its axis, so half a turn about z looks just like a mirror
// image. In "bothUndo" the turn about y and the negative scale each flip it, and the two cancel
// out.
INSTANTIATE_TEST_SUITE_P(Render, Mirroring,
                         ::testing::Values(MirrorCase{"plain", R"("rotation": 0)", true},
                                           MirrorCase{"turnedAboutY", R"("rotation": [0, 180, 0])", false},
                                           MirrorCase{"negativeScale", R"("scale": [-1, 1])", false},
                                           MirrorCase{"turnedAboutZ", R"("rotation": 180)", false},
                                           MirrorCase{"bothUndo", R"("rotation": [0, 180, 0], "scale": [-1, 1])", true}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

struct ShapeCase { const char* shape; bool cornerInk; };
class Shapes : public ::testing::TestWithParam<ShapeCase> {};

// The same JSON serves each shape. Its points trace the full 2×2 square, so the polygon must fill
// the corner just as the box does.
TEST_P(Shapes, FillTheCentreAndOnlyBoxesTheCorner) {
    const ShapeCase& c = GetParam();
    SceneFixture f(scene(std::string(R"({ "name": "S", "components": [ { "type": "sprite", "shape": ")") + c.shape +
                         R"(", "size": [2, 2], "color": "#ffffff", "points": [[-1,-1],[1,-1],[1,1],[-1,1]] } ] })"));
    Picture p = f.draw();
    EXPECT_TRUE(p.at(640, 370).near({255, 255, 255})) << c.shape;
    // Just inside the top-left corner of the 2×2 box.
    Rgba corner = p.at(640 - 68, 360 - 68);
    // The box's edge is 72 pixels from the centre, so the sample at 68 is 4 pixels inside it both
    // ways. For the circle that is about 96 pixels from the centre, well past its radius of 72.
    EXPECT_EQ(corner.near({255, 255, 255}), c.cornerInk) << c.shape << " " << corner;
    // 80 pixels is 8 beyond the edge of the 2×2 size, so a shape drawn too large shows up here.
    EXPECT_TRUE(p.at(640 - 80, 360 - 80).near(kSky)) << c.shape << " stays inside its size";
}

// The shape's own name is the test's name too, so a shape can be listed just once here.
INSTANTIATE_TEST_SUITE_P(Render, Shapes,
                         ::testing::Values(ShapeCase{"box", true}, ShapeCase{"polygon", true}, ShapeCase{"circle", false},
                                           ShapeCase{"roundedBox", false}, ShapeCase{"capsule", false},
                                           ShapeCase{"triangle", false}),
                         [](const auto& testInfo) { return std::string(testInfo.param.shape); });

TEST(Render, OutlineRingsTheShape) {
    SceneFixture f(scene(R"({ "name": "S", "components": [ { "type": "sprite", "shape": "box", "size": [2, 2],
        "color": "#ffffff", "outlineColor": "#ff0000", "outlineWidth": 0.2 } ] })"));
    Picture p = f.draw();
    EXPECT_TRUE(p.at(640, 360).near({255, 255, 255}));
    // 72 pixels is 1 unit, right on the edge of the box, where an outline 0.2 units wide is about
    // 14 pixels thick.
    EXPECT_TRUE(p.at(640 + 72, 360).near({255, 0, 0})) << p.at(640 + 72, 360);
}

TEST(Render, ALookTakesItsSpritesColourOnlyWhenAskedTo) {
    // `extra` goes in straight after the colour, so it is either empty or begins with a comma.
    auto star = [](const std::string& extra) {
        return scene(
            R"({ "name": "S", "components": [ { "type": "sprite", "size": [4, 4], "look": "star", "color": "#3050ff")" +
            extra + " } ] }");
    };
    // The fixture is a temporary that ends with this statement. The picture owns its surface, so
    // it can still be compared afterwards.
    Picture plain = SceneFixture(star("")).draw(320, 180);
    Picture tinted = SceneFixture(star(R"(, "tintLook": true)")).draw(320, 180);
    Picture white =
        SceneFixture(scene(R"({ "name": "S", "components": [ { "type": "sprite", "size": [4, 4], "look": "star",
        "color": "#ffffff", "tintLook": true } ] })"))
            .draw(320, 180);
    const Rgba a = plain.at(160, 90), b = tinted.at(160, 90);
    EXPECT_GT(a.r, 200) << a << ": the star stays gold when its colour is not asked for";
    // The tint's red is 0x30, 48 of 255, so the gold should keep far less than half of its red.
    EXPECT_LT(b.r, a.r / 2) << b << ": tinted blue, the gold loses its red";
    EXPECT_TRUE(plain.sameAs(white)) << "a white tint leaves the look as drawn";
}

// Draws one ball three ways: with an unrelated parameter set, with the fright parameter set, and
// with the frightened look named outright. The last two must agree to the pixel and differ from
// the first.
TEST(Render, FrightParameterAndFrightLookShowTheSameFrightenedFace) {
    const std::string ball = R"({ "name": "Ball", "components": [ { "type": "sprite", "shape": "circle", "look": "%s" },
        { "type": "animator", "parameters": ["jumping", "coronahoror"] } ] })";
    auto make = [&](const char* look) {
        std::string s = ball;
        // The %s is a plain marker replaced here by hand, not a printf format. It must be present,
        // or replace() throws for a position out of range.
        s.replace(s.find("%s"), 2, look);
        return scene(s);
    };
    SceneFixture calm(make("orange")), byParameter(make("orange")), byName(make("orange-fright"));
    // The test runs no frame between setting the parameter and drawing, so the change has to show
    // in the next picture by itself.
    byParameter.find("Ball").get<Animator>()->setBool("coronahoror", true);
    calm.find("Ball").get<Animator>()->setBool("jumping", true);  // not a fright parameter
    Picture a = calm.draw(320, 180), b = byParameter.draw(320, 180), c = byName.draw(320, 180);
    EXPECT_FALSE(a.sameAs(b));
    EXPECT_TRUE(b.sameAs(c));
}

// Both lists are sorted first, so their order does not matter, but repeats do: a look listed as a
// character and also as a prop counts twice. A look added on one side has to be added on the
// other.
TEST(Render, TheLooksTheCheckerKnowsAreTheLooksThatAreDrawn) {
    std::vector<std::string_view> listed(looks::characters().begin(), looks::characters().end());
    listed.insert(listed.end(), looks::props().begin(), looks::props().end());
    std::vector<std::string_view> drawn = draw::drawnLooks();
    std::sort(listed.begin(), listed.end());
    std::sort(drawn.begin(), drawn.end());
    EXPECT_EQ(listed, drawn);
}

TEST(Render, EveryLookDrawsSomethingOfItsOwn) {
    const std::vector<std::string_view> looks = draw::drawnLooks();
    std::vector<Picture> pics;
    for (std::string_view look : looks) {
        // Stops the whole test at the first unknown look, which also keeps `pics` and `looks` in
        // step: pics[i] shows looks[i] in the comparison below.
        ASSERT_TRUE(draw::knownLook(look)) << look;
        SceneFixture f(scene(std::string(R"({ "name": "L", "components": [ { "type": "sprite", "size": [4, 4], "look": ")") +
                             std::string(look) + R"(" } ] })"));
        pics.push_back(f.draw(320, 180));
        // A 4×4 sprite is 72×72 pixels here, 5,184 in all, so a look has to fill roughly a tenth
        // of its box.
        EXPECT_GT(pics.back().inkIn(0, 0, 320, 180, kSky), 500) << look;
    }
    // Starting j at i + 1 compares each pair once and never a picture with itself. Two looks fail
    // only when they match in each pixel.
    for (size_t i = 0; i < pics.size(); ++i)
        for (size_t j = i + 1; j < pics.size(); ++j) EXPECT_FALSE(pics[i].sameAs(pics[j])) << looks[i] << " vs " << looks[j];
}

// The beam ends 2 units, 144 pixels, either side of the centre, so 200 pixels out is sky. The
// hidden beam would run 144 pixels above it.
TEST(Render, BeamJoinsItsPoints) {
    SceneFixture f(scene(R"({ "name": "Beam", "components": [ { "type": "line", "points": [[-2, 0, 0], [2, 0, 0]],
        "width": 0.2, "color": "#ff0000" } ] },
        { "name": "Hidden Beam", "components": [ { "type": "line", "points": [[-2, 2, 0], [2, 2, 0]], "shown": false } ] })"));
    Picture p = f.draw();
    // Red alone is enough to tell the beam from the sky, whose red is 32.
    EXPECT_GT(p.at(640, 360).r, 200);
    EXPECT_TRUE(p.at(640, 360 - 144).near(kSky)) << "a beam that is not shown";
    EXPECT_TRUE(p.at(640 + 200, 360).near(kSky)) << "beyond its end";
}

TEST(Render, TrailFollowsTheObjectOverFrames) {
    SceneFixture f(scene(R"({ "name": "Mover", "components": [ { "type": "trail", "time": 1, "width": 0.4, "color": "#ffffff" } ] })"));
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 640, 360, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* sw = SDL_CreateSoftwareRenderer(s);
    {
        // Kept for the whole run of frames, and scoped so that it is gone before the SDL renderer
        // it draws with is destroyed.
        Renderer r(sw);
        Object& mover = f.find("Mover");
        // Eleven steps of 0.4 take the object from x = -2 to x = 2, with one frame run and drawn
        // after each move.
        for (int i = 0; i <= 10; ++i) {
            mover.setPosition({-2.0f + 0.4f * static_cast<float>(i), 0});
            f.h.frame();
            r.draw(f.h.runtime, {640, 360});
        }
    }
    // Takes over the surface and frees it at the end of the test, after SDL_DestroyRenderer,
    // because the software renderer draws into that surface and must go first.
    Picture p(s);
    // The strip runs back along the path (x from -2 to 2), widest at the newest end.
    EXPECT_GT(p.inkIn(320 + 36, 175, 320 + 60, 185, kSky), 0) << "behind the object";
    // This stretch is x from about -1.7 to -1, passed in the second and third steps, so the trail
    // must still hold points eight or nine frames old.
    EXPECT_GT(p.inkIn(320 - 60, 175, 320 - 36, 185, kSky), 0) << "further back";
    // The object stops at 320 + 72, so this begins 18 pixels ahead of it, more than the 7 pixels
    // of half the trail's width.
    EXPECT_EQ(p.inkIn(320 + 90, 0, 640, 360, kSky), 0) << "nothing ahead of the object";
    SDL_DestroyRenderer(sw);
}

struct FxCase { const char* kind; };
class Particles : public ::testing::TestWithParam<FxCase> {};

TEST_P(Particles, PlayingEffectsDrawTheSameEachTimeAndStoppedOnesNothing) {
    // The effect loops, so its duration of 1 does not end it before the test calls stop().
    SceneFixture f(scene(std::string(R"({ "name": "Fx", "components": [ { "type": "particles", "kind": ")") + GetParam().kind +
                         R"(", "color": "#ffffff", "loop": true, "playOnStart": true, "count": 30, "size": 0.3, "speed": 2, "duration": 1 } ] })"));
    f.h.frames(20);
    // Two draws with no frame between them must match, so drawing may not move the particles on or
    // pick fresh random places.
    Picture a = f.draw(320, 180), b = f.draw(320, 180);
    EXPECT_GT(a.inkIn(0, 0, 320, 180, kSky), 20);
    EXPECT_TRUE(a.sameAs(b));
    f.h.frames(10);
    EXPECT_FALSE(f.draw(320, 180).sameAs(a)) << "particles move with time";
    f.find("Fx").get<ParticleEffect>()->stop();
    // No frame runs after stop(), so the particles already in flight must vanish at once rather
    // than fade out.
    EXPECT_EQ(f.draw(320, 180).inkIn(0, 0, 320, 180, kSky, 0), 0);
}

INSTANTIATE_TEST_SUITE_P(Render, Particles,
                         ::testing::Values(FxCase{"burst"}, FxCase{"smoke"}, FxCase{"bubbles"}, FxCase{"confetti"}, FxCase{"sparks"}),
                         [](const auto& testInfo) { return std::string(testInfo.param.kind); });

// Particles have a draw order of their own, as sprites do (bubbles over the water a ball sinks
// behind); on one object at the same order they go over its sprite.
struct FxOrderCase {
    const char* name;
    int fxOrder;
    bool sameObject;  ///< the effect sits on the box's own object
    bool seen;        ///< the particles show over the box
};
class ParticleOrder : public ::testing::TestWithParam<FxOrderCase> {};

TEST_P(ParticleOrder, ParticlesDrawAtTheirOwnOrder) {
    const FxOrderCase& c = GetParam();
    const std::string fx = R"({ "type": "particles", "kind": "burst", "color": "#ff0000", "loop": true, "playOnStart": true,
        "count": 40, "size": 0.4, "speed": 1, "duration": 2, "order": )" + std::to_string(c.fxOrder) + " }";
    const std::string box = R"({ "type": "sprite", "size": [6, 6], "color": "#00ff00", "order": 5 })";
    // On separate objects the effect comes first in the file, so at equal order the box, drawn
    // later, covers it. On a shared object the sprite comes first and the particles must go over
    // it.
    std::string objects = c.sameObject ? R"({ "name": "Box", "components": [ )" + box + "," + fx + " ] }"
                                       : R"({ "name": "Fx", "components": [ )" + fx + R"( ] }, { "name": "Box", "components": [ )" + box + " ] }";
    SceneFixture f(scene(objects));
    f.h.frames(10);
    Picture p = f.draw(320, 180);
    // The box covers the middle 108 pixels (6 of the camera's 10 units of height); the burst
    // stays well inside it.
    const int red = p.inkIn(120, 50, 200, 130, {0, 255, 0});
    if (c.seen) EXPECT_GT(red, 20) << "particles over the box";
    else EXPECT_EQ(red, 0) << "particles hidden under the box";
}

// The box has order 5 throughout. The last two cases both give the effect 5 as well and differ
// only in whether it shares the box's object, which decides who is on top.
INSTANTIATE_TEST_SUITE_P(Render, ParticleOrder,
                         ::testing::Values(FxOrderCase{"lowerOrderUnder", 4, false, false},
                                           FxOrderCase{"higherOrderOver", 6, false, true},
                                           FxOrderCase{"defaultOrderUnderTheBoxesOwnOrder", 0, true, false},
                                           FxOrderCase{"sameOrderOnItsObjectOver", 5, true, true},
                                           FxOrderCase{"sameOrderEarlierObjectUnder", 5, false, false}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// --- shots ---------------------------------------------------------------------------

TEST(Shot, WritesAPngOfTheFrame) {
    // At 200×100 a unit is 10 pixels and the view is 20 units wide, so this box fills the frame.
    SceneFixture f(scene(R"({ "name": "Box", "components": [ { "type": "sprite", "size": [20, 20], "color": "#ff8000" } ] })"));
    test::TempDir dir;
    std::string path = dir.file("frame.png"), error;
    ASSERT_TRUE(writeShot(f.h.runtime, 200, 100, path, error)) << error;
    Picture p(IMG_Load(path.c_str()));
    ASSERT_TRUE(p) << IMG_GetError();
    EXPECT_EQ(p.w(), 200);
    EXPECT_EQ(p.h(), 100);
    // at() reads four bytes for each pixel, while a loaded PNG may come with three, so it is
    // converted before any pixel is read.
    Picture rgba(SDL_ConvertSurfaceFormat(p.surface(), SDL_PIXELFORMAT_RGBA32, 0));
    EXPECT_TRUE(rgba.at(100, 50).near({255, 128, 0}, 2)) << rgba.at(100, 50);
}

// An empty `path` stands for a file in the test's temporary folder, and `message` needs to be just
// a part of the error text.
struct ShotErrorCase { const char* name; int w, h; const char* path; const char* message; };
class ShotErrors : public ::testing::TestWithParam<ShotErrorCase> {};

TEST_P(ShotErrors, FailWithAMessage) {
    const ShotErrorCase& c = GetParam();
    SceneFixture f(scene(R"({ "name": "Box", "components": [ { "type": "sprite" } ] })"));
    test::TempDir dir;
    // The cases with a bad size get a path in a folder that exists, so the size is what makes them
    // fail.
    std::string path = c.path[0] ? c.path : dir.file("ok.png"), error;
    EXPECT_FALSE(writeShot(f.h.runtime, c.w, c.h, path, error));
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
}

// The last case has a good size, 64×64, so it gets past the size check and fails on the folder
// instead.
INSTANTIATE_TEST_SUITE_P(Shot, ShotErrors,
                         ::testing::Values(ShotErrorCase{"zeroWidth", 0, 100, "", "bad picture size 0x100"},
                                           ShotErrorCase{"negativeHeight", 100, -5, "", "bad picture size 100x-5"},
                                           ShotErrorCase{"huge", 100000, 10, "", "bad picture size"},
                                           ShotErrorCase{"noFolder", 64, 64, "/nonexistent-folder/x/shot.png",
                                                         "cannot write /nonexistent-folder/x/shot.png"}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// Unlike the fixtures above, this loads the default manifest and builds the scene from its file,
// so it also fails when those do not load without complaints.
TEST(Shot, ShowcaseDrawsEverythingItShows) {
    test::Harness h;
    Diagnostics d;
    h.runtime.setManifest(loadManifest(defaultManifestPath(), d));
    ASSERT_TRUE(d.empty()) << d.format();
    h.runtime.setSceneBuilder(fileSceneBuilder());
    h.runtime.startScene("showcase");
    h.frames(30);
    // Ends the test with the runtime's own message if the scene stopped during the 30 frames,
    // before anything is looked up in it.
    ASSERT_FALSE(h.runtime.stopped()) << h.runtime.stopMessage();

    // Every look the showcase names is one the renderer knows.
    for (const auto& o : h.scene().allObjects()) {
        // A sprite with no look named is passed over, since there is no name to check.
        if (auto* s = o->get<Sprite>(); s && !s->look.empty()) {
            EXPECT_TRUE(draw::knownLook(s->look)) << s->look;
        }
        if (auto* i = o->get<Image>(); i && !i->look.empty()) {
            EXPECT_TRUE(draw::knownLook(i->look)) << i->look;
        }
    }

    std::string error;
    Picture p(renderToSurface(h.runtime, 1280, 720, error));
    ASSERT_TRUE(p) << error;
    // The top-left pixel stands for the background, so this counts on the showcase leaving that
    // corner bare.
    Rgba bg = p.at(0, 0);
    // More than 307,200 of the 921,600 pixels have to differ from that corner by over 24 in some
    // channel.
    EXPECT_GT(p.inkIn(0, 0, p.w(), p.h(), bg), p.w() * p.h() / 3) << "most of the picture is drawn over";
    const char* out = std::getenv("PLIMO_SHOWCASE_PNG");  // to look at the picture by eye
    if (out) IMG_SavePNG(p.surface(), out);
}

}  // namespace
}  // namespace plimo
