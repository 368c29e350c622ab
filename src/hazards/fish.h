// The fish: fades out slowly while in water and shows itself quickly out of it.
#pragma once

#include "platform/engine.h"

namespace plimo {

class fish : public Behaviour {
public:
    static constexpr const char* kType = "fish";

    bool isinwater = false;  ///< inside a water volume; content may preset it

    static void declare(Declaration<fish>& d) { d.field("isinwater", &fish::isinwater).needsOwn("sprite"); }

    void onContactBegin(const Contact& c) override;
    void onContactEnd(const Contact& c) override;
    void onFrame() override;
};

}  // namespace plimo
