// A two-part prop: the ball entering it starts this object's animation ("de") and its
// partner's ("ed"); leaving stops only this one's.
#pragma once

#include "platform/engine.h"
#include "state/names.h"

namespace plimo {

class de : public Behaviour {
public:
    static constexpr const char* kType = "de";

    Object* Wood = nullptr;  ///< the partner whose "ed" animation is started

    static void declare(Declaration<de>& d) {
        d.field("Wood", &de::Wood)
            .required()
            .needsAnimatorParameter(names::de)
            .needsAnimatorParameterOn("Wood", names::ed);
    }

    void onContactBegin(const Contact& c) override;
    void onContactEnd(const Contact& c) override;
};

}  // namespace plimo
