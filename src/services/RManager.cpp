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
    // The conditions are named: g++ 12 destroys a capturing lambda written inside the co_await
    // twice, releasing the operation it holds once too often.
    auto requestDone = [request] { return request->done(); };
    co_await until(requestDone);
    // A refused request ends it: no retry, nothing shown.
    if (request->error() != 0) co_return;
    ticket_ = request;
    std::shared_ptr<AsyncOperation> flow = reviews_->launchReview(*ticket_);
    // Whatever the store did with the flow (shown, declined, over its quota) is its own affair.
    auto flowDone = [flow] { return flow->done(); };
    co_await until(flowDone);
    ticket_.reset();
}

}  // namespace plimo
