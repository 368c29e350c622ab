/*
 * Provides the phone's services from environment variables, a frame counter and an optional log.
 * DesktopPhone owns the options, and the notification clock and the review services read them at
 * each use, so a later change of clock or review setting reaches services already handed out.
 * Review calls return at once with an operation that the caller polls until the frame count has
 * moved on.
 */
#include "engine/phone/desktop_phone.h"

#include <cstdlib>
#include <stdexcept>

namespace plimo {

namespace {

// What the store's review service answers when it cannot be reached.
constexpr int kReviewUnavailable = -1;

/// Completes once the frame count has moved past the one it was asked in.
class FrameOperation final : public AsyncOperation {
public:
    // askedAt_ must read the member frame_, since the parameter has been moved from by then; this
    // needs frame_ declared first.
    FrameOperation(std::function<long()> frame, int error)
        : frame_(std::move(frame)), askedAt_(frame_ ? frame_() : 0), error_(error) {}
    // Asked in frame 10, it is not done while the count is 10 and done from 11 on.
    bool done() const override { return !frame_ || frame_() > askedAt_; }
    // Reads 0 while still pending, so an error of 0 means success only once done() is true.
    int error() const override { return done() ? error_ : 0; }

private:
    std::function<long()> frame_;
    long askedAt_;
    int error_;
};

class DesktopReview final : public ReviewService {
public:
    DesktopReview(const DesktopPhoneOptions& options, std::function<void(const std::string&)> say)
        : options_(options), say_(std::move(say)) {}

    std::shared_ptr<AsyncOperation> requestReview() override {
        say_("review: ticket requested");
        if (options_.reviewFails)
            say_("review: the store answers with error " + std::to_string(kReviewUnavailable) +
                 " (PLIMO_REVIEW_FAIL=1)");
        return std::make_shared<FrameOperation>(options_.frame, options_.reviewFails ? kReviewUnavailable : 0);
    }
    // The reviewFails setting affects only the ticket request; a launch ends with error 0.
    std::shared_ptr<AsyncOperation> launchReview(const AsyncOperation&) override {
        say_("review: flow launched");
        return std::make_shared<FrameOperation>(options_.frame, 0);
    }

private:
    // Refers to the phone's own options, so the phone must outlive the review service.
    const DesktopPhoneOptions& options_;
    std::function<void(const std::string&)> say_;
};

}  // namespace

DesktopPhoneOptions DesktopPhoneOptions::fromEnvironment() {
    DesktopPhoneOptions o;
    std::string error;
    std::optional<PhoneClock> clock = PhoneClock::fromEnvironment(error);
    if (!clock) throw std::invalid_argument(error);
    o.clock = *clock;
    const char* fail = std::getenv("PLIMO_REVIEW_FAIL");
    // Only the exact text "1" counts; "true" or "01" leaves it off.
    o.reviewFails = fail && std::string_view(fail) == "1";
    return o;
}

// options_ has to be initialised before notifications_, which takes the store from it. Both
// lambdas hold this, so they are tied to this very object.
DesktopPhone::DesktopPhone(DesktopPhoneOptions options)
    : options_(std::move(options)),
      notifications_(
          options_.store, [this] { return options_.clock.now(); },
          [this](std::string_view line) { say(std::string(line)); }) {}

void DesktopPhone::say(const std::string& line) const {
    if (options_.log) options_.log(line);
}

std::unique_ptr<ReviewService> DesktopPhone::reviewService() {
    return std::make_unique<DesktopReview>(options_, [this](const std::string& line) { say(line); });
}

std::string DesktopPhone::systemLanguage() const {
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(var);
        // The first variable that is not empty decides: LC_ALL=C gives English even when LANG is
        // tr_TR.UTF-8.
        if (v && *v) return std::string_view(v).starts_with("tr") ? "Turkish" : "English";
    }
    return "English";
}

void DesktopPhone::openLink(std::string_view url) {
    if (!opener_) {
        say("link: " + std::string(url) + " (no window to open it from)");
        return;
    }
    std::string error;
    if (opener_(url, error)) {
        say("link: opened " + std::string(url));
    } else {
        say("link: cannot open " + std::string(url) + (error.empty() ? std::string() : ": " + error));
    }
}

}  // namespace plimo
