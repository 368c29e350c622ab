// The review request on the real engine: the fixture scene "review" carries RManager; the
// desktop phone's review service answers each operation one frame after it was asked for.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "services_support.h"

namespace plimo {
namespace {

using test::ScopedEnv;
using test::ServicesRun;

/// Runs `frames` frames and returns, for each log line, the frame (1-based) it was written in.
std::vector<std::pair<long, std::string>> logByFrame(ServicesRun& r, int frames) {
    std::vector<std::pair<long, std::string>> out;
    size_t seen = 0;
    for (long f = 1; f <= frames; ++f) {
        r.run();
        const std::vector<std::string> lines = r.log();
        for (; seen < lines.size(); ++seen) out.push_back({f, lines[seen]});
    }
    return out;
}

TEST(RManager, AsksForATicketOneSecondAfterItsStartAndLaunchesTheFlowAFrameLater) {
    struct Case {
        float dt;
        long askedIn;  // the first frame at least 1 s of game time after the start frame
    };
    const Case cases[] = {{1.0f / 60.0f, 61}, {1.0f / 30.0f, 31}};
    ScopedEnv noFailure(ScopedEnv::Vars{{"PLIMO_REVIEW_FAIL", std::nullopt}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dt);
        ServicesRun r(c.dt);
        r.start("review");
        const auto lines = logByFrame(r, static_cast<int>(c.askedIn) + 60);
        const std::vector<std::pair<long, std::string>> expected = {
            {1, "Rewiew"}, {c.askedIn, "review: ticket requested"}, {c.askedIn + 1, "review: flow launched"}};
        EXPECT_EQ(lines, expected);
    }
}

TEST(RManager, NeverLaunchesTheFlowAfterAFailedRequest) {
    ScopedEnv failing(ScopedEnv::Vars{{"PLIMO_REVIEW_FAIL", "1"}});
    ServicesRun r;
    r.start("review");
    const auto lines = logByFrame(r, 300);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], (std::pair<long, std::string>{1, "Rewiew"}));
    EXPECT_EQ(lines[1], (std::pair<long, std::string>{61, "review: ticket requested"}));
    // One request, no retry, no flow.
    EXPECT_EQ(
        std::count_if(lines.begin(), lines.end(), [](const auto& l) { return l.second.starts_with("review: ticket"); }),
        1);
    EXPECT_TRUE(
        std::none_of(lines.begin(), lines.end(), [](const auto& l) { return l.second == "review: flow launched"; }));
}

TEST(RManager, LeavingTheSceneDuringTheWaitEndsTheRequest) {
    ScopedEnv noFailure(ScopedEnv::Vars{{"PLIMO_REVIEW_FAIL", std::nullopt}});
    ServicesRun r;
    r.start("review");
    r.run(59);
    r.h.runtime.loadScene("reminder");  // at the end of frame 60, the last before the request
    r.run(120);
    EXPECT_EQ(r.h.scene().name(), "reminder");
    for (const std::string& l : r.log()) EXPECT_FALSE(l.starts_with("review:")) << l;
}

}  // namespace
}  // namespace plimo
