// A two-part prop: the ball entering it starts this object's animation ("de") and its
// partner's ("ed"); leaving stops only this one's.
#pragma once

#include "platform/engine.h"

namespace plimo {

class de : public Behaviour {
public:
    static constexpr const char* kType = "de";

    Object* Wood = nullptr;  ///< the partner whose "ed" animation is started

    static void declare(Declaration<de>& d) { d.field("Wood", &de::Wood).required(); }

    void onContactBegin(const Contact& c) override;
    void onContactEnd(const Contact& c) override;
};

}  // namespace plimo
