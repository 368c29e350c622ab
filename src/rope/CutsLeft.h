// A text that says how many cuts a rope cutter still allows: in the run, and on each rope.
#pragma once

#include <string>

#include "platform/engine.h"
#include "rope/RopeCutter.h"

namespace plimo {

class CutsLeft : public Behaviour {
public:
    static constexpr const char* kType = "CutsLeft";

    RopeCutter* cutter = nullptr;  ///< the cutter whose limits are shown

    static void declare(Declaration<CutsLeft>& d) { d.field("cutter", &CutsLeft::cutter).required(); }

    void onStart() override;
    void onFrame() override;

    /// The line shown for `c`'s limits and count.
    static std::string describe(const RopeCutter& c);

private:
    Text* text_ = nullptr;
};

}  // namespace plimo
