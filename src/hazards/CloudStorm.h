// A storm cloud: its own animation calls StormTime and ResetTime, which turn the cloud red and
// its hit zone on, and grey and the zone off.
#pragma once

#include "platform/engine.h"

namespace plimo {

class CloudStorm : public Behaviour {
public:
    static constexpr const char* kType = "CloudStorm";

    static void declare(Declaration<CloudStorm>& d) {
        d.handler("StormTime", &CloudStorm::StormTime).handler("ResetTime", &CloudStorm::ResetTime).needsOwn("sprite");
    }

    void StormTime();
    void ResetTime();

private:
    void storm(Color color, bool zoneOn);
};

}  // namespace plimo
