#include "frontend/window.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/input_script.h"
#include "engine/phone/desktop_phone.h"
#include "engine/scene_runtime.h"
#include "frontend/audio.h"
#include "frontend/input_devices.h"
#include "frontend/renderer.h"
#include "frontend/text.h"

namespace plimo {

namespace {

// A stall (a dragged window, a breakpoint) must not turn into hundreds of physics steps.
constexpr double kMaxFrameTime = 0.1;
constexpr double kFirstFrameTime = 1.0 / 60.0;

std::vector<std::string> soundFolders(const Runtime& runtime) {
    std::vector<std::string> dirs;
    const std::string& manifest = runtime.manifest().path;
    if (!manifest.empty()) dirs.push_back(std::filesystem::path(manifest).parent_path().string());
#ifdef PLIMO_CONTENT_DIR
    dirs.push_back(PLIMO_CONTENT_DIR);
#endif
    return dirs;
}

Vec2 outputPixels(SDL_Renderer* r) {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(r, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

// When the display cannot be opened SDL falls back to drivers that draw nowhere; a window
// there would play unseen until killed.
bool drawsNowhere(std::string_view driver) { return driver == "offscreen" || driver == "dummy" || driver == "evdev"; }

std::vector<std::string> splitDrivers(const std::string& list) {
    std::vector<std::string> out;
    size_t start = 0;
    while (start <= list.size()) {
        size_t comma = list.find(',', start);
        if (comma == std::string::npos) comma = list.size();
        if (comma > start) out.push_back(list.substr(start, comma - start));
        start = comma + 1;
    }
    return out;
}

std::string format(const char* pattern, double a, double b = 0, double c = 0) {
    char buffer[160];
    std::snprintf(buffer, sizeof buffer, pattern, a, b, c);
    return buffer;
}

// A see-through box under the window's own readouts, the target's blend mode left as it was.
void fillSeeThrough(SDL_Renderer* target, const SDL_FRect& box, SDL_Color c) {
    SDL_BlendMode before = SDL_BLENDMODE_NONE;
    SDL_GetRenderDrawBlendMode(target, &before);
    SDL_SetRenderDrawBlendMode(target, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(target, c.r, c.g, c.b, c.a);
    SDL_RenderFillRectF(target, &box);
    SDL_SetRenderDrawBlendMode(target, before);
}

// The frame-time readout (F3): a few lines in the top-left corner over a dark box, in text
// sized to the window's shorter side. The numbers are those of the last half second, so they
// can be read (and their textures are made twice a second, not every frame).
class StatsOverlay {
public:
    explicit StatsOverlay(SDL_Renderer* target) : target_(target) {}

    void toggle() { shown_ = !shown_; }
    void show() { shown_ = true; }

    // After every frame: its start (performance counter seconds), its work, the scene's objects.
    void add(double frameStart, const FrameTime& t, size_t objects) {
        if (frames_ == 0) since_ = frameStart;
        ++frames_;
        update_ += t.updateMs;
        draw_ += t.drawMs;
        double elapsed = frameStart - since_;
        if (lines_.empty() || elapsed >= kRefresh) {
            // Frames begun in the interval, over its length; nothing to divide on the first frame.
            lines_ = {elapsed > 0 ? format("%.0f fps", (frames_ - 1) / elapsed) : std::string("-- fps"),
                      format("update %.2f ms", update_ / frames_), format("draw %.2f ms", draw_ / frames_),
                      "objects " + std::to_string(objects)};
            frames_ = 0;
            update_ = draw_ = 0;
        }
    }

    void draw(Vec2 pixels) {
        if (!shown_ || lines_.empty()) return;
        if (!text_) text_ = std::make_unique<TextCache>(target_);
        float shorter = std::min(pixels.x, pixels.y);
        int size = std::clamp(static_cast<int>(std::lround(shorter / 40.0f)), 12, 40);
        float pad = static_cast<float>(size) / 3.0f, margin = static_cast<float>(size) / 2.0f;
        float lineH = std::ceil(static_cast<float>(size) * 1.25f), width = 0;
        for (const std::string& l : lines_) width = std::max(width, text_->measure(l, size, false).x);
        SDL_FRect box{margin, margin, width + 2 * pad, lineH * static_cast<float>(lines_.size()) + 2 * pad};
        fillSeeThrough(target_, box, {0, 0, 0, 200});
        TextCache::Style style;
        style.pixelSize = size;
        style.color = Color::white();
        for (size_t i = 0; i < lines_.size(); ++i)
            text_->draw(lines_[i], style, box.x + pad, box.y + pad + lineH * static_cast<float>(i), width, lineH,
                        TextCache::Align::Left);
    }

private:
    static constexpr double kRefresh = 0.5;  // seconds between two readings

    SDL_Renderer* target_;
    std::unique_ptr<TextCache> text_;  // made when first shown
    bool shown_ = false;
    std::vector<std::string> lines_;
    double since_ = 0, update_ = 0, draw_ = 0;
    double frames_ = 0;
};

// Messages about the game itself (the store cannot save, ...): each new one of the runtime's is
// shown for a while at the bottom of the window, over a dark box, in text sized to the window
// and made smaller (or cut in the middle) until it fits its width.
class NoticeBanner {
public:
    explicit NoticeBanner(SDL_Renderer* target) : target_(target) {}

    void draw(const Runtime& runtime, Vec2 pixels, double now) {
        const auto& all = runtime.notices();
        if (seen_ < all.size() && (!shownSince_ || now - *shownSince_ >= kShowSeconds)) {
            current_ = all[seen_++];
            shownSince_ = now;
        }
        if (!shownSince_ || now - *shownSince_ >= kShowSeconds) return;
        if (!text_) text_ = std::make_unique<TextCache>(target_);
        float shorter = std::min(pixels.x, pixels.y);
        const float room = pixels.x * 0.94f;
        int size = std::clamp(static_cast<int>(std::lround(shorter / 36.0f)), 12, 36);
        std::string line = current_;
        while (size > 12 && text_->measure(line, size, false).x > room) --size;
        // Still too wide: the middle goes, so that the start and the end can be read.
        while (line.size() > 8 && text_->measure(line, size, false).x > room) {
            size_t mid = line.size() / 2;
            size_t from = mid - 2;
            while (from > 0 && (static_cast<unsigned char>(line[from]) & 0xC0) == 0x80) --from;
            size_t to = mid + 2;
            while (to < line.size() && (static_cast<unsigned char>(line[to]) & 0xC0) == 0x80) ++to;
            std::string cut = line.substr(0, from) + "\u2026" + line.substr(to);
            if (cut.size() >= line.size()) break;
            line = std::move(cut);
        }
        Vec2 m = text_->measure(line, size, false);
        float pad = static_cast<float>(size) / 2.0f;
        SDL_FRect box{(pixels.x - m.x) / 2 - pad, pixels.y - m.y - 3 * pad, m.x + 2 * pad, m.y + pad};
        fillSeeThrough(target_, box, {20, 20, 20, 220});
        TextCache::Style style;
        style.pixelSize = size;
        style.color = Color(1.0f, 0.92f, 0.6f, 1.0f);
        text_->draw(line, style, box.x + pad, box.y + pad / 2, m.x, m.y, TextCache::Align::Left);
    }

private:
    static constexpr double kShowSeconds = 8.0;

    SDL_Renderer* target_;
    std::unique_ptr<TextCache> text_;
    size_t seen_ = 0;
    std::string current_;
    std::optional<double> shownSince_;
};

// Nearest rank: the smallest value with at least `p` of the values at or below it.
double percentile(std::vector<double> values, double p) {
    std::sort(values.begin(), values.end());
    size_t rank = static_cast<size_t>(std::ceil(p * static_cast<double>(values.size())));
    return values[std::clamp<size_t>(rank, 1, values.size()) - 1];
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

std::string timesLine(const char* name, const std::vector<double>& ms) {
    double sum = 0;
    for (double v : ms) sum += v;
    return name + format(" ms: mean %.3f, median %.3f, 95th percentile %.3f\n", sum / static_cast<double>(ms.size()),
                         median(ms), percentile(ms, 0.95));
}

}  // namespace

std::string frameStatsSummary(const std::vector<FrameTime>& frames, double seconds) {
    const size_t n = frames.size();
    std::string out = "frames: " + std::to_string(n) + " in " + format("%.2f s", seconds);
    if (n == 0) return out + "\n";
    out += format(" (%.1f per second)\n", seconds > 0 ? static_cast<double>(n) / seconds : 0.0);
    std::vector<double> update, draw;
    size_t slowest = 0;
    for (size_t i = 0; i < n; ++i) {
        update.push_back(frames[i].updateMs);
        draw.push_back(frames[i].drawMs);
        if (frames[i].updateMs + frames[i].drawMs > frames[slowest].updateMs + frames[slowest].drawMs) slowest = i;
    }
    out += timesLine("update", update) + timesLine("draw", draw);
    out += "slowest frame: " + std::to_string(slowest + 1) +
           format(", update %.3f ms, draw %.3f ms\n", frames[slowest].updateMs, frames[slowest].drawMs);
    return out;
}

bool displayAvailable(std::string* why) {
    if (!displayNamed(why)) return false;
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if (SDL_WasInit(SDL_INIT_VIDEO)) {
        const char* current = SDL_GetCurrentVideoDriver();
        if (current && !drawsNowhere(current)) return true;
        if (why) *why = std::string("SDL's ") + (current ? current : "current") + " video driver draws no window anyone sees";
        return false;
    }
    // Only the drivers of the display that is named (or those SDL_VIDEODRIVER asks for), so that
    // a display that cannot be opened is not papered over by SDL's invisible drivers.
    std::vector<std::string> drivers;
    if (const char* forced = std::getenv("SDL_VIDEODRIVER"); forced && *forced) {
        drivers = splitDrivers(forced);
    } else {
        if (x11 && *x11) drivers.push_back("x11");
        if (wayland && *wayland) drivers.push_back("wayland");
    }
    auto what = [&](const std::string& driver) {
        if (driver == "x11") return std::string("the X display \"") + (x11 ? x11 : "") + "\"";
        if (driver == "wayland") return std::string("the Wayland display \"") + (wayland ? wayland : "") + "\"";
        return "SDL's " + driver + " video driver";
    };
    std::string reasons;
    for (const std::string& driver : drivers) {
        std::string reason;
        if (drawsNowhere(driver)) {
            reason = "SDL_VIDEODRIVER " + driver + " draws no window anyone sees";
        } else if (SDL_VideoInit(driver.c_str()) == 0) {
            SDL_VideoQuit();
            return true;
        } else {
            reason = "cannot open " + what(driver) + ": " + SDL_GetError();
        }
        reasons += (reasons.empty() ? "" : "; ") + reason;
    }
    if (why) *why = reasons.empty() ? "no video driver to try" : reasons;
    return false;
}

int playInWindow(Runtime& runtime, const WindowOptions& options) {
    // Fingers arrive as touches; doubling them as a mouse would press UI buttons twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    // Audio is opened by AudioOutput on its own, so a machine without sound still gets a window.
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER) != 0) {
        std::cerr << "plimo: cannot open a window: " << SDL_GetError() << "\n";
        return 1;
    }
    if (const char* driver = SDL_GetCurrentVideoDriver(); !driver || drawsNowhere(driver)) {
        std::cerr << "plimo: cannot open a window: the display went away (SDL fell back to its "
                  << (driver ? driver : "no") << " driver)\n";
        SDL_Quit();
        return 1;
    }
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_Window* window = SDL_CreateWindow("plimo", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          std::max(1, options.width), std::max(1, options.height), flags);
    if (!window) {
        std::cerr << "plimo: cannot open a window: " << SDL_GetError() << "\n";
        SDL_Quit();
        return 1;
    }
    SDL_Renderer* target = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!target) target = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!target) {
        std::cerr << "plimo: cannot draw in the window: " << SDL_GetError() << "\n";
        SDL_DestroyWindow(window);
        SDL_Quit();
        return 1;
    }
    // Links the game opens (its store page) go to the desktop's handler while the window runs.
    if (DesktopPhone* phone = runtime.desktopPhone())
        phone->setLinkOpener([](std::string_view url, std::string& error) {
            if (SDL_OpenURL(std::string(url).c_str()) == 0) return true;
            error = SDL_GetError();
            return false;
        });
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(target, &info);
    bool vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;

    int code = 0;
    {
        const Uint64 frequency = SDL_GetPerformanceFrequency();
        Uint64 last = 0;
        AudioOutput audio(soundFolders(runtime), std::cerr);
        Renderer renderer(target);
        InputDevices devices;
        InputScript recording;
        StatsOverlay overlay(target);
        if (options.stats) overlay.show();
        NoticeBanner banner(target);
        std::vector<FrameTime> times;  // every frame's, for the summary
        auto secondsBetween = [&](Uint64 from, Uint64 to) {
            return static_cast<double>(to - from) / static_cast<double>(frequency);
        };
        const Uint64 playStart = SDL_GetPerformanceCounter();
        bool fullscreen = options.fullscreen;
        bool reportedStop = false;

        std::vector<InputScript::Event> windowEvents;
        Vec2 recordedSize{1280, 720};  // what a replay assumes until told otherwise
        auto focusEvent = [](bool on) {
            InputScript::Event f;
            f.kind = InputScript::Event::Kind::Focus;
            f.focused = on;
            return f;
        };
        for (long frame = 1; options.maxFrames <= 0 || frame <= options.maxFrames; ++frame) {
            Uint64 frameStart = SDL_GetPerformanceCounter();
            if (options.beforeFrame) options.beforeFrame(frame);

            int winW = 0, winH = 0;
            SDL_GetWindowSize(window, &winW, &winH);
            Vec2 pixels = outputPixels(target);
            devices.setSizes(pixels, {static_cast<float>(winW), static_cast<float>(winH)});

            bool closed = false;
            SDL_Event e;
            while (SDL_PollEvent(&e)) {
                switch (e.type) {
                    case SDL_QUIT: closed = true; break;
                    case SDL_WINDOWEVENT:
                        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                            runtime.setFocus(false);
                            devices.releaseAll();
                            windowEvents.push_back(focusEvent(false));
                        } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                            runtime.setFocus(true);
                            windowEvents.push_back(focusEvent(true));
                        }
                        break;
                    case SDL_KEYDOWN:
                        if (e.key.keysym.scancode == SDL_SCANCODE_F11 && !e.key.repeat) {
                            fullscreen = !fullscreen;
                            SDL_SetWindowFullscreen(window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
                        }
                        if (e.key.keysym.scancode == SDL_SCANCODE_F3 && !e.key.repeat) overlay.toggle();
                        break;
                    default: break;
                }
                audio.handle(e);
                devices.handle(e);
            }
            if (closed) break;

            InputScript::Frame record;
            record.frame = frame;
            // Focus and size come first in the recording, as a replay applies them before the frame.
            record.events = std::move(windowEvents);
            windowEvents.clear();
            Input input = devices.nextFrame(&record.events);
            pixels = outputPixels(target);
            runtime.setScreenSize(pixels);
            if (pixels != recordedSize) {
                InputScript::Event size;
                size.kind = InputScript::Event::Kind::Screen;
                size.position = pixels;
                record.events.insert(record.events.begin(), size);
                recordedSize = pixels;
            }

            Uint64 now = SDL_GetPerformanceCounter();
            double seconds = last ? static_cast<double>(now - last) / static_cast<double>(frequency) : kFirstFrameTime;
            last = now;
            float dt = static_cast<float>(std::clamp(seconds, 0.0, kMaxFrameTime));
            record.dt = dt;
            if (!options.recordPath.empty()) recording.frames.push_back(std::move(record));

            FrameTime time;
            Uint64 updateStart = SDL_GetPerformanceCounter();
            runtime.frame(dt, input);
            time.updateMs = secondsBetween(updateStart, SDL_GetPerformanceCounter()) * 1000;
            if (runtime.stopped() && !reportedStop) {
                // Kept open on purpose: the last picture and the message help to find the fault.
                reportedStop = true;
                code = runtime.faulted() ? 4 : 3;
                if (runtime.faulted()) std::cerr << "plimo: " << runtime.stopMessage() << "\n";
                else std::cerr << "plimo: the scene stopped at frame " << frame << ": " << runtime.stopMessage() << "\n";
                std::string title = "plimo - stopped: " + runtime.stopMessage();
                SDL_SetWindowTitle(window, title.c_str());
            }
            if (SceneRuntime* scene = runtime.scene()) audio.update(*scene);
            Uint64 drawStart = SDL_GetPerformanceCounter();
            renderer.draw(runtime, pixels);
            time.drawMs = secondsBetween(drawStart, SDL_GetPerformanceCounter()) * 1000;
            if (options.stats) times.push_back(time);
            const SceneRuntime* shown = runtime.scene();
            overlay.add(secondsBetween(playStart, frameStart), time, shown ? shown->allObjects().size() : 0);
            overlay.draw(pixels);
            banner.draw(runtime, pixels, secondsBetween(playStart, frameStart));
            if (options.afterDraw) options.afterDraw(frame, target);
            SDL_RenderPresent(target);
            if (runtime.quitRequested()) break;

            if (!vsync) {
                // No vsync to wait for: pace to about 60 frames a second instead of spinning.
                double spent = static_cast<double>(SDL_GetPerformanceCounter() - frameStart) / static_cast<double>(frequency);
                if (spent < kFirstFrameTime) SDL_Delay(static_cast<Uint32>((kFirstFrameTime - spent) * 1000));
            }
        }
        const Uint64 playEnd = SDL_GetPerformanceCounter();

        if (!options.recordPath.empty()) {
            std::ofstream f(options.recordPath, std::ios::binary | std::ios::trunc);
            if (f) f << recording.toText();
            f.close();
            if (!f) {
                std::cerr << "plimo: cannot write the recording to " << options.recordPath << "\n";
                if (code == 0) code = 1;
            }
        }
        if (options.stats) std::cout << frameStatsSummary(times, secondsBetween(playStart, playEnd)) << std::flush;
    }
    SDL_DestroyRenderer(target);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return code;
}

}  // namespace plimo
