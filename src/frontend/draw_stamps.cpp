#include "frontend/draw_stamps.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace plimo::draw {

namespace {

constexpr int kTile = 512;                        // side of the tiles of a large picture
constexpr long kMaxSingle = long{kTile} * kTile;  // pixels of a picture kept whole
constexpr int kMaxSide = 2048;                    // longest side of a picture kept whole
// Stamps are painted a quarter of a pixel off the pixel grid: SDL's rasterizer snaps corners to
// half pixels, and edges that fall on the grid or on pixel centres lose or gain a row of their
// soft rims, where a picture painted straight on mostly falls between.
constexpr float kPhase = 0.25f;

// Painting over a clear surface leaves each pixel's colour multiplied by its coverage (the
// blend is "over" with the destination's alpha); textures are drawn with straight alpha.
void unpremultiply(SDL_Surface* s) {
    for (int y = 0; y < s->h; ++y) {
        Uint8* p = static_cast<Uint8*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < s->w; ++x, p += 4) {
            const unsigned a = p[3];
            if (a == 0 || a == 255) continue;
            for (int k = 0; k < 3; ++k) p[k] = static_cast<Uint8>(std::min(255u, (p[k] * 255u + a / 2) / a));
        }
    }
}

// The smallest rectangle holding every pixel that is not fully clear; empty when none is.
SDL_Rect inkBounds(const SDL_Surface* s) {
    int x0 = s->w, y0 = s->h, x1 = -1, y1 = -1;
    for (int y = 0; y < s->h; ++y) {
        const Uint8* p = static_cast<const Uint8*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < s->w; ++x)
            if (p[x * 4 + 3] != 0) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = y;
            }
    }
    if (x1 < 0) return {0, 0, 0, 0};
    return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

bool overlaps(float x0, float y0, float x1, float y1, Vec2 size) {
    return x1 > 0 && y1 > 0 && x0 < size.x && y0 < size.y;
}

}  // namespace

StampCache::StampCache(SDL_Renderer* target, std::size_t maxBytes) : target_(target), maxBytes_(maxBytes) {}

StampCache::~StampCache() {
    for (auto& [key, e] : entries_)
        if (e.stamp.texture) SDL_DestroyTexture(e.stamp.texture);
}

void StampCache::beginFrame(Vec2 pixelSize) {
    ++frame_;
    if (pixelSize.x == pixelSize_.x && pixelSize.y == pixelSize_.y) return;
    pixelSize_ = pixelSize;
    for (auto& [key, e] : entries_)
        if (e.stamp.texture) SDL_DestroyTexture(e.stamp.texture);
    entries_.clear();
    lru_.clear();
    bytes_ = 0;
}

const Stamp& StampCache::find(const std::string& key, int w, int h, const Xf& frame, const Painting& paint) {
    if (auto it = entries_.find(key); it != entries_.end()) {
        Entry& e = it->second;
        e.frame = frame_;
        lru_.splice(lru_.begin(), lru_, e.lru);
        return e.stamp;
    }
    Entry e;
    e.frame = frame_;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (surface) {
        SDL_FillRect(surface, nullptr, 0);
        if (SDL_Renderer* sw = SDL_CreateSoftwareRenderer(surface)) {
            {
                Painter p(sw);
                paint(p, frame);
            }
            SDL_RenderFlush(sw);
            SDL_DestroyRenderer(sw);
            unpremultiply(surface);
            const SDL_Rect ink = inkBounds(surface);
            if (ink.w > 0) {
                e.stamp.texture =
                    SDL_CreateTexture(target_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, ink.w, ink.h);
                if (e.stamp.texture) {
                    const Uint8* from = static_cast<const Uint8*>(surface->pixels) + ink.y * surface->pitch + ink.x * 4;
                    SDL_UpdateTexture(e.stamp.texture, nullptr, from, surface->pitch);
                    SDL_SetTextureBlendMode(e.stamp.texture, SDL_BLENDMODE_BLEND);
                    SDL_SetTextureScaleMode(e.stamp.texture, SDL_ScaleModeLinear);  // smooth when turned
                    e.stamp.w = ink.w;
                    e.stamp.h = ink.h;
                    e.stamp.pivot = frame.origin - Vec2{static_cast<float>(ink.x), static_cast<float>(ink.y)};
                    e.bytes = static_cast<std::size_t>(ink.w) * static_cast<std::size_t>(ink.h) * 4;
                }
            }
        }
        SDL_FreeSurface(surface);
    }
    lru_.push_front(key);
    e.lru = lru_.begin();
    bytes_ += e.bytes;
    const Stamp& made = entries_.emplace(key, e).first->second.stamp;
    trim();  // never the one just made: it is drawn in this frame
    return made;
}

void StampCache::trim() {
    // Stamps drawn in this frame stay: the painter may still hold them for its next batch.
    while (bytes_ > maxBytes_ && !lru_.empty()) {
        auto it = entries_.find(lru_.back());
        if (it->second.frame == frame_) break;
        bytes_ -= it->second.bytes;
        if (it->second.stamp.texture) SDL_DestroyTexture(it->second.stamp.texture);
        entries_.erase(it);
        lru_.pop_back();
    }
}

void StampCache::draw(Painter& screen, const std::string& key, const Xf& box, Vec2 reach, const Painting& paint) {
    const Vec2 size{box.ax.length(), box.ay.length()};
    if (size.x < 1e-3f || size.y < 1e-3f) return;
    const int w = static_cast<int>(std::ceil(size.x + 2 * reach.x)),
              h = static_cast<int>(std::ceil(size.y + 2 * reach.y));
    const Vec2 pivot{static_cast<float>(w) * 0.5f + kPhase, static_cast<float>(h) * 0.5f + kPhase};
    char dims[64];
    std::snprintf(dims, sizeof dims, "|%.2fx%.2f+%.1f,%.1f", static_cast<double>(size.x), static_cast<double>(size.y),
                  static_cast<double>(reach.x), static_cast<double>(reach.y));
    const Vec2 at = box.origin;  // stamps go upright, their pivot on the box's centre

    if (!upright(box)) {
        // Turned or mirrored: painted turned, at the nearest of as many angles as keep the
        // picture's corners within half a pixel of where they belong.
        const float r = std::hypot(static_cast<float>(w), static_cast<float>(h)) * 0.5f;
        if (!overlaps(box.origin.x - r, box.origin.y - r, box.origin.x + r, box.origin.y + r, pixelSize_)) return;
        const int side = static_cast<int>(std::ceil(2 * r)) + 2;
        if (long{side} * side > kMaxSingle) {
            paint(screen, box);
            return;
        }
        const bool mirrored = box.ax.x * box.ay.y - box.ax.y * box.ay.x > 0;  // y points down on the target
        const int steps = std::clamp(static_cast<int>(std::ceil(kPi * std::hypot(size.x, size.y))), 64, 2048);
        const float angle = std::atan2(box.ax.y, box.ax.x);
        const int step =
            static_cast<int>(std::lround(angle / (2 * kPi) * static_cast<float>(steps)) % steps + steps) % steps;
        const float turn = 2 * kPi * static_cast<float>(step) / static_cast<float>(steps);
        const Vec2 along{std::cos(turn), std::sin(turn)}, up = Vec2{along.y, -along.x} * (mirrored ? -1.0f : 1.0f);
        const Vec2 centre{static_cast<float>(side) * 0.5f + kPhase, static_cast<float>(side) * 0.5f + kPhase};
        const std::string turned =
            key + dims + "|turn" + std::to_string(step) + "/" + std::to_string(steps) + (mirrored ? "m" : "");
        screen.stamp(find(turned, side, side, Xf{centre, along * size.x, up * size.y}, paint), at);
        return;
    }
    const float left = std::floor(box.origin.x - pivot.x + 0.5f), top = std::floor(box.origin.y - pivot.y + 0.5f);
    if (!overlaps(left, top, left + static_cast<float>(w), top + static_cast<float>(h), pixelSize_)) return;
    const Xf frame{pivot, {size.x, 0}, {0, -size.y}};
    const std::string whole = key + dims;
    if (long{w} * h <= kMaxSingle && std::max(w, h) <= kMaxSide) {
        screen.stamp(find(whole, w, h, frame, paint), at);
        return;
    }
    // Tiles on whole pixels from the picture's corner, so that they meet without a seam: a
    // tile's pivot is the picture's less whole pixels.
    for (int ty = 0; ty < h; ty += kTile)
        for (int tx = 0; tx < w; tx += kTile) {
            const int tw = std::min(kTile, w - tx), th = std::min(kTile, h - ty);
            const float x0 = left + static_cast<float>(tx), y0 = top + static_cast<float>(ty);
            if (!overlaps(x0, y0, x0 + static_cast<float>(tw), y0 + static_cast<float>(th), pixelSize_)) continue;
            Xf part = frame;
            part.origin = pivot - Vec2{static_cast<float>(tx), static_cast<float>(ty)};
            screen.stamp(find(whole + "#" + std::to_string(tx) + "," + std::to_string(ty), tw, th, part, paint), at);
        }
}

}  // namespace plimo::draw
