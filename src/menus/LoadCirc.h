// The loading circle: the image on its object fills by 0.01 a frame and starts again once
// full, at a pace that follows the frame rate.
#pragma once

#include "platform/engine.h"

namespace plimo {

class LoadCirc : public Behaviour {
public:
    static constexpr const char* kType = "LoadCirc";

    static constexpr float kStep = 0.01f;  ///< fill added per frame

    static void declare(Declaration<LoadCirc>&) {}

    void onSetUp() override;
    void onFrame() override;

    void Dondur();

private:
    Image* circle_ = nullptr;
};

}  // namespace plimo
