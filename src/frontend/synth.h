// The built-in sound clips, synthesized in code so the game has sound with no sound files.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace plimo {

constexpr int kSynthRate = 44100;

/// Names of the built-in clips ("jump", "star", ..., "menu-music", "level-music").
const std::vector<std::string>& builtinClipNames();
bool isBuiltinClip(std::string_view name);

/// Mono 16-bit samples at kSynthRate of a built-in clip; empty for an unknown name.
/// Deterministic: the same name gives the same samples.
std::vector<std::int16_t> synthesizeClip(std::string_view name);

/// The samples as a complete WAV file in memory (mono, 16-bit PCM).
std::string wavFile(const std::vector<std::int16_t>& samples, int rate = kSynthRate);

}  // namespace plimo
