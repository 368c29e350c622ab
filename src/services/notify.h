// The daily reminder: each start of its scene takes the displayed reminders away and schedules
// one for 10:00 the next day, repeating every day, in the phone's own language.
#pragma once

#include <string_view>

#include "platform/engine.h"

namespace plimo {

class notify : public Behaviour {
public:
    static constexpr const char* kType = "notify";

    static constexpr std::string_view kChannelId = "channel_id";
    static constexpr std::string_view kChannelName = "Default Channel";
    static constexpr std::string_view kChannelDescription = "Generic notifications";
    static constexpr int kChannelImportance = 3;  // the service's default importance
    static constexpr std::string_view kTitleTurkish = "Plimo Seni Bekliyor";
    static constexpr std::string_view kTitleEnglish = "Plimo is Waiting for You";
    static constexpr std::string_view kTextTurkish = "Hadi Dünyayı Kurtaralım...";
    static constexpr std::string_view kTextEnglish = "Let's Save The World...";
    static constexpr std::string_view kSmallIcon = "my_custom_icon_id";
    static constexpr std::string_view kLargeIcon = "my_custom_large_icon_id";
    static constexpr int kHour = 10;
    static constexpr int kSecondHour = 19;

    static void declare(Declaration<notify>& d) {
        d.handler("AndroidNotification", &notify::AndroidNotification)
            .handler("SecondAndroidNotification", &notify::SecondAndroidNotification)
            .handler("FirstNotifications", &notify::FirstNotifications);
    }

    void onStart() override;

    /// Schedules the daily reminder for tomorrow at 10:00.
    void AndroidNotification();
    /// The same reminder for tomorrow at 19:00.
    void SecondAndroidNotification();
    void FirstNotifications() {}

private:
    void scheduleDaily(int hour);
};

}  // namespace plimo
