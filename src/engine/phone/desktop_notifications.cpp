/*
 * Holds channels and reminders in memory and writes each change through to the store when there is
 * one. The constructor loads what an earlier run left; later questions are answered from the maps
 * alone. No timer runs here: whether a reminder has fired is worked out from its fireTime and the
 * clock whenever someone asks. A channel has to be registered before a reminder can be scheduled
 * on it.
 */
#include "engine/phone/desktop_notifications.h"

#include <algorithm>

#include "engine/phone/local_clock.h"
#include "engine/strings.h"

namespace plimo {

DesktopNotifications::DesktopNotifications(SqlitePrefs* store, Clock clock, Log log)
    : store_(store), clock_(std::move(clock)), log_(std::move(log)) {
    if (!store_) return;
    StoredNotifications stored = store_->readNotifications();
    for (NotificationChannel& c : stored.channels) {
        std::string id = c.id;
        channels_.emplace(std::move(id), std::move(c));
    }
    for (StoredReminder& r : stored.reminders) reminders_.emplace(r.id, std::move(r));
    // Numbering goes on from the stored id, so new reminders do not reuse the ids of loaded ones.
    lastId_ = stored.lastId;
}

void DesktopNotifications::say(const std::string& line) const {
    if (log_) log_(line);
}

void DesktopNotifications::cancelAllDisplayed() {
    const std::int64_t now = clock_();
    for (auto it = reminders_.begin(); it != reminders_.end();) {
        const Notification& n = it->second.notification;
        if (n.fireTime <= now && n.repeatInterval <= 0) {
            // The store is told while the iterator still points at the entry; erase then yields
            // the next one.
            if (store_) store_->deleteReminder(it->first);
            it = reminders_.erase(it);
        } else {
            ++it;
        }
    }
}

void DesktopNotifications::registerChannel(const NotificationChannel& channel) {
    channels_.insert_or_assign(channel.id, channel);
    if (store_) store_->saveChannel(channel);
}

int DesktopNotifications::schedule(const Notification& n, std::string_view channelId) {
    if (!channels_.count(channelId)) {
        say("reminder: no channel " + inQuotes(channelId) + " registered; " + inQuotes(n.title) + " not scheduled");
        return -1;
    }
    StoredReminder r;
    r.id = ++lastId_;
    r.channel = channelId;
    r.notification = n;
    if (store_) store_->saveReminder(r);
    say("reminder " + std::to_string(r.id) + " scheduled for " + formatLocalMinute(n.fireTime) +
        (n.repeatInterval > 0 ? ", repeating every " + std::to_string(n.repeatInterval) + " s" : std::string()) + ": " +
        inQuotes(n.title));
    const int id = r.id;
    reminders_.emplace(id, std::move(r));
    return id;
}

NotificationStatus DesktopNotifications::status(int id) const {
    const auto it = reminders_.find(id);
    if (it == reminders_.end()) return NotificationStatus::Unknown;
    // fireTime is the first firing and is not moved on, so a repeating reminder stays Delivered
    // from then on, even while upcoming lists its next time.
    return clock_() < it->second.notification.fireTime ? NotificationStatus::Scheduled : NotificationStatus::Delivered;
}

void DesktopNotifications::cancel(int id) {
    // An unknown id is ignored, with no write to the store and no log line.
    if (!reminders_.erase(id)) return;
    if (store_) store_->deleteReminder(id);
    say("reminder " + std::to_string(id) + " cancelled");
}

void DesktopNotifications::cancelAllScheduled() {
    // lastId_ is kept, so an id cancelled here is not handed out again by this service.
    reminders_.clear();
    if (store_) store_->deleteAllReminders();
    say("reminder: all cancelled");
}

std::vector<DesktopNotifications::Upcoming> DesktopNotifications::upcoming() const {
    const std::int64_t now = clock_();
    std::vector<Upcoming> out;
    for (const auto& [id, r] : reminders_) {
        const Notification& n = r.notification;
        std::int64_t next = n.fireTime;
        if (next <= now) {
            if (n.repeatInterval <= 0) continue;  // fired, and that was all
            // Whole intervals are added until the time lies strictly after now: first at 100,
            // every 60, now 220 gives (120 / 60 + 1) * 60 = 180, so 280 and not 220.
            next += ((now - next) / n.repeatInterval + 1) * n.repeatInterval;
        }
        out.push_back({next, &r});
    }
    // The map yields rising ids, and a stable sort keeps that order among reminders with equal
    // times.
    std::stable_sort(out.begin(), out.end(),
                     [](const Upcoming& a, const Upcoming& b) { return a.fireTime < b.fireTime; });
    return out;
}

}  // namespace plimo
