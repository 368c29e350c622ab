// The end state of a run as JSON: every named object and the store.
#pragma once

#include <string>

#include "engine/scene_runtime.h"
#include "platform/prefs.h"

namespace plimo {

/// JSON text with "scene", "frame", "time", "objects" (one entry per object with a non-empty
/// name, in scene order: "path", "name", "tag", "active", "activeSelf", "position", "rotation"
/// (Euler degrees), and "components": each component's type with its declared fields) and
/// "prefs" (every stored key with kind and value). Keys are sorted; numbers are written so
/// that the same state always gives the same text.
std::string dumpState(const SceneRuntime& scene, const Prefs& prefs);

}  // namespace plimo
