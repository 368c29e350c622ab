// The phone's local notification service on the desktop. Nothing is shown: the service keeps
// its channels and reminders in the preferences store's file (so they outlive the run, as on
// a phone) and answers from the phone's clock whether a reminder is still to come.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/store/sqlite_prefs.h"
#include "platform/phone.h"

namespace plimo {

class DesktopNotifications final : public NotificationService {
public:
    using Clock = std::function<std::int64_t()>;
    using Log = std::function<void(std::string_view)>;

    /// `store` may be null (reminders then last as long as the service); `clock` gives the
    /// phone's local time; `log`, when set, hears of every change.
    DesktopNotifications(SqlitePrefs* store, Clock clock, Log log = {});

    /// Takes the displayed reminders off the screen: one that fires once is then gone, one
    /// that repeats stays for its next time.
    void cancelAllDisplayed() override;
    void registerChannel(const NotificationChannel& channel) override;
    /// The reminder's id, or -1 (nothing kept) on a channel that was never registered.
    int schedule(const Notification& n, std::string_view channelId) override;
    /// Scheduled before its fire time, delivered from then on, unknown once cancelled.
    NotificationStatus status(int id) const override;
    void cancel(int id) override;
    void cancelAllScheduled() override;

    struct Upcoming {
        std::int64_t fireTime;  ///< the next time it fires, local seconds
        const StoredReminder* reminder;
    };
    /// The reminders still to fire, soonest first: a repeating one at its next time after now.
    /// The entries point into the service and hold until it next changes.
    std::vector<Upcoming> upcoming() const;

    const std::map<std::string, NotificationChannel, std::less<>>& channels() const { return channels_; }

private:
    void say(const std::string& line) const;

    SqlitePrefs* store_;
    Clock clock_;
    Log log_;
    std::map<std::string, NotificationChannel, std::less<>> channels_;
    std::map<int, StoredReminder> reminders_;
    int lastId_ = 0;
};

}  // namespace plimo
