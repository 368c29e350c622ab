// Pictures drawn once and stamped: they look as they do painted straight onto the target, are
// made once, stay within their bound, and the level's ball is drawn once.
#include <cmath>
#include <string>
#include <vector>

#include <SDL.h>

#include "frontend/draw_looks.h"
#include "frontend/draw_stamps.h"
#include "frontend/renderer.h"
#include "levels/replay.h"
#include "picture.h"
#include "platform/components.h"

namespace plimo {
namespace {

using draw::Painter;
using draw::StampCache;
using draw::Xf;
using test::Picture;

constexpr SDL_Color kBackground{40, 90, 150, 255};

// A target of its own: a surface with SDL's software renderer on it, as shots draw.
struct Target {
    SDL_Surface* surface;
    SDL_Renderer* sdl;
    Target(int w, int h)
        : surface(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32)),
          sdl(SDL_CreateSoftwareRenderer(surface)) {
        SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, kBackground.r, kBackground.g, kBackground.b, 255));
    }
    ~Target() { SDL_DestroyRenderer(sdl); }
    Vec2 size() const { return {static_cast<float>(surface->w), static_cast<float>(surface->h)}; }
    Picture picture() {
        SDL_RenderFlush(sdl);
        return Picture(SDL_DuplicateSurface(surface));
    }
};

// The box of a picture `w`×`h` pixels centred at `at`, turned by `degrees` (clockwise on the
// target), mirrored left to right when asked.
Xf boxAt(Vec2 at, float w, float h, float degrees, bool mirrored = false) {
    const float a = degrees * kDegToRad;
    const Vec2 along{std::cos(a), std::sin(a)}, up{along.y, -along.x};
    return {at, along * (mirrored ? -w : w), up * h};
}

struct LookCase {
    const char* name;
    float degrees;
    bool mirrored;
    float alpha;
};

class StampedLooks : public ::testing::TestWithParam<LookCase> {};

TEST_P(StampedLooks, LookAsTheyDoPaintedStraightOn) {
    const LookCase& c = GetParam();
    for (std::string_view look : draw::drawnLooks()) {
        if (draw::lookMoves(look)) continue;
        const Xf box = boxAt({128.3f, 127.6f}, 120, 100, c.degrees, c.mirrored);
        auto paint = [&](Painter& p, const Xf& b) { draw::drawLook(p, b, look, false, c.alpha, 0); };
        Target direct(256, 256), stamped(256, 256);
        {
            Painter p(direct.sdl);
            paint(p, box);
        }
        StampCache cache(stamped.sdl);
        cache.beginFrame(stamped.size());
        {
            Painter p(stamped.sdl);
            cache.draw(p, std::string(look), box, {40, 40}, paint);
        }
        Picture a = direct.picture(), b = stamped.picture();
        const test::Rgba bg{kBackground.r, kBackground.g, kBackground.b};
        const int ink = a.inkIn(0, 0, 256, 256, bg, 8);
        ASSERT_GT(ink, 2000) << look;
        // Edges may move by up to half a pixel (a stamp lands on whole pixels), which changes
        // the soft rims of thin lines as painting the look a third of a pixel elsewhere does
        // (the spring's coils: 2 to 4 % of its ink either way).
        EXPECT_LT(a.unlike(b, 40), ink / 20) << look;
        EXPECT_LT(b.unlike(a, 40), ink / 20) << look;
        EXPECT_NEAR(b.inkIn(0, 0, 256, 256, bg, 8), ink, ink / 50) << look;
    }
}

INSTANTIATE_TEST_SUITE_P(Stamps, StampedLooks,
                         ::testing::Values(LookCase{"upright", 0, false, 1}, LookCase{"turned", 33, false, 1},
                                           LookCase{"turnedBack", -121.5f, false, 1}, LookCase{"mirrored", 0, true, 1},
                                           LookCase{"mirroredAndTurned", 200, true, 1},
                                           LookCase{"faded", 15, false, 0.5f}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// A painting that counts how often it is painted.
struct Counted {
    int paintings = 0;
    draw::Painting painting() {
        return [this](Painter& p, const Xf& b) {
            ++paintings;
            p.fill(b.map(draw::ellipsePath({0, 0}, {0.5f, 0.5f}, 32)), Color{1, 0.5f, 0, 1});
        };
    }
};

TEST(Stamps, AreMadeOnceForEachKeyAndAngleStep) {
    Target t(400, 300);
    StampCache cache(t.sdl);
    Counted count;
    Painter p(t.sdl);
    auto frame = [&](const std::string& key, Xf box) {
        cache.beginFrame(t.size());
        cache.draw(p, key, box, {2, 2}, count.painting());
        p.flush();
    };
    frame("disc", boxAt({100, 100}, 60, 60, 0));
    frame("disc", boxAt({220.7f, 150.2f}, 60, 60, 0));
    EXPECT_EQ(count.paintings, 1) << "moved: the same stamp";
    frame("disc", boxAt({100, 100}, 61, 60, 0));
    EXPECT_EQ(count.paintings, 2) << "another size";
    frame("other disc", boxAt({100, 100}, 60, 60, 0));
    EXPECT_EQ(count.paintings, 3) << "another key";
    frame("disc", boxAt({100, 100}, 60, 60, 30));
    frame("disc", boxAt({100, 100}, 60, 60, 30.1f));
    EXPECT_EQ(count.paintings, 4) << "turned within one step";
    frame("disc", boxAt({100, 100}, 60, 60, 32));
    EXPECT_EQ(count.paintings, 5) << "turned a step further";
    EXPECT_EQ(cache.count(), 5u);

    cache.beginFrame({800, 600});
    EXPECT_EQ(cache.count(), 0u) << "a new target size forgets every stamp";
    EXPECT_EQ(cache.bytes(), 0u);
}

TEST(Stamps, PicturesOffTheTargetAreNotMade) {
    Target t(400, 300);
    StampCache cache(t.sdl);
    Counted count;
    cache.beginFrame(t.size());
    Painter p(t.sdl);
    for (Xf box : {boxAt({-40, 100}, 60, 60, 0), boxAt({100, 345}, 60, 60, 0), boxAt({470, 100}, 60, 60, 45)})
        cache.draw(p, "disc", box, {2, 2}, count.painting());
    EXPECT_EQ(count.paintings, 0);
    cache.draw(p, "disc", boxAt({-20, 100}, 60, 60, 0), {2, 2}, count.painting());
    EXPECT_EQ(count.paintings, 1) << "partly on the target";
}

TEST(Stamps, TheLeastRecentlyDrawnAreGivenUpPastTheBound) {
    Target t(400, 300);
    // Room for about three discs of 60 pixels (each about 64×64×4 bytes).
    StampCache cache(t.sdl, 3 * 64 * 64 * 4 + 100);
    Counted count;
    Painter p(t.sdl);
    auto frame = [&](int key) {
        cache.beginFrame(t.size());
        cache.draw(p, "disc " + std::to_string(key), boxAt({100, 100}, 60, 60, 0), {2, 2}, count.painting());
        p.flush();
    };
    for (int key = 0; key < 10; ++key) frame(key);
    EXPECT_EQ(count.paintings, 10);
    EXPECT_LE(cache.bytes(), std::size_t{3 * 64 * 64 * 4 + 100});
    EXPECT_LE(cache.count(), 3u);
    frame(9);
    EXPECT_EQ(count.paintings, 10) << "the last one drawn is kept";
    frame(0);
    EXPECT_EQ(count.paintings, 11) << "the first one was given up";
}

TEST(Stamps, ALargePictureIsMadeOnlyWhereItIsOnTheTarget) {
    // A picture 3,000 pixels wide over a 400-pixel target, then shown whole at a smaller size.
    Target direct(400, 300), stamped(400, 300);
    const Xf wide = boxAt({700.4f, 150.3f}, 3000, 200, 0);
    Counted count;
    auto paint = [&](Painter& p, const Xf& b) {
        ++count.paintings;
        p.fill(b.map(draw::ellipsePath({0, 0}, {0.5f, 0.5f}, 96)), Color{0.3f, 0.8f, 0.3f, 1});
        p.fill(b.map(draw::rectPath({0, -0.25f}, {0.5f, 0.1f})), Color{1, 1, 1, 0.5f});
    };
    {
        Painter p(direct.sdl);
        paint(p, wide);
    }
    count.paintings = 0;
    StampCache cache(stamped.sdl);
    cache.beginFrame(stamped.size());
    {
        Painter p(stamped.sdl);
        cache.draw(p, "wide", wide, {2, 2}, paint);
    }
    EXPECT_LT(count.paintings, 6) << "only the tiles on the target (of 12)";
    Picture a = direct.picture(), b = stamped.picture();
    EXPECT_LT(a.unlike(b, 40), 200);
    EXPECT_LT(b.unlike(a, 40), 200);
}

// A long ground is stamped in tiles; wherever the camera puts it, between whole pixels or not,
// far from the picture's start or near it, the tiles meet without a gap of background.
TEST(Stamps, TilesOfALongPictureMeetWithoutASeamAtAnyOffset) {
    const float width = 9000, height = 120;
    auto paint = [&](Painter& p, const Xf& b) {
        p.fill(b.map(draw::rectPath({0, 0}, {0.5f, 0.5f})), Color{0.3f, 0.7f, 0.3f, 1});
    };
    Target target(900, 200);
    StampCache cache(target.sdl);
    int seams = 0;
    std::string first;
    for (int k = 0; k < 400; ++k) {
        // Offsets that put tile borders all over the target, at every sub-pixel phase, and at the
        // half pixel (every other frame), where rounding could go either way.
        const float x = k % 2 ? 4000.0f - static_cast<float>(k) * 19.37f + static_cast<float>(k % 7) * 0.0713f
                              : 4000.75f - static_cast<float>(k) * 19.0f;
        SDL_SetRenderDrawColor(target.sdl, kBackground.r, kBackground.g, kBackground.b, 255);
        SDL_RenderClear(target.sdl);
        cache.beginFrame(target.size());
        {
            Painter p(target.sdl);
            cache.draw(p, "ground", boxAt({x, 100.3f}, width, height, 0), {2, 2}, paint);
        }
        Picture pic = target.picture();
        // The middle row, inside the ground, wherever the ground covers the target.
        const int from = std::max(0, static_cast<int>(std::ceil(x - width / 2)) + 2);
        const int to = std::min(pic.w(), static_cast<int>(std::floor(x + width / 2)) - 2);
        for (int px = from; px < to; ++px) {
            const test::Rgba c = pic.at(px, 100);
            if (c.g < 120) {
                ++seams;
                if (first.empty()) first = "x " + std::to_string(x) + ", column " + std::to_string(px);
                break;
            }
        }
    }
    EXPECT_EQ(seams, 0) << "first seen at " << first;
}

// Water: the waves move, the body under them is a stamp; together they are the look painted at
// the frame's time.
TEST(Stamps, WaterIsItsLookAtTheTimeOfTheFrame) {
    test::SceneFixture f(R"({ "objects": [
        { "name": "Cam", "position": [0, 0, -10], "components": [ { "type": "camera", "size": 5, "background": "#285a96" } ] },
        { "name": "Sea", "components": [ { "type": "sprite", "look": "water", "size": [16, 6] } ] } ] })");
    std::vector<Picture> frames;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 1280, 720, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* sw = SDL_CreateSoftwareRenderer(s);
    {
        Renderer r(sw);  // one renderer over the frames, as a window keeps it
        for (int n : {1, 40}) {
            f.h.frames(n);
            r.draw(f.h.runtime, {1280, 720});
            SDL_RenderFlush(sw);
            Picture drawn(SDL_DuplicateSurface(s));
            // The same look painted straight on: 72 pixels a unit about the centre.
            Target direct(1280, 720);
            {
                Painter p(direct.sdl);
                draw::drawLook(p, Xf{{640, 360}, {16 * 72, 0}, {0, -6 * 72}}, "water", false, 1,
                               static_cast<float>(f.h.runtime.time()));
            }
            Picture painted = direct.picture();
            EXPECT_LT(drawn.unlike(painted, 24), 100) << "frame " << n;
            frames.push_back(std::move(drawn));
        }
    }
    EXPECT_GT(frames[0].unlike(frames[1], 24), 1000) << "the waves moved";
    SDL_DestroyRenderer(sw);
    SDL_FreeSurface(s);
}

// The level's ball is its character look: its own sprite, which the logic hides and fades with
// the looks, adds nothing to the picture (a lemon showed an orange round it).
TEST(Stamps, TheLevelBallIsDrawnOnceAsItsCharacter) {
    for (const char* character : {"Lemon", "Orange", "Corona"}) {
        test::Harness h;
        h.prefs->setText("Character", character);
        test::openLevel(h, 1);
        h.frames(30);
        ASSERT_FALSE(h.runtime.stopped()) << h.runtime.stopMessage();
        std::string error;
        Picture shipped(renderToSurface(h.runtime, 1280, 720, error));
        ASSERT_TRUE(shipped) << error;
        Sprite& own = h.scene().find("Player").require<Sprite>();
        own.visible = true;
        own.look = "orange";
        Picture withOwn(renderToSurface(h.runtime, 1280, 720, error));
        own.setEnabled(false);
        Picture without(renderToSurface(h.runtime, 1280, 720, error));
        EXPECT_TRUE(shipped.sameAs(without)) << character;
        if (std::string(character) == "Lemon") {
            EXPECT_FALSE(withOwn.sameAs(shipped)) << "an orange would show round the lemon";
        }
    }
}

}  // namespace
}  // namespace plimo
