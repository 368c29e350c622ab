// The two-stage trap: its first group of bodies starts falling when the ball enters the zone,
// its second group when the ball leaves it.
#pragma once

#include <vector>

#include "platform/engine.h"

namespace plimo {

class gulle : public Behaviour {
public:
    static constexpr const char* kType = "gulle";

    std::vector<Body*> firstPart;   ///< released (gravity factor 1) when the ball enters
    std::vector<Body*> secondPart;  ///< released (gravity factor 1) when the ball leaves

    static void declare(Declaration<gulle>& d) {
        d.field("firstPart", &gulle::firstPart).required().field("secondPart", &gulle::secondPart).required();
    }

    void onContactBegin(const Contact& c) override;
    void onContactEnd(const Contact& c) override;

private:
    void release(const std::vector<Body*>& bodies, const char* field);
};

}  // namespace plimo
