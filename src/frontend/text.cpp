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

Uint8 byte(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

std::string fontPath(bool bold) {
    return std::string(PLIMO_FONT_DIR) + (bold ? "/DejaVuSans-Bold.ttf" : "/DejaVuSans.ttf");
}

std::vector<std::string> splitParagraphs(const std::string& s) {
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
    for (bool bold : {false, true})
        if (!font(24, bold, 0) && error_.empty()) error_ = "cannot open the font " + fontPath(bold) + ": " + TTF_GetError();
}

TextCache::~TextCache() {
    for (auto& [key, e] : lines_) SDL_DestroyTexture(e.texture);
    for (auto& [key, f] : fonts_) if (f) TTF_CloseFont(f);
    if (ttfStarted_) TTF_Quit();
}

TTF_Font* TextCache::font(int pixelSize, bool bold, int outline) {
    auto key = std::make_tuple(pixelSize, bold, outline);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    TTF_Font* f = TTF_OpenFont(fontPath(bold).c_str(), pixelSize);
    if (f && outline > 0) TTF_SetFontOutline(f, outline);
    if (f) TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
    fonts_[key] = f;
    return f;
}

SDL_Texture* TextCache::line(const std::string& utf8, int pixelSize, bool bold, int outline, int& w, int& h) {
    auto key = std::make_tuple(utf8, pixelSize, bold, outline);
    if (auto it = lines_.find(key); it != lines_.end()) {
        it->second.used = ++clock_;
        w = it->second.w;
        h = it->second.h;
        return it->second.texture;
    }
    TTF_Font* f = font(pixelSize, bold, outline);
    if (!f || utf8.empty()) return nullptr;
    // White glyphs, tinted per draw, so one texture serves every colour.
    SDL_Surface* s = TTF_RenderUTF8_Blended(f, utf8.c_str(), SDL_Color{255, 255, 255, 255});
    if (!s) return nullptr;
    SDL_Texture* t = SDL_CreateTextureFromSurface(target_, s);
    w = s->w;
    h = s->h;
    SDL_FreeSurface(s);
    if (!t) return nullptr;
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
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
        h = TTF_FontHeight(f);
    }
    return {static_cast<float>(w), static_cast<float>(h)};
}

void TextCache::draw(const std::string& utf8, const Style& st, float x, float y, float w, float h, Align align) {
    if (!ok() || utf8.empty() || st.pixelSize < 1) return;
    int size = std::min(st.pixelSize, 1000);
    TTF_Font* f = font(size, st.bold, 0);
    if (!f) return;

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
            std::string tryLine = hasWord ? cur + " " + word : cur + word;
            if (hasWord && measure(tryLine, size, st.bold).x > w) {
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

    int outline = st.outline ? std::max(1, static_cast<int>(std::lround(static_cast<float>(size) * 0.07f))) : 0;
    float skip = static_cast<float>(TTF_FontLineSkip(f));
    float blockH = skip * static_cast<float>(lines.size() - 1) + static_cast<float>(TTF_FontHeight(f));
    float top = y + (h - blockH) * 0.5f;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].empty()) continue;
        int lw = 0, lh = 0;
        SDL_Texture* t = line(lines[i], size, st.bold, 0, lw, lh);
        if (!t) continue;
        float lx = align == Align::Left ? x : align == Align::Right ? x + w - static_cast<float>(lw)
                                                                      : x + (w - static_cast<float>(lw)) * 0.5f;
        float ly = top + skip * static_cast<float>(i);
        lx = std::round(lx);
        ly = std::round(ly);
        if (outline > 0) {
            int ow = 0, oh = 0;
            if (SDL_Texture* o = line(lines[i], size, st.bold, outline, ow, oh)) {
                SDL_SetTextureColorMod(o, byte(st.outlineColor.r), byte(st.outlineColor.g), byte(st.outlineColor.b));
                SDL_SetTextureAlphaMod(o, byte(st.outlineColor.a * st.color.a));
                SDL_FRect d{lx - static_cast<float>(outline) + st.outlineOffset.x,
                            ly - static_cast<float>(outline) + st.outlineOffset.y, static_cast<float>(ow), static_cast<float>(oh)};
                SDL_RenderCopyF(target_, o, nullptr, &d);
            }
        }
        SDL_SetTextureColorMod(t, byte(st.color.r), byte(st.color.g), byte(st.color.b));
        SDL_SetTextureAlphaMod(t, byte(st.color.a));
        SDL_FRect d{lx, ly, static_cast<float>(lw), static_cast<float>(lh)};
        SDL_RenderCopyF(target_, t, nullptr, &d);
    }
}

}  // namespace plimo
