// Registration of the engine's own component types.
#pragma once

namespace plimo {

/// Registers sprites, animation, effects, sounds, cameras, UI widgets and the physics
/// components with registry(). Safe to call more than once.
void registerEngineComponents();

}  // namespace plimo
