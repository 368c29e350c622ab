// Filled and stroked paths in pixels over SDL_RenderGeometry, with a one-pixel soft edge, and
// pictures drawn once (stamps) placed as textured quads.
#pragma once

#include <vector>

#include <SDL.h>

#include "platform/math.h"

namespace plimo::draw {

using Path = std::vector<Vec2>;

/// Maps a local point (u, v) to pixels: origin + u·ax + v·ay. Sprites use their size as the
/// local unit box [-0.5, 0.5]², so one transform serves every shape, look and widget.
struct Xf {
    Vec2 origin;
    Vec2 ax{1, 0};
    Vec2 ay{0, 1};

    Vec2 map(Vec2 p) const { return origin + ax * p.x + ay * p.y; }
    Path map(const Path& local) const;
    /// The same frame shrunk/moved to the local box centred at `c` with half-extents `half`.
    Xf sub(Vec2 c, Vec2 half) const { return {map(c), ax * (half.x * 2), ay * (half.y * 2)}; }
    /// Pixels per local unit, roughly (for segment counts and pixel-fixed widths).
    float pixelScale() const;
};

SDL_Color toSdl(Color c, float alphaMul = 1.0f);
Color mix(Color a, Color b, float t);
Color shade(Color c, float f);  ///< f < 1 darker, > 1 lighter, alpha kept

// Local paths (counter-clockwise in local, y-up space).
Path rectPath(Vec2 c, Vec2 half);
Path ellipsePath(Vec2 c, Vec2 radii, int segments);
Path roundedRectPath(Vec2 c, Vec2 half, float radius, int segmentsPerCorner);
Path capsulePath(Vec2 c, Vec2 half, int segmentsPerEnd);
Path starPath(Vec2 c, float outer, float inner, int tips, float rotationDeg);
Path arcPath(Vec2 c, Vec2 radii, float fromDeg, float toDeg, int segments);
/// The part of `subject` inside the convex `clip` (both local or both pixels).
Path clipTo(const Path& subject, const Path& clip);
/// Segments for a round shape of `pixelRadius` so that edges stay smooth at any size.
int segmentsFor(float pixelRadius);

/// A picture drawn once into a texture: `pivot` is where its local origin lies, in pixels from
/// the texture's top-left.
struct Stamp {
    SDL_Texture* texture = nullptr;
    int w = 0, h = 0;
    Vec2 pivot;
};

/// Draws into an SDL renderer. Triangles of consecutive calls are sent together, as are
/// consecutive stamps of one texture; flush() (or the destructor) sends what is pending, and
/// must come before anything else draws on the same renderer.
class Painter {
public:
    explicit Painter(SDL_Renderer* r) : r_(r) {}
    ~Painter() { flush(); }
    Painter(const Painter&) = delete;
    Painter& operator=(const Painter&) = delete;
    SDL_Renderer* sdl() const { return r_; }
    void flush();

    /// A simple polygon in pixels (either winding; may be concave), with a soft rim.
    void fill(const Path& pixels, Color c);
    /// A polyline of `width` pixels; closed joins the ends.
    void stroke(const Path& pixels, float width, Color c, bool closed);
    /// Like stroke but with per-point widths and colours (trails, beams).
    void ribbon(const Path& pixels, const std::vector<float>& widths, const std::vector<Color>& colors);
    /// A disc whose alpha falls to zero at its rim: glows and soft particles.
    void glow(Vec2 centre, float radius, Color c);
    /// `s` upright with its pivot at `at` (to the nearest whole pixel), at its own size.
    void stamp(const Stamp& s, Vec2 at);

private:
    void triangles(const std::vector<SDL_Vertex>& v);
    SDL_Renderer* r_;
    std::vector<SDL_Vertex> pending_;
    SDL_Texture* pendingTexture_ = nullptr;
};

/// True when `box`'s axes are the stamp's own: x right and y up on the screen, not mirrored.
bool upright(const Xf& box);

}  // namespace plimo::draw
