// Draws a scene: the world through its active camera, then its UI on the design canvas.
#pragma once

#include <memory>
#include <unordered_map>

#include "engine/runtime.h"

struct SDL_Renderer;

namespace plimo {

class TextCache;
namespace draw {
class StampCache;
}
class Camera;
class Component;
struct TrailHistory;
struct TypeInfo;

class Renderer {
public:
    /// Draws with `target`, which may be a window's renderer or a software renderer of a surface.
    explicit Renderer(SDL_Renderer* target);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    /// One frame of the runtime's active scene (and its immediate-mode buttons) on `pixelSize`
    /// pixels. Clears the target first; does not present.
    void draw(const Runtime& runtime, Vec2 pixelSize);

private:
    void drawWorld(const Runtime& runtime, const Camera& camera, Vec2 pixelSize);
    void drawUi(const Runtime& runtime, Vec2 pixelSize);

    /// The row of renderer.cpp's table of world kinds that draws `c`, or -1.
    int worldKind(const Component& c);

    SDL_Renderer* target_;
    std::unique_ptr<TextCache> text_;
    std::unique_ptr<draw::StampCache> stamps_;  // looks, shapes and widgets drawn once
    std::unique_ptr<TrailHistory> trails_;
    std::unordered_map<const TypeInfo*, int> worldKinds_;  // row of each component type seen
};

}  // namespace plimo
