// Text drawing: DejaVu fonts by pixel size and weight, UTF-8, outlines, cached textures.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "platform/math.h"

struct SDL_Renderer;
struct SDL_Texture;
typedef struct _TTF_Font TTF_Font;

namespace plimo {

class TextCache {
public:
    explicit TextCache(SDL_Renderer* target);
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    /// False when the fonts could not be opened; `error()` says why. Drawing then does nothing.
    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }

    struct Style {
        int pixelSize = 24;
        bool bold = false;
        Color color = Color::black();
        bool outline = false;
        Color outlineColor = Color::black();
        Vec2 outlineOffset{0, 0};  ///< pixels, x right, y down, that the outline is drawn displaced by
    };
    enum class Align { Left, Center, Right };

    /// Draws `utf8` inside the pixel box (x, y from the top-left), wrapped at words to the box
    /// width, aligned across and centred down. Leading spaces of a paragraph are kept (labels
    /// indent with them).
    void draw(const std::string& utf8, const Style& style, float x, float y, float w, float h, Align align);
    /// Width and height in pixels of one line.
    Vec2 measure(const std::string& utf8, int pixelSize, bool bold);

private:
    TTF_Font* font(int pixelSize, bool bold, int outline);
    /// A line's texture in its colour: drawn as it is, since a tinted copy costs a software
    /// renderer ten times a plain one.
    SDL_Texture* line(const std::string& utf8, int pixelSize, bool bold, int outline, Color color, int& w, int& h);
    /// The lines `utf8` wraps into at `width` pixels, measured once per text, style and width.
    const std::vector<std::string>& wrapped(const std::string& utf8, int pixelSize, bool bold, float width);
    void trim();

    SDL_Renderer* target_;
    bool ttfStarted_ = false;
    std::string error_;
    std::map<std::tuple<int, bool, int>, TTF_Font*> fonts_;
    struct Entry {
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;
        std::uint64_t used = 0;
    };
    std::map<std::tuple<std::string, int, bool, int, std::uint32_t>, Entry> lines_;
    std::map<std::tuple<std::string, int, bool, float>, std::vector<std::string>> layouts_;
    std::uint64_t clock_ = 0;
};

}  // namespace plimo
