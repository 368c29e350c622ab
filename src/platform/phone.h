// Phone services: local notifications, the store's review flow, the system language, links.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace plimo {

struct NotificationChannel {
    std::string id;           ///< e.g. "channel_id"
    std::string name;         ///< shown in the phone's settings
    std::string description;
    int importance = 3;       ///< none 0, low 2, default 3, high 4
};

struct Notification {
    std::string title;
    std::string text;
    std::string smallIcon;
    std::string largeIcon;
    /// Local wall-clock time, in the seconds of Phone::localTime; default 0.
    std::int64_t fireTime = 0;
    std::int64_t repeatInterval = 0;  ///< seconds; default 0, which means once
};

enum class NotificationStatus { Unavailable = -1, Unknown = 0, Scheduled = 1, Delivered = 2 };

class NotificationService {
public:
    virtual ~NotificationService() = default;
    virtual void cancelAllDisplayed() = 0;
    virtual void registerChannel(const NotificationChannel& channel) = 0;
    virtual int schedule(const Notification& n, std::string_view channelId) = 0;
    virtual NotificationStatus status(int id) const = 0;
    virtual void cancel(int id) = 0;
    virtual void cancelAllScheduled() = 0;
};

/// A store operation that completes later; polled once per frame.
class AsyncOperation {
public:
    virtual ~AsyncOperation() = default;
    virtual bool done() const = 0;
    virtual int error() const = 0;  ///< 0 means no error
};

class ReviewService {
public:
    virtual ~ReviewService() = default;
    /// Asks the store for a review ticket; on success the operation's error is 0.
    virtual std::shared_ptr<AsyncOperation> requestReview() = 0;
    /// Shows the review flow for the ticket of a completed request.
    virtual std::shared_ptr<AsyncOperation> launchReview(const AsyncOperation& ticket) = 0;
};

class Phone {
public:
    virtual ~Phone() = default;
    virtual NotificationService& notifications() = 0;
    /// Creates a review service handle.
    virtual std::unique_ptr<ReviewService> reviewService() = 0;
    /// "Turkish", "English", ... (English names of languages).
    virtual std::string systemLanguage() const = 0;
    virtual void openLink(std::string_view url) = 0;
    /// The phone's local wall-clock time now, as seconds since 1970-01-01 00:00:00 counted on the
    /// local calendar with no time zone (a date's midnight is a multiple of 86400), so that date
    /// arithmetic needs no zone rules.
    virtual std::int64_t localTime() const = 0;
};

}  // namespace plimo
