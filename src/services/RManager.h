// The in-app review request: a second after its scene starts it asks the store for a review
// ticket and, when it gets one, launches the store's review flow with it.
#pragma once

#include <memory>

#include "platform/engine.h"

namespace plimo {

class RManager : public Behaviour {
public:
    static constexpr const char* kType = "RManager";
    static constexpr double kDelay = 1.0;  // seconds of game time before the request

    static void declare(Declaration<RManager>&) {}

    void onStart() override;

private:
    Routine RequestReview();

    std::unique_ptr<ReviewService> reviews_;
    std::shared_ptr<AsyncOperation> ticket_;  // held while its flow runs
};

}  // namespace plimo
