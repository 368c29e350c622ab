// Fuzzes the input-script reader: any text either fails with a line and a message or gives a
// script that runs frame by frame and reads back unchanged from its own written form.
//
//   clang++-14 -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -Isrc \
//       fuzz/input_script_fuzz.cpp src/engine/input_script.cpp src/engine/input.cpp -o input_script_fuzz
//   ./input_script_fuzz fuzz/corpus/input
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/input_script.h"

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
            if (input.went_down[k] && !input.held[k] && !input.went_up[k]) std::abort();
            if (input.went_up[k] && input.held[k] && !input.went_down[k]) std::abort();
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
    if (input.went_down.any() || input.went_up.any()) std::abort();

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
