#include "services/notify.h"

#include <chrono>
#include <cstdint>
#include <string>

#include "state/language.h"

namespace plimo {

namespace {

constexpr std::int64_t kOneDay = 24 * 60 * 60;

/// Tomorrow at `hour`:00:00, for the day `now` falls on, in the phone's local seconds.
std::int64_t tomorrowAt(std::int64_t now, int hour) {
    using namespace std::chrono;
    // The phone's seconds count the local calendar with no zone, so its days are whole days.
    const local_seconds current{seconds{now}};
    const year_month_day date{floor<days>(current)};
    const local_seconds at = local_days{date.year() / date.month() / date.day()} + hours{hour};
    return (at + days{1}).time_since_epoch().count();
}

}  // namespace

void notify::onStart() { AndroidNotification(); }

void notify::AndroidNotification() { scheduleDaily(kHour); }

void notify::SecondAndroidNotification() { scheduleDaily(kSecondHour); }

void notify::scheduleDaily(int hour) {
    Phone& phone = engine().phone();
    NotificationService& service = phone.notifications();
    service.cancelAllDisplayed();

    NotificationChannel channel;
    channel.id = kChannelId;
    channel.name = kChannelName;
    channel.description = kChannelDescription;
    channel.importance = kChannelImportance;
    service.registerChannel(channel);

    // The phone's language, not the game's: the reminder reaches the player outside the game.
    const bool turkish = phone.systemLanguage() == kTurkish;
    Notification reminder;
    reminder.title = turkish ? kTitleTurkish : kTitleEnglish;
    reminder.text = turkish ? kTextTurkish : kTextEnglish;
    reminder.fireTime = tomorrowAt(phone.localTime(), hour);
    reminder.repeatInterval = kOneDay;
    reminder.smallIcon = kSmallIcon;
    reminder.largeIcon = kLargeIcon;

    service.schedule(reminder, kChannelId);
    const int id = service.schedule(reminder, kChannelId);
    switch (service.status(id)) {
        case NotificationStatus::Scheduled:
            // Two are pending now; start over with one.
            service.cancelAllScheduled();
            service.schedule(reminder, kChannelId);
            break;
        case NotificationStatus::Unknown: service.schedule(reminder, kChannelId); break;
        case NotificationStatus::Delivered: service.cancel(id); break;
        default: break;
    }
}

}  // namespace plimo
