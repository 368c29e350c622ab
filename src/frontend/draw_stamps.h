// Pictures painted once into textures and stamped per frame: a software rasterizer pays for a
// look's thirty layers, or a large fill's triangles, once instead of every frame.
#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <string>
#include <unordered_map>

#include "frontend/draw_paint.h"

namespace plimo::draw {

/// A painting into the local box [-0.5, 0.5]² of the frame it is given (x right, y up).
using Painting = std::function<void(Painter&, const Xf& box)>;

class StampCache {
public:
    /// Stamps are textures of `target`; at most about `maxBytes` of them are kept, the least
    /// recently drawn given up first.
    explicit StampCache(SDL_Renderer* target, std::size_t maxBytes = std::size_t{96} << 20);
    ~StampCache();
    StampCache(const StampCache&) = delete;
    StampCache& operator=(const StampCache&) = delete;

    /// Starts a frame on a target of `pixelSize` pixels; a new size forgets every stamp.
    void beginFrame(Vec2 pixelSize);

    /// Draws the picture that `key` names (with everything that decides its pixels but its
    /// size, which is `box`'s) on `screen`: `box` has its origin at the picture's centre and its
    /// axes along the picture's sides, as long as they are in pixels. `reach` is how many
    /// pixels beyond the box the picture may go on each side. Painted into the cache the first
    /// time, stamped after; a picture wholly outside the target is not drawn. A turned picture
    /// is kept per angle step (fine enough that its corners stay within half a pixel). A large
    /// picture is kept in tiles, of which only those on the target are made; a large turned one
    /// is painted straight onto `screen`.
    void draw(Painter& screen, const std::string& key, const Xf& box, Vec2 reach, const Painting& paint);

    std::size_t count() const { return entries_.size(); }
    std::size_t bytes() const { return bytes_; }

private:
    struct Entry {
        Stamp stamp;
        std::size_t bytes = 0;
        std::uint64_t frame = 0;
        std::list<std::string>::iterator lru;
    };
    /// The stamp of `key`, painted on a surface of w×h pixels in `frame` when missing.
    const Stamp& find(const std::string& key, int w, int h, const Xf& frame, const Painting& paint);
    void trim();

    SDL_Renderer* target_;
    std::size_t maxBytes_;
    std::size_t bytes_ = 0;
    Vec2 pixelSize_{0, 0};
    std::uint64_t frame_ = 0;
    std::unordered_map<std::string, Entry> entries_;
    std::list<std::string> lru_;  // most recently drawn first
};

}  // namespace plimo::draw
