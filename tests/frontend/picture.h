// Pictures of real scenes for front-end tests: a scene from JSON text, drawn off-screen.
#pragma once

#include <cstring>
#include <memory>
#include <ostream>
#include <string>

#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/scene_file.h"
#include "frontend/shot.h"
#include "support/harness.h"

namespace plimo::test {

struct Rgba {
    int r = 0, g = 0, b = 0, a = 0;
    bool near(Rgba o, int tol = 6) const {
        return std::abs(r - o.r) <= tol && std::abs(g - o.g) <= tol && std::abs(b - o.b) <= tol;
    }
};

inline std::ostream& operator<<(std::ostream& os, Rgba c) {
    return os << "rgb(" << c.r << "," << c.g << "," << c.b << ")";
}

/// An RGBA picture, freed with it.
class Picture {
public:
    explicit Picture(SDL_Surface* s = nullptr) : s_(s) {}
    ~Picture() { if (s_) SDL_FreeSurface(s_); }
    Picture(Picture&& o) noexcept : s_(o.s_) { o.s_ = nullptr; }
    Picture& operator=(Picture&& o) noexcept { std::swap(s_, o.s_); return *this; }
    Picture(const Picture&) = delete;

    explicit operator bool() const { return s_ != nullptr; }
    int w() const { return s_->w; }
    int h() const { return s_->h; }
    SDL_Surface* surface() const { return s_; }

    /// The pixel at x, y from the top-left.
    Rgba at(int x, int y) const {
        Uint32 v = 0;
        const Uint8* row = static_cast<const Uint8*>(s_->pixels) + y * s_->pitch;
        std::memcpy(&v, row + x * 4, 4);
        Uint8 r, g, b, a;
        SDL_GetRGBA(v, s_->format, &r, &g, &b, &a);
        return {r, g, b, a};
    }
    /// Pixels in the box that differ from `bg` by more than `tol`.
    int inkIn(int x0, int y0, int x1, int y1, Rgba bg, int tol = 24) const {
        int n = 0;
        for (int y = std::max(0, y0); y < std::min(h(), y1); ++y)
            for (int x = std::max(0, x0); x < std::min(w(), x1); ++x)
                if (!at(x, y).near(bg, tol)) ++n;
        return n;
    }
    bool sameAs(const Picture& o) const {
        if (w() != o.w() || h() != o.h()) return false;
        for (int y = 0; y < h(); ++y)
            for (int x = 0; x < w(); ++x)
                if (!at(x, y).near(o.at(x, y), 0)) return false;
        return true;
    }

    /// Pixels of this picture whose colour is more than `tol` from every pixel around the same
    /// place (3×3) in `o`: what differs beyond a shift of an edge by a pixel or less.
    int unlike(const Picture& o, int tol) const {
        int n = 0;
        for (int y = 0; y < h(); ++y)
            for (int x = 0; x < w(); ++x) {
                bool matched = false;
                for (int dy = -1; dy <= 1 && !matched; ++dy)
                    for (int dx = -1; dx <= 1 && !matched; ++dx) {
                        const int u = x + dx, v = y + dy;
                        matched = u >= 0 && v >= 0 && u < o.w() && v < o.h() && at(x, y).near(o.at(u, v), tol);
                    }
                n += matched ? 0 : 1;
            }
        return n;
    }

private:
    SDL_Surface* s_;
};

/// A runtime holding one scene loaded from JSON text (with the usual loader and set-up).
struct SceneFixture {
    Harness h;
    Diagnostics diags;

    explicit SceneFixture(const std::string& json) {
        Manifest m;
        m.scenes.push_back({"fixture", "fixture.json"});
        h.runtime.setManifest(m);
        h.runtime.setSceneBuilder([this, json](SceneRuntime& s, const Manifest&, int) {
            loadSceneText(s, json, std::string(PLIMO_TEST_DIR) + "/frontend/fixtures/inline.json", diags);
        });
        h.runtime.startScene(0);
        EXPECT_TRUE(diags.empty()) << diags.format();
    }

    Picture draw(int w = 1280, int hgt = 720) {
        std::string error;
        Picture p(renderToSurface(h.runtime, w, hgt, error));
        EXPECT_TRUE(p) << error;
        return p;
    }
    Object& find(const std::string& name) { return h.scene().find(name); }
};

}  // namespace plimo::test
