#include "engine/scene_runtime.h"
#include "platform/engine.h"

namespace plimo {

RoutineId Behaviour::startRoutine(Routine routine) {
    return object().runtime().startRoutine(*this, std::move(routine));
}

void Behaviour::stopRoutine(RoutineId id) { object().runtime().stopRoutine(id); }

void Behaviour::stopAllRoutines() { object().runtime().stopRoutinesOf(this); }

void Behaviour::invoke(std::string_view name, double delaySeconds) {
    object().runtime().invoke(*this, name, delaySeconds);
}


}  // namespace plimo
