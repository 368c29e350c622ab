#include "services/RManager.h"

namespace plimo {

void RManager::onStart() {
    reviews_ = engine().phone().reviewService();
    startRoutine(RequestReview());
    log("Rewiew");
}

Routine RManager::RequestReview() {
    co_await wait(kDelay);
    std::shared_ptr<AsyncOperation> request = reviews_->requestReview();
    co_await until([request] { return request->done(); });
    // A refused request ends it: no retry, nothing shown.
    if (request->error() != 0) co_return;
    ticket_ = request;
    std::shared_ptr<AsyncOperation> flow = reviews_->launchReview(*ticket_);
    // Whatever the store did with the flow (shown, declined, over its quota) is its own affair.
    co_await until([flow] { return flow->done(); });
    ticket_.reset();
}

}  // namespace plimo
