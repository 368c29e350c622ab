// The phone services through the real plimo binary: a run of the fixture scenes schedules the
// reminder or asks for a review, `plimo reminders` lists what the store holds, PLIMO_NOW sets
// the clock and PLIMO_REVIEW_FAIL refuses the ticket.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "services_support.h"
#include "support/plimo_process.h"

namespace plimo {
namespace {

using test::Result;
using test::runPlimo;

// Starts the binary as a separate process for each step and checks its exit code and its captured
// output. The helpers build the environment and arguments; state passes from one run to the next
// only through the p.sqlite file in the test's temporary folder, so a scene has to run before a
// listing can show its reminder. Each test makes its own folder and so starts without a store. The
// review cases need no store contents: they count frames and compare the log written to stderr.
bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The locale of an English phone, whatever the machine running the tests says.
std::map<std::string, std::string> phone(const std::string& now, const std::string& lang = "en_US.UTF-8") {
    // Empty values matter: runPlimo drops those variables from the child's environment. LC_ALL and
    // LC_MESSAGES would take precedence over LANG, and an inherited PLIMO_REVIEW_FAIL would refuse
    // the ticket in runs meant to succeed.
    return {{"PLIMO_NOW", now}, {"LC_ALL", ""}, {"LC_MESSAGES", ""}, {"LANG", lang}, {"PLIMO_REVIEW_FAIL", ""}};
}

// Uses the same p.sqlite that listReminders opens, so what one run schedules is there for later
// calls with the same dir. Arguments in `more` go after the fixed ones.
Result runScene(const test::TempDir& dir, const std::string& scene, int frames, std::map<std::string, std::string> env,
                std::vector<std::string> more = {}) {
    std::vector<std::string> args = {
        "run",     "--manifest",        test::kServicesManifest, "--scene", scene, "--frames", std::to_string(frames),
        "--prefs", dir.file("p.sqlite")};
    args.insert(args.end(), more.begin(), more.end());
    return runPlimo(dir, args, std::move(env));
}

Result listReminders(const test::TempDir& dir, const std::string& now) {
    return runPlimo(dir, {"reminders", "--prefs", dir.file("p.sqlite")}, phone(now));
}

TEST(RemindersCommand, ListsTheReminderAStartScheduledByThePhonesClock) {
    test::TempDir dir;
    // No store yet: nothing to list, and no store is made for it.
    Result none = listReminders(dir, "2024-12-31T09:00:00");
    EXPECT_EQ(none.code, 0) << none.err;
    EXPECT_EQ(none.out, "");
    EXPECT_FALSE(std::filesystem::exists(dir.file("p.sqlite")));

    Result run = runScene(dir, "reminder", 2, phone("2024-12-31T09:00:00"));
    // Stops here on failure, because the listings below all read the store this run fills.
    ASSERT_EQ(run.code, 0) << run.err;
    struct Case {
        const char* now;
        const char* out;
    };
    // One stored reminder is read under four clocks, with no scene run in between. The start at
    // 09:00 on 31 December yields 1 January, not 10:00 the same day. The switch comes exactly at
    // 10:00:00: a second earlier the same day is listed. The March row shows the reminder still
    // repeating two months later.
    const Case cases[] = {
        {"2024-12-31T09:00:00", "2025-01-01 10:00 Plimo is Waiting for You\n"},
        {"2025-01-01T09:59:59", "2025-01-01 10:00 Plimo is Waiting for You\n"},
        {"2025-01-01T10:00:00", "2025-01-02 10:00 Plimo is Waiting for You\n"},  // delivered: the next day's
        {"2025-03-01T08:00:00", "2025-03-01 10:00 Plimo is Waiting for You\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.now);
        Result r = listReminders(dir, c.now);
        EXPECT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.err, "");
    }

    // A later start on a Turkish phone replaces it.
    ASSERT_EQ(runScene(dir, "reminder", 1, phone("2025-01-31T18:00:00", "tr_TR.UTF-8")).code, 0);
    // Comparing the whole output also proves that the English line is gone. The date crosses a
    // month end, from 31 January to 1 February.
    EXPECT_EQ(listReminders(dir, "2025-01-31T18:00:00").out, "2025-02-01 10:00 Plimo Seni Bekliyor\n");
}

TEST(RemindersCommand, AMalformedPlimoNowIsABadCommandLineBeforeAnythingRuns) {
    test::TempDir dir;
    // A date that does not exist, a space in place of the T with the seconds left out, and text
    // that is no time.
    for (const char* bad : {"2024-02-30T10:00:00", "2024-12-31 09:00", "now"}) {
        SCOPED_TRACE(bad);
        for (Result r : {runScene(dir, "reminder", 1, phone(bad)), listReminders(dir, bad)}) {
            EXPECT_EQ(r.code, 2) << r.err;
            EXPECT_TRUE(contains(r.err, std::string("PLIMO_NOW=\"") + bad + "\" is not a local time")) << r.err;
            EXPECT_EQ(r.out, "");
        }
    }
    // Checked after all the rounds, so neither the scene run nor the listing created the store for
    // any bad value.
    EXPECT_FALSE(std::filesystem::exists(dir.file("p.sqlite")));
}

TEST(RemindersCommand, HasItsHelpAndRefusesWhatItDoesNotTake) {
    test::TempDir dir;
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"reminders", "--help"}, {"reminders", "-h"}, {"help", "reminders"}}) {
        Result r = runPlimo(dir, args);
        EXPECT_EQ(r.code, 0) << r.err;
        EXPECT_TRUE(contains(r.out, "usage: plimo reminders [--prefs FILE]")) << r.out;
        EXPECT_TRUE(contains(r.out, "PLIMO_NOW")) << r.out;
    }
    // Its examples run.
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"reminders"}, {"reminders", "--prefs", dir.file("p.sqlite")}}) {
        // Without --prefs the store is the default that runPlimo sets through PLIMO_PREFS, inside
        // `dir`. No clock is passed, so only the exit code is checked.
        Result r = runPlimo(dir, args);
        EXPECT_EQ(r.code, 0) << r.err;
    }
    Result general = runPlimo(dir, {"--help"});
    EXPECT_TRUE(contains(general.out, "plimo reminders [--prefs FILE]")) << general.out;
    EXPECT_TRUE(contains(general.out, "PLIMO_REVIEW_FAIL=1")) << general.out;

    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    // A missing value and an empty one after the equals sign are told apart by their messages.
    const Case cases[] = {
        {{"reminders", "--scene", "menu"}, "unexpected argument \"--scene\" for plimo reminders"},
        {{"reminders", "--prefs"}, "--prefs needs a value"},
        {{"reminders", "--prefs="}, "--prefs needs a file name"},
    };
    for (const Case& c : cases) {
        Result r = runPlimo(dir, c.args);
        EXPECT_EQ(r.code, 2);
        EXPECT_TRUE(contains(r.err, c.message)) << r.err;
    }
    // A store in a folder that is not there is told as every command tells it.
    Result missing = runPlimo(dir, {"reminders", "--prefs", dir.file("no/such/p.sqlite")});
    // Code 1, unlike the 2 of a refused command line: the arguments are well formed, but the store
    // cannot be opened.
    EXPECT_EQ(missing.code, 1);
    EXPECT_TRUE(contains(missing.err, "does not exist")) << missing.err;
}

TEST(ReviewLog, TheRequestAndTheLaunchAreWrittenToTheDebugLog) {
    test::TempDir dir;
    Result ok = runScene(dir, "review", 62, phone("2024-06-15T09:00:00"), {"--log"});
    ASSERT_EQ(ok.code, 0) << ok.err;
    // At 60 frames a second, frame 1 is stamped 0.02, the request in frame 61 is 61/60 = 1.02, and
    // the launch in frame 62 is 62/60 = 1.03. Hence 62 is the smallest count that shows all three
    // lines.
    EXPECT_EQ(ok.err, "[0.02] Rewiew\n[1.02] review: ticket requested\n[1.03] review: flow launched\n");
    // One frame fewer: the flow is not launched yet.
    Result early = runScene(dir, "review", 61, phone("2024-06-15T09:00:00"), {"--log"});
    EXPECT_EQ(early.err, "[0.02] Rewiew\n[1.02] review: ticket requested\n");

    auto failing = phone("2024-06-15T09:00:00");
    // Overwrites the empty entry from phone(); an insert or emplace would keep it, and the
    // variable would be removed.
    failing["PLIMO_REVIEW_FAIL"] = "1";
    // 300 frames are five seconds, far past the launch at frame 62, so a late launch would show. A
    // refused ticket still leaves the exit code at 0.
    Result refused = runScene(dir, "review", 300, failing, {"--log"});
    ASSERT_EQ(refused.code, 0) << refused.err;
    EXPECT_TRUE(contains(refused.err, "review: ticket requested")) << refused.err;
    EXPECT_TRUE(contains(refused.err, "error -1 (PLIMO_REVIEW_FAIL=1)")) << refused.err;
    EXPECT_FALSE(contains(refused.err, "flow launched")) << refused.err;
    // Without --log nothing is said.
    EXPECT_EQ(runScene(dir, "review", 62, phone("2024-06-15T09:00:00")).err, "");
}

}  // namespace
}  // namespace plimo
