// Fuzzes the input-script reader: any text either fails with a line and a message or gives a
// script that runs frame by frame and reads back unchanged from its own written form. Short
// scripts are also played by the headless driver on a small scene with a button, as
// `plimo run --input` plays them. Built by fuzz/run (fuzz/CMakeLists.txt).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "engine/components.h"
#include "engine/headless_driver.h"
#include "engine/input_script.h"
#include "engine/runtime.h"
#include "platform/components.h"

namespace {

// Frames of a script the driver plays; longer scripts are only parsed and stepped as input.
constexpr long kPlayedFrames = 240;

class ScratchPrefs final : public plimo::Prefs {
public:
    int getInt(std::string_view key) const override { return get(key).intValue; }
    float getFloat(std::string_view key) const override { return get(key).floatValue; }
    std::string getText(std::string_view key) const override { return get(key).textValue; }
    void setInt(std::string_view key, int v) override { put(key, Kind::Int).intValue = v; }
    void setFloat(std::string_view key, float v) override { put(key, Kind::Float).floatValue = v; }
    void setText(std::string_view key, std::string_view v) override { put(key, Kind::Text).textValue = std::string(v); }
    std::vector<Entry> entries() const override {
        std::vector<Entry> out;
        for (const auto& [k, e] : entries_) out.push_back(e);
        return out;
    }

private:
    Entry get(std::string_view key) const {
        auto it = entries_.find(key);
        return it != entries_.end() ? it->second : Entry{};
    }
    Entry& put(std::string_view key, Kind kind) {
        Entry& e = entries_[std::string(key)];
        if (e.kind != kind) e = Entry{};
        e.key = std::string(key);
        e.kind = kind;
        return e;
    }
    std::map<std::string, Entry, std::less<>> entries_;
};

// A fresh runtime per input: a ball on the ground, a canvas with a button and a slider.
void playOnASmallScene(const plimo::InputScript& script) {
    static bool registered = (plimo::registerEngineComponents(), true);
    (void)registered;
    ScratchPrefs prefs;
    plimo::RuntimeOptions options;
    options.prefs = &prefs;
    plimo::Runtime rt(options);
    rt.startScene("fuzz", [](plimo::SceneRuntime& s) {
        plimo::Registry& types = plimo::registry();
        plimo::Object& ground = s.newObject("Ground", nullptr);
        s.newComponent(ground, *types.find(plimo::BoxCollider::kType));
        plimo::Object& ball = s.newObject("Ball", nullptr);
        ball.setPosition({0, 3, 0});
        s.newComponent(ball, *types.find(plimo::Body::kType));
        s.newComponent(ball, *types.find(plimo::CircleCollider::kType));
        plimo::Object& canvas = s.newObject("Canvas", nullptr);
        s.newComponent(canvas, *types.find(plimo::Canvas::kType));
        plimo::Object& go = s.newObject("Go", &canvas);
        s.newComponent(go, *types.find(plimo::UiRect::kType));
        s.newComponent(go, *types.find(plimo::Button::kType));
        plimo::Object& level = s.newObject("Level", &canvas);
        s.newComponent(level, *types.find(plimo::UiRect::kType));
        s.newComponent(level, *types.find(plimo::Slider::kType));
    });
    plimo::HeadlessRun run = plimo::runHeadless(rt, script, script.lastFrame());
    if (run.framesRun > script.lastFrame()) std::abort();
    if (!run.stopped && run.framesRun != script.lastFrame() && !run.quit) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    plimo::InputScriptError error;
    auto script = plimo::parseInputScript(text, error);
    if (!script) {
        if (error.line < 1 || error.message.empty()) std::abort();
        return 0;
    }

    plimo::Input input;
    for (const auto& frame : script->frames) {
        input = plimo::nextInput(input, &frame);
        // An edge that disagrees with the held state needs the opposite edge in the same frame.
        for (std::size_t k = 0; k < input.held.size(); ++k) {
            if (input.wentDown[k] && !input.held[k] && !input.wentUp[k]) std::abort();
            if (input.wentUp[k] && input.held[k] && !input.wentDown[k]) std::abort();
        }
        for (int b = 0; b < plimo::Input::kPointerButtons; ++b) {
            if (input.pointerDown[b] && !input.pointerHeld[b] && !input.pointerUp[b]) std::abort();
            if (input.pointerUp[b] && input.pointerHeld[b] && !input.pointerDown[b]) std::abort();
        }
        for (std::size_t i = 0; i < input.touches.size(); ++i)
            for (std::size_t j = i + 1; j < input.touches.size(); ++j)
                if (input.touches[i].id == input.touches[j].id) std::abort();
    }
    input = plimo::nextInput(input, nullptr);
    if (input.wentDown.any() || input.wentUp.any()) std::abort();

    if (script->lastFrame() <= kPlayedFrames) playOnASmallScene(*script);

    std::string written = script->toText();
    plimo::InputScriptError again;
    auto back = plimo::parseInputScript(written, again);
    if (!back) {
        std::fprintf(stderr, "written form does not read back (line %d: %s):\n%s\n", again.line,
                     again.message.c_str(), written.c_str());
        std::abort();
    }
    if (!(*back == *script) || back->toText() != written) {
        std::fprintf(stderr, "written form reads back as a different script:\n%s\n", written.c_str());
        std::abort();
    }
    return 0;
}
