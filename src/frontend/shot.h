// Off-screen pictures: a frame drawn by the same renderer with no display at all.
#pragma once

#include <string>

#include "engine/runtime.h"

struct SDL_Surface;

namespace plimo {

/// Draws the runtime's active scene into a new RGBA surface of `width`×`height` pixels (the
/// caller frees it with SDL_FreeSurface). Null with a message in `error` when it cannot.
SDL_Surface* renderToSurface(const Runtime& runtime, int width, int height, std::string& error);

/// Draws the runtime's active scene at `width`×`height` pixels with SDL's software renderer and
/// writes it as a PNG. Returns false with a message in `error` when it cannot.
bool writeShot(const Runtime& runtime, int width, int height, const std::string& pngPath, std::string& error);

}  // namespace plimo
