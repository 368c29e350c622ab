// The end state of a run as JSON: every named object and the store.
#pragma once

#include <string>
#include <vector>

#include "engine/scene_runtime.h"
#include "platform/prefs.h"

namespace plimo {

/// JSON text with "scene", "frame" (the scene's frames), "time", "timeScale", "runFrame" (when
/// `runFrame` >= 0: the frames the run has played, across scene changes), "objects" (one entry
/// per object with a non-empty name, in scene order: "path", "name", "tag", "active",
/// "activeSelf", "position", "rotation" (Euler degrees), and "components": each component's
/// type with its declared fields, and for bodies, animators, sounds and particle effects a
/// "state" with what they do at the moment) and "prefs" (every stored key with kind and value).
/// Keys are sorted; numbers are written so that the same state always gives the same text.
std::string dumpState(const SceneRuntime& scene, const Prefs& prefs, long runFrame = -1);

/// Several dumps (texts of dumpState) as one JSON list, in the order given.
std::string dumpList(const std::vector<std::string>& states);

}  // namespace plimo
