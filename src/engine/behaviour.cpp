/*
 * Hands a behaviour's routines and delayed calls to the scene runtime reached through its object.
 * The behaviour passes itself along as owner, which lets stopAllRoutines() name whose routines to
 * stop.
 */
#include "engine/object_access.h"
#include "engine/scene_runtime.h"
#include "platform/engine.h"

namespace plimo {

RoutineId Behaviour::startRoutine(Routine routine) {
    return ObjectAccess::runtime(object()).startRoutine(*this, std::move(routine));
}

void Behaviour::stopRoutine(RoutineId id) { ObjectAccess::runtime(object()).stopRoutine(id); }

void Behaviour::stopAllRoutines() { ObjectAccess::runtime(object()).stopRoutinesOf(this); }

void Behaviour::invoke(std::string_view name, double delaySeconds) {
    ObjectAccess::runtime(object()).invoke(*this, name, delaySeconds);
}


}  // namespace plimo
