// A jump pad: the ball entering it gets one push along the pad's up direction, on top of the
// velocity it already has.
#pragma once

#include "platform/engine.h"
#include "state/names.h"

namespace plimo {

class jumppl : public Behaviour {
public:
    static constexpr const char* kType = "jumppl";

    float jumpforce = 0.0f;           ///< force of the push, as a continuous force for one physics step
    SoundSource* YaySound = nullptr;  ///< the sound on "YaySound", found at start

    static void declare(Declaration<jumppl>& d) {
        d.field("jumpforce", &jumppl::jumpforce)
            .atLeast(0)
            .looksUp(names::YaySound, "sound")
            .needsAnimatorParameter(names::icerde);
    }

    void onStart() override;
    void onContactBegin(const Contact& c) override;
    void onContactEnd(const Contact& c) override;
};

}  // namespace plimo
