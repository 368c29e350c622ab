// The forest's title in the stored language, put each time its object is enabled.
#pragma once

#include "platform/engine.h"

namespace plimo {

class forestlvel : public Behaviour {
public:
    static constexpr const char* kType = "forestlvel";

    Text* ForestText = nullptr;

    static void declare(Declaration<forestlvel>& d) { d.field("ForestText", &forestlvel::ForestText).required(); }

    void onActivated() override;
};

}  // namespace plimo
