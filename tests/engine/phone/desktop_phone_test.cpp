// The desktop's phone services: the clock and PLIMO_NOW, reminders kept in a real store file,
// and links, which only the front end can open.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/phone/desktop_phone.h"
#include "engine/phone/local_clock.h"
#include "engine/store/sqlite_prefs.h"
#include "support/harness.h"
#include "support/scoped_env.h"

namespace plimo {
namespace {

using test::ScopedEnv;

// Lets the tests write times as text. A text that does not parse marks the test as failed and
// yields 0, so the caller still gets a number to go on with.
std::int64_t at(const std::string& localTime) {
    std::string error;
    std::optional<std::int64_t> t = parseLocalTime(localTime, error);
    EXPECT_TRUE(t.has_value()) << localTime << ": " << error;
    return t.value_or(0);
}

TEST(PhoneClock, ReadsLocalTimesOfTheOneFormAndNamesWhatIsWrongWithOthers) {
    struct Case {
        const char* text;
        const char* minute;  // formatted back; null: refused
        const char* why;
    };
    // The good cases include a leap day and a moment before 1970. The bad ones separate three
    // faults: a wrong shape, such as a missing seconds part, a trailing Z or a month of one digit;
    // a date that does not exist, such as 29 February 2023; and a time of day out of range, such
    // as 24:00.
    const Case cases[] = {
        {"2024-12-31T09:00:00", "2024-12-31 09:00", ""},
        {"2024-02-29T23:59:59", "2024-02-29 23:59", ""},
        {"1970-01-01T00:00:00", "1970-01-01 00:00", ""},
        {"1969-12-31T23:30:00", "1969-12-31 23:30", ""},
        {"2023-02-29T10:00:00", nullptr, "there is no such date"},
        {"2024-13-01T10:00:00", nullptr, "there is no such date"},
        {"2024-06-00T10:00:00", nullptr, "there is no such date"},
        {"2024-06-15T24:00:00", nullptr, "there is no such time of day"},
        {"2024-06-15T10:60:00", nullptr, "there is no such time of day"},
        {"2024-06-15 10:00:00", nullptr, "not of the form YYYY-MM-DDTHH:MM:SS"},
        {"2024-06-15T10:00", nullptr, "not of the form"},
        {"2024-06-15T10:00:00Z", nullptr, "not of the form"},
        {"2024-6-15T10:00:00", nullptr, "not of the form"},
        {"", nullptr, "not of the form"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        std::optional<std::int64_t> t = parseLocalTime(c.text, error);
        if (c.minute) {
            ASSERT_TRUE(t.has_value()) << error;
            // Formatting back cuts the seconds off rather than rounding: 23:59:59 comes back as
            // 23:59, not as midnight of the next day.
            EXPECT_EQ(formatLocalMinute(*t), c.minute);
        } else {
            EXPECT_FALSE(t.has_value());
            EXPECT_NE(error.find(c.why), std::string::npos) << error;
        }
    }
    // A day is 86400 of its seconds, also across a year's end.
    EXPECT_EQ(at("2025-01-01T10:00:00") - at("2024-12-31T10:00:00"), 86400);
}

TEST(PhoneClock, PlimoNowStopsTheClockAndAMalformedOneIsAnError) {
    {
        // Set before the harness is built, so the runtime starts with the fixed time already in
        // place.
        ScopedEnv now(ScopedEnv::Vars{{"PLIMO_NOW", "2024-12-31T09:00:00"}});
        test::Harness h;
        EXPECT_EQ(h.runtime.phone().localTime(), at("2024-12-31T09:00:00"));
        // Frames go by without moving the clock, so a test that fixes the time can run as long as
        // it likes.
        h.frames(3);
        EXPECT_EQ(h.runtime.phone().localTime(), at("2024-12-31T09:00:00"));
    }
    {
        ScopedEnv now(ScopedEnv::Vars{{"PLIMO_NOW", "tomorrow"}});
        std::string error;
        // The same bad value is reported in two ways: this call returns nothing and fills the
        // error text, whereas reading the full options throws.
        EXPECT_FALSE(PhoneClock::fromEnvironment(error).has_value());
        EXPECT_NE(error.find("PLIMO_NOW=\"tomorrow\" is not a local time"), std::string::npos) << error;
        EXPECT_THROW(DesktopPhoneOptions::fromEnvironment(), std::invalid_argument);
    }
    {
        // A nullopt value stands for an unset variable, so this case does not depend on what the
        // machine running the tests has set.
        ScopedEnv unset(ScopedEnv::Vars{{"PLIMO_NOW", std::nullopt}});
        std::string error;
        std::optional<PhoneClock> clock = PhoneClock::fromEnvironment(error);
        ASSERT_TRUE(clock.has_value());
        EXPECT_FALSE(clock->fixed.has_value());  // the system clock
    }
}

// A repeat of 0 means that the reminder fires a single time; a daily one passes 86400, the seconds
// of a day.
Notification once(std::int64_t fire, std::string title, std::int64_t repeat = 0) {
    Notification n;
    n.title = std::move(title);
    n.fireTime = fire;
    n.repeatInterval = repeat;
    return n;
}

TEST(DesktopNotifications, KeepTheirChannelsAndRemindersInTheStoreAcrossRuns) {
    test::TempDir dir;
    std::int64_t now = at("2024-06-15T09:00:00");
    // Holds now by reference, so the service asks for the time afresh with each call instead of
    // keeping the one from its start.
    auto clock = [&now] { return now; };
    // The ids are declared outside the block because the second run has to ask about reminders
    // made in the first.
    int kept = 0, cancelled = 0;
    {
        // The first run. Service and store are both destroyed at the end of the block, the service
        // first since it is declared last and works through a plain pointer to the store.
        std::unique_ptr<SqlitePrefs> prefs = SqlitePrefs::open(dir.file("prefs.sqlite"));
        DesktopNotifications service(prefs.get(), clock);
        // A reminder needs a registered channel; without one there is no id, just -1.
        EXPECT_EQ(service.schedule(once(now + 60, "no channel yet"), "c"), -1);
        service.registerChannel({"c", "Channel", "about", 4});
        cancelled = service.schedule(once(now + 60, "gone"), "c");
        kept = service.schedule(once(now + 120, "kept"), "c");
        service.cancel(cancelled);
        EXPECT_EQ(service.status(cancelled), NotificationStatus::Unknown);
    }
    // The second run opens the same file with a new service, so whatever it knows must have come
    // from the store.
    std::unique_ptr<SqlitePrefs> prefs = SqlitePrefs::open(dir.file("prefs.sqlite"));
    DesktopNotifications service(prefs.get(), clock);
    ASSERT_EQ(service.channels().size(), 1u);
    EXPECT_EQ(service.channels().at("c").importance, 4);
    EXPECT_EQ(service.status(kept), NotificationStatus::Scheduled);
    EXPECT_EQ(service.status(cancelled), NotificationStatus::Unknown);
    // Of the two reminders scheduled in the first run, the cancelled one must not come back from
    // the file.
    ASSERT_EQ(service.upcoming().size(), 1u);
    EXPECT_EQ(service.upcoming()[0].reminder->notification.title, "kept");
    // Ids are never given twice, not even after the highest was cancelled in an earlier run.
    service.cancelAllScheduled();
    // The store is empty of reminders at this point, so an id taken from the highest one left
    // would start over. It has to lie above kept, or an old id held by a game would suddenly mean
    // the new reminder.
    const int next = service.schedule(once(now + 60, "new"), "c");
    EXPECT_GT(next, kept);
    EXPECT_EQ(service.status(kept), NotificationStatus::Unknown);
}

TEST(DesktopNotifications, ADeliveredReminderLeavesTheDisplayUnlessItRepeats) {
    test::TempDir dir;
    std::unique_ptr<SqlitePrefs> prefs = SqlitePrefs::open(dir.file("prefs.sqlite"));
    std::int64_t now = at("2024-06-15T09:00:00");
    DesktopNotifications service(prefs.get(), [&now] { return now; });
    service.registerChannel({"c", "Channel", "", 3});
    // Both reminders fire at the same moment and differ in the repeat alone, so any later
    // difference between them comes from that.
    const int single = service.schedule(once(at("2024-06-15T10:00:00"), "once"), "c");
    const int daily = service.schedule(once(at("2024-06-15T10:00:00"), "daily", 86400), "c");

    // Clearing the display must not touch reminders that are still waiting to fire.
    service.cancelAllDisplayed();  // nothing delivered yet
    EXPECT_EQ(service.status(single), NotificationStatus::Scheduled);
    EXPECT_EQ(service.upcoming().size(), 2u);

    // By noon on the 16th the single one has fired on the 15th, and the daily one at 10:00 on both
    // the 15th and the 16th. No call is made to deliver them: the status follows from comparing
    // times with the clock.
    now = at("2024-06-16T12:00:00");
    EXPECT_EQ(service.status(single), NotificationStatus::Delivered);
    EXPECT_EQ(service.status(daily), NotificationStatus::Delivered);
    service.cancelAllDisplayed();
    EXPECT_EQ(service.status(single), NotificationStatus::Unknown);
    // A repeating reminder stays after its display is cleared, since it still has times to come.
    // It keeps reading as delivered, and its next time is 10:00 on the 17th.
    EXPECT_EQ(service.status(daily), NotificationStatus::Delivered);
    ASSERT_EQ(service.upcoming().size(), 1u);
    EXPECT_EQ(formatLocalMinute(service.upcoming()[0].fireTime), "2024-06-17 10:00");
    // Looks in the store itself: the single reminder must be gone from there too, or it would
    // return in the next run.
    EXPECT_EQ(prefs->readNotifications().reminders.size(), 1u);
}

TEST(DesktopPhone, ReviewOperationsCompleteOneFrameAfterTheyAreAskedFor) {
    for (bool fails : {false, true}) {
        SCOPED_TRACE(fails ? "refused" : "granted");
        test::Harness h;
        h.runtime.startScene("empty", [](SceneRuntime&) {});
        DesktopPhone& phone = *h.runtime.desktopPhone();
        // Set before the request is made, so the first operation already meets the chosen outcome.
        phone.setReviewFails(fails);
        std::unique_ptr<ReviewService> reviews = phone.reviewService();
        // Lets some frames pass first, so that the wait is shown to count from the request and not
        // from the start of the run.
        h.frames(5);
        std::shared_ptr<AsyncOperation> ticket = reviews->requestReview();
        EXPECT_FALSE(ticket->done());
        EXPECT_EQ(ticket->error(), 0);  // no answer yet
        h.frame();
        EXPECT_TRUE(ticket->done());
        // Being done does not mean success: a refused request completes after the same one frame
        // and differs in its error alone.
        EXPECT_EQ(ticket->error() != 0, fails);
        // The ticket is passed on in both rounds, the refused one included, and the second
        // operation completes without an error either way.
        std::shared_ptr<AsyncOperation> flow = reviews->launchReview(*ticket);
        EXPECT_FALSE(flow->done());
        h.frame();
        EXPECT_TRUE(flow->done());
        EXPECT_EQ(flow->error(), 0);
    }
}

TEST(DesktopPhone, OpensLinksThroughTheFrontEndsOpenerAndLogsTheRest) {
    test::Harness h;
    DesktopPhone& phone = *h.runtime.desktopPhone();
    const std::string url = "market://details?id=com.example.plimo";
    phone.openLink(url);  // headless: no opener

    std::vector<std::string> opened;
    // Copies the text into a string of its own, because a string_view is not sure to stay valid
    // after the call.
    phone.setLinkOpener([&](std::string_view u, std::string&) {
        opened.emplace_back(u);
        return true;
    });
    phone.openLink(url);
    // Replaces the first opener. Returning false reports a failure, and the text put into error
    // ends up in the log line.
    phone.setLinkOpener([](std::string_view, std::string& error) {
        error = "no handler for market links";
        return false;
    });
    phone.openLink(url);

    // One entry from three calls: the first came before there was an opener, and the third went to
    // the one that fails.
    EXPECT_EQ(opened, std::vector<std::string>{url});
    // All three outcomes are logged, in the order of the calls. The time stays at 0.00 because no
    // frame is run in this test.
    const std::vector<std::string> expected = {"[0.00] link: " + url + " (no window to open it from)",
                                               "[0.00] link: opened " + url,
                                               "[0.00] link: cannot open " + url + ": no handler for market links"};
    EXPECT_EQ(h.runtime.logLines(), expected);
}

}  // namespace
}  // namespace plimo
