#pragma once

#include "platform/declaration.h"

namespace plimo {

/// Registers every game behaviour with `registry`. Called once, after the engine's own components.
void registerBehaviours(Registry& registry);

}  // namespace plimo
