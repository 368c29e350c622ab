/*
 * Draws wrapped, aligned text through an SDL renderer and keeps what is costly to make: open
 * fonts, line textures and word-wrap results. draw gets its lines from wrapped, which measures
 * candidates with the plain font, then fetches a texture for each from line and copies it to the
 * target. Textures are dropped by least recent use, wrap results all at once. The cache must be
 * destroyed before its renderer, since its destructor destroys textures that belong to that
 * renderer.
 */
#include "frontend/text.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <SDL.h>
#include <SDL_ttf.h>

#ifndef PLIMO_FONT_DIR
#define PLIMO_FONT_DIR "/usr/share/fonts/truetype/dejavu"
#endif

namespace plimo {

namespace {

constexpr size_t kMaxLines = 512;  // textures kept; a score counter makes a new one each change

// Clamped before scaling because a colour outside 0 to 1 would not fit a byte; 0.5 becomes 128.
Uint8 byte(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

std::string fontPath(bool bold) {
    return std::string(PLIMO_FONT_DIR) + (bold ? "/DejaVuSans-Bold.ttf" : "/DejaVuSans.ttf");
}

std::vector<std::string> splitParagraphs(const std::string& s) {
    // Starts with one empty paragraph, so the result is never empty; "a\n" gives "a" and "".
    // Dropping '\r' makes a CRLF count as one break.
    std::vector<std::string> out(1);
    for (char c : s) {
        if (c == '\n') out.emplace_back();
        else if (c != '\r') out.back() += c;
    }
    return out;
}

}  // namespace

TextCache::TextCache(SDL_Renderer* target) : target_(target) {
    if (TTF_Init() != 0) {
        error_ = std::string("cannot start the font library: ") + TTF_GetError();
        return;
    }
    ttfStarted_ = true;
    // Opens both weights at a sample size so that a missing font shows up in ok() at once; the
    // first error is the one kept.
    for (bool bold : {false, true})
        if (!font(24, bold, 0) && error_.empty()) error_ = "cannot open the font " + fontPath(bold) + ": " + TTF_GetError();
}

TextCache::~TextCache() {
    for (auto& [key, e] : lines_) SDL_DestroyTexture(e.texture);
    // Fonts must be closed before TTF_Quit, and failed opens are stored as null, hence the test.
    for (auto& [key, f] : fonts_) if (f) TTF_CloseFont(f);
    if (ttfStarted_) TTF_Quit();
}

TTF_Font* TextCache::font(int pixelSize, bool bold, int outline) {
    // The outline width is a setting of the font handle itself, so each width needs its own
    // handle.
    auto key = std::make_tuple(pixelSize, bold, outline);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    TTF_Font* f = TTF_OpenFont(fontPath(bold).c_str(), pixelSize);
    if (f && outline > 0) TTF_SetFontOutline(f, outline);
    if (f) TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
    // A failure is stored too, so a missing font is not looked for on disk at every draw.
    fonts_[key] = f;
    return f;
}

SDL_Texture* TextCache::line(const std::string& utf8, int pixelSize, bool bold, int outline, Color color, int& w,
                             int& h) {
    const SDL_Color c{byte(color.r), byte(color.g), byte(color.b), byte(color.a)};
    const std::uint32_t rgba = static_cast<std::uint32_t>(c.r) << 24 | static_cast<std::uint32_t>(c.g) << 16 |
                               static_cast<std::uint32_t>(c.b) << 8 | c.a;
    auto key = std::make_tuple(utf8, pixelSize, bold, outline, rgba);
    if (auto it = lines_.find(key); it != lines_.end()) {
        // Each use takes a new tick, which trim reads as the line's age.
        it->second.used = ++clock_;
        w = it->second.w;
        h = it->second.h;
        return it->second.texture;
    }
    TTF_Font* f = font(pixelSize, bold, outline);
    if (!f || utf8.empty()) return nullptr;
    SDL_Surface* rendered = TTF_RenderUTF8_Blended(f, utf8.c_str(), SDL_Color{c.r, c.g, c.b, 255});
    if (!rendered) return nullptr;
    // This format puts alpha in the fourth byte of a pixel on any byte order, which the loop below
    // relies on.
    SDL_Surface* s = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(rendered);
    if (!s) return nullptr;
    if (c.a < 255) {
        // The colour's alpha taken into the glyphs, as an alpha modulation would take it.
        for (int y = 0; y < s->h; ++y) {
            Uint8* p = static_cast<Uint8*>(s->pixels) + y * s->pitch;
            // A glyph alpha of 200 under a colour alpha of 128 becomes 100.
            for (int x = 0; x < s->w; ++x) p[x * 4 + 3] = static_cast<Uint8>(p[x * 4 + 3] * c.a / 255);
        }
    }
    SDL_Texture* t = SDL_CreateTextureFromSurface(target_, s);
    w = s->w;
    h = s->h;
    SDL_FreeSurface(s);
    if (!t) return nullptr;
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    // Runs before the insertion, so the new texture cannot be among those dropped.
    trim();
    lines_[key] = Entry{t, w, h, ++clock_};
    return t;
}

void TextCache::trim() {
    if (lines_.size() < kMaxLines) return;
    // Drop the older half.
    std::vector<std::uint64_t> ages;
    for (auto& [k, e] : lines_) ages.push_back(e.used);
    std::nth_element(ages.begin(), ages.begin() + static_cast<long>(ages.size() / 2), ages.end());
    // Ticks are unique, so with 512 entries the cut at index 256 removes 257 and keeps 255. The
    // most recently used line always survives, which draw needs while it holds a texture and asks
    // for the outline's.
    std::uint64_t cut = ages[ages.size() / 2];
    for (auto it = lines_.begin(); it != lines_.end();) {
        if (it->second.used <= cut) {
            SDL_DestroyTexture(it->second.texture);
            it = lines_.erase(it);
        } else {
            ++it;
        }
    }
}

Vec2 TextCache::measure(const std::string& utf8, int pixelSize, bool bold) {
    TTF_Font* f = font(pixelSize, bold, 0);
    int w = 0, h = 0;
    if (f) {
        if (!utf8.empty()) TTF_SizeUTF8(f, utf8.c_str(), &w, &h);
        // Takes the font's height whatever the text, so an empty line still has height; without a
        // font both sizes are 0.
        h = TTF_FontHeight(f);
    }
    return {static_cast<float>(w), static_cast<float>(h)};
}

const std::vector<std::string>& TextCache::wrapped(const std::string& utf8, int size, bool bold, float w) {
    auto key = std::make_tuple(utf8, size, bold, w);
    if (auto it = layouts_.find(key); it != layouts_.end()) return it->second;
    // Clearing invalidates references returned earlier, so a caller must finish with one before
    // calling wrapped again.
    if (layouts_.size() >= kMaxLines) layouts_.clear();  // a changing counter leaves old layouts behind

    // Greedy word wrap to the box width; a word longer than the box stays on its own line. The
    // paragraph's leading spaces stay with its first word: they are part of the label's layout.
    std::vector<std::string> lines;
    for (const std::string& para : splitParagraphs(utf8)) {
        size_t indent = para.find_first_not_of(' ');
        if (indent == std::string::npos) indent = para.size();
        std::string cur = para.substr(0, indent);
        bool hasWord = false;
        size_t i = indent;
        while (i < para.size()) {
            size_t sp = para.find(' ', i);
            if (sp == std::string::npos) sp = para.size();
            std::string word = para.substr(i, sp - i);
            // The first word joins the indent without an extra space. Repeated spaces yield empty
            // words, so "a  b" keeps both of its spaces.
            std::string tryLine = hasWord ? cur + " " + word : cur + word;
            if (hasWord && measure(tryLine, size, bold).x > w) {
                lines.push_back(cur);
                cur = word;
            } else {
                cur = tryLine;
            }
            hasWord = true;
            i = sp + 1;
        }
        lines.push_back(cur);
    }
    return layouts_.emplace(key, std::move(lines)).first->second;
}

void TextCache::draw(const std::string& utf8, const Style& st, float x, float y, float w, float h, Align align) {
    if (!ok() || utf8.empty() || st.pixelSize < 1) return;
    int size = std::min(st.pixelSize, 1000);
    TTF_Font* f = font(size, st.bold, 0);
    if (!f) return;

    const std::vector<std::string>& lines = wrapped(utf8, size, st.bold, w);

    // About 7% of the text size, at least one pixel: 24 gives 2 and 10 gives 1.
    int outline = st.outline ? std::max(1, static_cast<int>(std::lround(static_cast<float>(size) * 0.07f))) : 0;
    float skip = static_cast<float>(TTF_FontLineSkip(f));
    // The last line adds its height, not a full skip. wrapped returns at least one line, so the
    // subtraction cannot wrap around.
    float blockH = skip * static_cast<float>(lines.size() - 1) + static_cast<float>(TTF_FontHeight(f));
    // Text taller than the box makes the offset negative and spills equally above and below.
    float top = y + (h - blockH) * 0.5f;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].empty()) continue;
        int lw = 0, lh = 0;
        SDL_Texture* t = line(lines[i], size, st.bold, 0, st.color, lw, lh);
        if (!t) continue;
        float lx = align == Align::Left ? x : align == Align::Right ? x + w - static_cast<float>(lw)
                                                                      : x + (w - static_cast<float>(lw)) * 0.5f;
        float ly = top + skip * static_cast<float>(i);
        // Whole pixels let the texture be copied one to one instead of being resampled and
        // blurred.
        lx = std::round(lx);
        ly = std::round(ly);
        if (outline > 0) {
            int ow = 0, oh = 0;
            Color oc = st.outlineColor;
            // Fading the text fades its outline with it.
            oc.a *= st.color.a;
            if (SDL_Texture* o = line(lines[i], size, st.bold, outline, oc, ow, oh)) {
                // The outlined glyphs reach further out on each side, so the copy is shifted back
                // by that width to line up. It is drawn first so that the fill covers its middle.
                SDL_FRect d{lx - static_cast<float>(outline) + st.outlineOffset.x,
                            ly - static_cast<float>(outline) + st.outlineOffset.y, static_cast<float>(ow), static_cast<float>(oh)};
                SDL_RenderCopyF(target_, o, nullptr, &d);
            }
        }
        SDL_FRect d{lx, ly, static_cast<float>(lw), static_cast<float>(lh)};
        SDL_RenderCopyF(target_, t, nullptr, &d);
    }
}

}  // namespace plimo
