/*
 * Renders one frame into memory and, on request, saves it as a PNG. writeShot gets a finished
 * surface from renderToSurface, which checks the size and the scene before it allocates anything,
 * then points a software renderer at the surface's pixels. Both functions report failure through
 * the same error string, and an early return first frees what was already made.
 */
#include "frontend/shot.h"

#include <SDL.h>
#include <SDL_image.h>

#include "frontend/renderer.h"

namespace plimo {

namespace {
constexpr int kMaxSide = 16384;  // the software renderer's own texture limit
}

SDL_Surface* renderToSurface(const Runtime& runtime, int width, int height, std::string& error) {
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) {
        error = "bad picture size " + std::to_string(width) + "x" + std::to_string(height) + " (each side 1 to " +
                std::to_string(kMaxSide) + " pixels)";
        return nullptr;
    }
    if (!runtime.scene()) {
        error = "no scene to draw";
        return nullptr;
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        error = std::string("cannot make a picture of that size: ") + SDL_GetError();
        return nullptr;
    }
    SDL_Renderer* sw = SDL_CreateSoftwareRenderer(surface);
    if (!sw) {
        error = std::string("cannot start the software renderer: ") + SDL_GetError();
        SDL_FreeSurface(surface);
        return nullptr;
    }
    {
        // The inner scope makes this Renderer's destructor run while sw still exists, ahead of
        // SDL_DestroyRenderer.
        Renderer renderer(sw);
        renderer.draw(runtime, {static_cast<float>(width), static_cast<float>(height)});
        // SDL may queue draw commands; presenting flushes them into the surface's pixels.
        SDL_RenderPresent(sw);
    }
    SDL_DestroyRenderer(sw);
    return surface;
}

bool writeShot(const Runtime& runtime, int width, int height, const std::string& pngPath, std::string& error) {
    SDL_Surface* surface = renderToSurface(runtime, width, height, error);
    if (!surface) return false;
    bool ok = IMG_SavePNG(surface, pngPath.c_str()) == 0;
    if (!ok) error = "cannot write " + pngPath + ": " + IMG_GetError();
    SDL_FreeSurface(surface);
    return ok;
}

}  // namespace plimo
