// The phone services on the desktop: reminders kept in the store's file, a review flow that
// answers a frame later, the system language from the locale, links opened by the front end.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/phone/desktop_notifications.h"
#include "engine/phone/local_clock.h"
#include "platform/phone.h"

namespace plimo {

class SqlitePrefs;

/// Opens `url` with the desktop's handler, or returns false with `error`.
using LinkOpener = std::function<bool(std::string_view url, std::string& error)>;

struct DesktopPhoneOptions {
    SqlitePrefs* store = nullptr;               ///< keeps the reminders; null: in memory only
    std::function<void(std::string_view)> log;  ///< the game's debug log; null: none
    std::function<long()> frame;                ///< frames run so far; null: operations complete at once
    PhoneClock clock;                           ///< default: the system clock
    bool reviewFails = false;                   ///< every review ticket request fails

    /// The clock from PLIMO_NOW and reviewFails from PLIMO_REVIEW_FAIL=1. A malformed PLIMO_NOW
    /// throws std::invalid_argument with the message of PhoneClock::fromEnvironment.
    static DesktopPhoneOptions fromEnvironment();
};

class DesktopPhone final : public Phone {
public:
    explicit DesktopPhone(DesktopPhoneOptions options);

    NotificationService& notifications() override { return notifications_; }
    std::unique_ptr<ReviewService> reviewService() override;
    /// From LC_ALL, then LC_MESSAGES, then LANG (the first one set): "Turkish" for tr..., else "English".
    std::string systemLanguage() const override;
    /// Through the opener the front end set; without one (headless), or when it fails, the
    /// request goes to the debug log.
    void openLink(std::string_view url) override;
    std::int64_t localTime() const override { return options_.clock.now(); }

    /// The front end's way of opening links, while it runs.
    void setLinkOpener(LinkOpener opener) { opener_ = std::move(opener); }
    void setClock(PhoneClock clock) { options_.clock = clock; }
    void setReviewFails(bool fails) { options_.reviewFails = fails; }
    DesktopNotifications& desktopNotifications() { return notifications_; }

private:
    void say(const std::string& line) const;

    DesktopPhoneOptions options_;
    DesktopNotifications notifications_;
    LinkOpener opener_;
};

}  // namespace plimo
