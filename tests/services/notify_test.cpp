// The daily reminder on the real engine: the fixture scene "reminder" carries notify, the
// desktop phone keeps the reminders in the store's file, and its clock is set per case.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/phone/local_clock.h"
#include "services/notify.h"
#include "services_support.h"
#include "state/prefs_keys.h"

namespace plimo {
namespace {

using test::at;
using test::ScopedEnv;
using test::ServicesRun;

// Runs the notify component inside a full runtime, under a clock and a phone language the test
// chooses, and reads back what it scheduled. The order matters: locale, game setting and clock
// have to be in place before the scene runs, because notify does its scheduling when the scene
// starts. The tests built on ServicesRun use the desktop phone, and look at the service's live
// list, the stored file, or both. The last test swaps in a phone that records calls and gives a
// fixed status, which reaches the branches the desktop phone does not.
const ScopedEnv::Vars kEnglishPhone = {
    {"LC_ALL", std::nullopt}, {"LC_MESSAGES", std::nullopt}, {"LANG", "en_GB.UTF-8"}};

/// The reminders still to come, as "YYYY-MM-DD HH:MM title".
std::vector<std::string> listed(ServicesRun& r) {
    // Prints the time of the upcoming entry, which is the next one due. A reminder already
    // delivered once therefore shows its following day: 2025-01-02 after the delivery on
    // 2025-01-01.
    std::vector<std::string> out;
    for (const auto& u : r.reminders().upcoming())
        out.push_back(formatLocalMinute(u.fireTime) + " " + u.reminder->notification.title);
    return out;
}

TEST(Notify, TheReminderFiresTomorrowAtTenWhateverTheTimeToday) {
    struct Case {
        const char* now;
        const char* fires;
    };
    // The target is ten o'clock on the next calendar day, not the next ten o'clock. At 09:00 on 15
    // June today's ten is an hour away and is still passed over, so the wait runs from just over
    // 10 hours to 34.
    const Case cases[] = {
        {"2024-06-15T09:00:00", "2024-06-16T10:00:00"},  // before ten: still tomorrow
        {"2024-06-15T09:59:59", "2024-06-16T10:00:00"},
        {"2024-06-15T10:00:00", "2024-06-16T10:00:00"},
        {"2024-06-15T23:59:59", "2024-06-16T10:00:00"},
        {"2024-06-15T00:00:00", "2024-06-16T10:00:00"},
        {"2024-01-31T08:00:00", "2024-02-01T10:00:00"},  // month end
        {"2024-04-30T12:00:00", "2024-05-01T10:00:00"},
        {"2024-02-28T11:00:00", "2024-02-29T10:00:00"},  // a leap year's February
        {"2023-02-28T11:00:00", "2023-03-01T10:00:00"},
        {"2024-12-31T09:00:00", "2025-01-01T10:00:00"},  // year end
        {"2024-12-31T23:30:00", "2025-01-01T10:00:00"},
    };
    // Makes the result independent of the machine's own locale. LC_ALL and LC_MESSAGES are unset
    // because either of them would win over LANG.
    ScopedEnv english(kEnglishPhone);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.now);
        // A new run for each case, so that a reminder from one date cannot be counted in the next.
        ServicesRun r;
        r.setNow(c.now);
        r.start("reminder");
        EXPECT_TRUE(r.reminders().upcoming().empty());  // built, not started
        r.run();
        const auto upcoming = r.reminders().upcoming();
        // ASSERT, since the lines below index the list and would read past the end of an empty
        // one.
        ASSERT_EQ(upcoming.size(), 1u);
        EXPECT_EQ(upcoming[0].reminder->notification.fireTime, at(c.fires));
        // In seconds: 24 * 60 * 60 = 86400, one day, so the first firing sets the hour for all
        // that follow.
        EXPECT_EQ(upcoming[0].reminder->notification.repeatInterval, 24 * 60 * 60);
    }
}

TEST(Notify, RegistersTheChannelAndSchedulesTheDailyReminderOnIt) {
    ScopedEnv english(kEnglishPhone);
    ServicesRun r;
    r.setNow("2024-06-15T09:00:00");
    r.start("reminder");
    r.run();
    // The channels are kept in a map, so the single entry is reached through begin(), with the
    // channel as its second member.
    ASSERT_EQ(r.reminders().channels().size(), 1u);
    const NotificationChannel& ch = r.reminders().channels().begin()->second;
    EXPECT_EQ(ch.id, "channel_id");
    EXPECT_EQ(ch.name, "Default Channel");
    EXPECT_EQ(ch.description, "Generic notifications");
    EXPECT_EQ(ch.importance, 3);

    const auto upcoming = r.reminders().upcoming();
    ASSERT_EQ(upcoming.size(), 1u);
    // Borrowed from the service through the entry's pointer, so nothing that cancels or
    // reschedules may run before its last use below.
    const StoredReminder& rem = *upcoming[0].reminder;
    EXPECT_EQ(rem.channel, "channel_id");
    EXPECT_EQ(rem.notification.title, "Plimo is Waiting for You");
    EXPECT_EQ(rem.notification.text, "Let's Save The World...");
    EXPECT_EQ(rem.notification.smallIcon, "my_custom_icon_id");
    EXPECT_EQ(rem.notification.largeIcon, "my_custom_large_icon_id");

    // Kept in the store's file: a later run of the game finds it there.
    StoredNotifications stored = r.h.prefs->readNotifications();
    // One start schedules several times and cancels in between, as the steps in the last test
    // show; the file must hold just the reminder that survived.
    ASSERT_EQ(stored.reminders.size(), 1u);
    EXPECT_EQ(stored.reminders[0].id, rem.id);
    EXPECT_EQ(stored.reminders[0].notification.fireTime, at("2024-06-16T10:00:00"));
    EXPECT_EQ(stored.reminders[0].notification.title, "Plimo is Waiting for You");
    ASSERT_EQ(stored.channels.size(), 1u);
    EXPECT_EQ(stored.channels[0].name, "Default Channel");
}

TEST(Notify, TheTextsFollowThePhonesLanguageNotTheGamesSetting) {
    struct Case {
        const char* name;
        ScopedEnv::Vars locale;
        // Where this is set, it contradicts the expected texts, so a notify that followed the
        // game's setting would fail the case.
        const char* gameLanguage;
        bool turkish;
    };
    // The order is LC_ALL, LC_MESSAGES, LANG, and the first one that is set and not empty decides.
    // In the first case tr_TR.UTF-8 beats two English values; in "the first set wins" en_US.UTF-8
    // hides a Turkish LANG. German, or no locale at all, gets the English texts.
    const Case cases[] = {
        {"LC_ALL Turkish, game English",
         {{"LC_ALL", "tr_TR.UTF-8"}, {"LC_MESSAGES", "en_US"}, {"LANG", "en_US"}},
         "English",
         true},
        {"LC_MESSAGES Turkish",
         {{"LC_ALL", std::nullopt}, {"LC_MESSAGES", "tr_TR"}, {"LANG", "de_DE"}},
         "English",
         true},
        {"LANG Turkish", {{"LC_ALL", std::nullopt}, {"LC_MESSAGES", std::nullopt}, {"LANG", "tr"}}, "", true},
        {"an empty LC_ALL is not set",
         {{"LC_ALL", ""}, {"LC_MESSAGES", std::nullopt}, {"LANG", "tr_TR.UTF-8"}},
         "",
         true},
        {"the first set wins",
         {{"LC_ALL", "en_US.UTF-8"}, {"LC_MESSAGES", std::nullopt}, {"LANG", "tr_TR.UTF-8"}},
         "Turkish",
         false},
        {"German, game Turkish",
         {{"LC_ALL", std::nullopt}, {"LC_MESSAGES", std::nullopt}, {"LANG", "de_DE.UTF-8"}},
         "Turkish",
         false},
        {"no locale at all",
         {{"LC_ALL", std::nullopt}, {"LC_MESSAGES", std::nullopt}, {"LANG", std::nullopt}},
         "Turkish",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared before the run, so the variables are in place when the scene starts and stay so
        // until the run is destroyed.
        ScopedEnv locale(c.locale);
        ServicesRun r;
        // Written before start, so the setting is there to be read if notify looked at it.
        r.h.prefs->setText(keys::Language, c.gameLanguage);
        r.setNow("2024-06-15T09:00:00");
        r.start("reminder");
        r.run();
        const auto upcoming = r.reminders().upcoming();
        ASSERT_EQ(upcoming.size(), 1u);
        const Notification& n = upcoming[0].reminder->notification;
        EXPECT_EQ(n.title, c.turkish ? "Plimo Seni Bekliyor" : "Plimo is Waiting for You");
        EXPECT_EQ(n.text, c.turkish ? "Hadi Dünyayı Kurtaralım..." : "Let's Save The World...");
    }
}

TEST(Notify, EachStartLeavesExactlyOneReminderScheduled) {
    ScopedEnv english(kEnglishPhone);
    ServicesRun r;
    r.setNow("2024-06-15T09:00:00");
    r.start("reminder");
    r.run();
    EXPECT_EQ(listed(r), std::vector<std::string>{"2024-06-16 10:00 Plimo is Waiting for You"});
    // at(0) throws on an empty list, where [0] would be undefined behaviour.
    const int first = r.reminders().upcoming().at(0).reminder->id;

    // Started again the same day (the scene reloaded): the pending one is replaced, not doubled.
    r.h.runtime.reloadScene();
    r.run(2);
    EXPECT_EQ(listed(r), std::vector<std::string>{"2024-06-16 10:00 Plimo is Waiting for You"});
    // Title and time are the same as before, so only the id can show that the old reminder was
    // replaced and not simply kept.
    EXPECT_NE(r.reminders().upcoming().at(0).reminder->id, first);
    EXPECT_EQ(r.h.prefs->readNotifications().reminders.size(), 1u);

    // The next evening, after it was delivered: again one, for the day after.
    r.setNow("2024-06-16T20:00:00");
    r.h.runtime.reloadScene();
    r.run(2);
    // The old reminder repeats daily and would also come up on 17 June at ten. Had it not been
    // cancelled, the list would hold this line twice.
    EXPECT_EQ(listed(r), std::vector<std::string>{"2024-06-17 10:00 Plimo is Waiting for You"});
    EXPECT_EQ(r.h.prefs->readNotifications().reminders.size(), 1u);
}

TEST(Notify, TheReminderIsScheduledUntilItsFireTimeThenDelivered) {
    ScopedEnv english(kEnglishPhone);
    ServicesRun r;
    r.setNow("2024-12-31T09:00:00");
    r.start("reminder");
    r.run();
    const int id = r.reminders().upcoming().at(0).reminder->id;
    NotificationService& service = r.h.runtime.phone().notifications();
    EXPECT_EQ(service.status(id), NotificationStatus::Scheduled);
    // No frame is run between setting the clock and asking, so the status has to follow the clock
    // itself.
    r.setNow("2025-01-01T09:59:59");
    EXPECT_EQ(service.status(id), NotificationStatus::Scheduled);
    // The change comes on the exact second: 09:59:59 is still Scheduled, 10:00:00 is Delivered.
    r.setNow("2025-01-01T10:00:00");
    EXPECT_EQ(service.status(id), NotificationStatus::Delivered);
    // Delivered, and still there for the next day: it repeats.
    EXPECT_EQ(listed(r), std::vector<std::string>{"2025-01-02 10:00 Plimo is Waiting for You"});
    EXPECT_EQ(service.status(id + 1), NotificationStatus::Unknown);  // never given
    // Relies on ids being given out in a row: id - 1 belongs to an earlier schedule of the same
    // start, cancelled before the last one was made.
    EXPECT_EQ(service.status(id - 1), NotificationStatus::Unknown);  // cancelled at the start
}

TEST(Notify, TheSecondRoutineSchedulesForSevenInTheEveningAndTheFirstDoesNothing) {
    ScopedEnv english(kEnglishPhone);
    ServicesRun r;
    // Seven in the evening has already passed today, but the expected day below is tomorrow in any
    // case, as with the ten o'clock reminder.
    r.setNow("2024-12-31T20:00:00");
    r.start("reminder");
    r.run();
    Object& holder = r.h.scene().find("Notifications");
    notify& n = holder.require<notify>();
    // The routines are reached by name through the type's handler table, so a renamed or
    // unregistered one shows up as null and stops the test before it is called.
    const HandlerInfo* first = n.type().handler("FirstNotifications");
    const HandlerInfo* second = n.type().handler("SecondAndroidNotification");
    const HandlerInfo* daily = n.type().handler("AndroidNotification");
    ASSERT_TRUE(first && second && daily);

    const int before = r.reminders().upcoming().at(0).reminder->id;
    EXPECT_EQ(first->call(n, Value()), "");
    ASSERT_EQ(r.reminders().upcoming().size(), 1u);
    // The same id means nothing was touched: cancelling and scheduling again for the same time
    // would have given a new one.
    EXPECT_EQ(r.reminders().upcoming()[0].reminder->id, before);

    // Its own run of the steps cancels every scheduled one, the ten o'clock one too.
    EXPECT_EQ(second->call(n, Value()), "");
    // A single line proves two things: the evening reminder is there and the ten o'clock one is
    // gone.
    EXPECT_EQ(listed(r), std::vector<std::string>{"2025-01-01 19:00 Plimo is Waiting for You"});
    EXPECT_EQ(daily->call(n, Value()), "");
    // It works the other way round too: the daily routine clears the evening reminder before it
    // leaves its own.
    EXPECT_EQ(listed(r), std::vector<std::string>{"2025-01-01 10:00 Plimo is Waiting for You"});
}

// The steps after the second schedule depend on the status the phone's service answers; the
// desktop's always says scheduled (the fire time is tomorrow), so a phone that answers what a
// case asks, recording every call, stands in for the other answers.
class RecordingPhone final : public Phone, public NotificationService {
public:
    // Given to every status question, whatever the id, so a case can force a branch. Set it before
    // the scene starts.
    NotificationStatus answer = NotificationStatus::Scheduled;
    std::vector<std::string> calls;
    std::int64_t now = 0;

    // The phone is its own notification service, so one object sees all the calls and keeps them
    // in one list.
    NotificationService& notifications() override { return *this; }
    std::unique_ptr<ReviewService> reviewService() override { return nullptr; }
    // Fixed, without a look at the environment, which is why the test below needs no ScopedEnv.
    std::string systemLanguage() const override { return "English"; }
    void openLink(std::string_view) override {}
    std::int64_t localTime() const override { return now; }

    void cancelAllDisplayed() override { calls.push_back("cancelAllDisplayed"); }
    void registerChannel(const NotificationChannel& c) override { calls.push_back("registerChannel " + c.id); }
    // Counts lastId up before using it, so the first schedule is logged and returned as 41 and the
    // second as 42. The id is part of the line, which ties a later "cancel 42" to the schedule it
    // undoes.
    int schedule(const Notification& n, std::string_view channel) override {
        calls.push_back("schedule " + formatLocalMinute(n.fireTime) + " on " + std::string(channel) + " -> " +
                        std::to_string(++lastId));
        return lastId;
    }
    // The method is const, so it can write only to the mutable statusAsked. Questions are
    // therefore kept apart from calls, and their place among them is not recorded.
    NotificationStatus status(int id) const override {
        statusAsked.push_back(id);
        return answer;
    }
    void cancel(int id) override { calls.push_back("cancel " + std::to_string(id)); }
    void cancelAllScheduled() override { calls.push_back("cancelAllScheduled"); }

    mutable std::vector<int> statusAsked;
    int lastId = 40;
};

TEST(Notify, WhatFollowsTheSecondScheduleDependsOnItsStatus) {
    // The part that does not depend on the status: notify schedules twice, and then asks about the
    // second.
    const std::vector<std::string> steps = {"cancelAllDisplayed", "registerChannel channel_id",
                                            "schedule 2024-06-16 10:00 on channel_id -> 41",
                                            "schedule 2024-06-16 10:00 on channel_id -> 42"};
    struct Case {
        NotificationStatus status;
        std::vector<std::string> then;
    };
    // Scheduled clears everything and schedules afresh, which gives id 43. Unknown schedules
    // afresh without cancelling, Delivered cancels just 42, and the last two rows add no call.
    const Case cases[] = {
        {NotificationStatus::Scheduled, {"cancelAllScheduled", "schedule 2024-06-16 10:00 on channel_id -> 43"}},
        {NotificationStatus::Unknown, {"schedule 2024-06-16 10:00 on channel_id -> 43"}},
        {NotificationStatus::Delivered, {"cancel 42"}},
        {NotificationStatus::Unavailable, {}},
        {static_cast<NotificationStatus>(7), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.status));
        test::TempDir dir;
        std::unique_ptr<SqlitePrefs> prefs = SqlitePrefs::open(dir.file("prefs.sqlite"));
        RecordingPhone phone;
        phone.answer = c.status;
        phone.now = at("2024-06-15T09:00:00");
        // The runtime takes plain pointers to the store and the phone. Both are declared above it,
        // and locals are destroyed in reverse order, so they outlive it.
        Runtime runtime(RuntimeOptions{prefs.get(), &phone, false, {1280, 720}});
        registerBehaviours(registry());
        Diagnostics d;
        runtime.setManifest(loadManifest(test::kServicesManifest, d));
        runtime.setSceneBuilder(fileSceneBuilder());
        runtime.startScene("reminder");
        runtime.frames(3);
        ASSERT_FALSE(runtime.stopped()) << runtime.stopMessage();
        std::vector<std::string> expected = steps;
        expected.insert(expected.end(), c.then.begin(), c.then.end());
        // The whole list is compared in order, so an extra, missing or misplaced call fails the
        // case.
        EXPECT_EQ(phone.calls, expected);
        // The status is asked once, for the second schedule: neither 41 nor a later 43 is looked
        // up.
        EXPECT_EQ(phone.statusAsked, std::vector<int>{42});
    }
}

}  // namespace
}  // namespace plimo
