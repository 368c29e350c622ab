// The bullet remover: destroys the bullets ("mermi") that touch it, and itself when it touches
// a "ReBullets" object.
#pragma once

#include "platform/engine.h"

namespace plimo {

class remoBullet : public Behaviour {
public:
    static constexpr const char* kType = "remoBullet";

    static void declare(Declaration<remoBullet>&) {}

    void onContactBegin(const Contact& c) override;
};

}  // namespace plimo
