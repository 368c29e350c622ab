// Keys at the display rates players have: a frame may hold no physics step (one in six at
// 60 Hz, most of them at 144 Hz), and no press or release may be lost in such a frame.
#include <cmath>

#include "ball/player_support.h"

namespace plimo {
namespace {

using test::Level;

constexpr float kDrive = 300.0f * Physics::kStep;  // the orange's speed factor times the step

struct Rate {
    int hz;
};
void PrintTo(const Rate& r, std::ostream* os) { *os << r.hz << " Hz"; }

class KeysAtDisplayRate : public ::testing::TestWithParam<Rate> {
protected:
    float dt() const { return 1.0f / static_cast<float>(GetParam().hz); }
    // Enough phases to cover the whole pattern of frames with and without a step (0.1 s is a
    // whole number of frames and of steps at 60, 75 and 120 Hz; at 144 Hz most frames are stepless).
    int phases() const { return static_cast<int>(std::ceil(0.1f / dt())) + 1; }

    /// A ball in the air, where nothing but the keys sets its horizontal velocity, `phase`
    /// frames into the rate's pattern of frames with and without a step.
    static void airborne(Level& lv, float dt, int phase) {
        lv.run(30);
        lv.lift();
        lv.runAt(dt, phase);
    }
    static long steps(Level& lv) { return lv.h.runtime.scene()->stepCount(); }
    static void stillHorizontally(Level& lv) { lv.body().setVelocity({0, lv.body().velocity().y}); }
    /// Frames with `held` and no edges until `n` physics steps have run.
    void stepsAt(Level& lv, int n, const Input& held) {
        const long until = steps(lv) + n;
        for (int guard = 0; guard < 20 * n && steps(lv) < until; ++guard) lv.runAt(dt(), 1, held);
    }
};

TEST_P(KeysAtDisplayRate, APressInAnyFrameDrivesTheBall) {
    int stepless = 0;
    for (int phase = 0; phase < phases(); ++phase) {
        SCOPED_TRACE("press in frame " + std::to_string(phase) + " of the pattern");
        Level lv;
        airborne(lv, dt(), phase);
        const long before = steps(lv);
        lv.runAt(dt(), 1, Level::keys({Key::D}));
        if (steps(lv) == before) ++stepless;
        EXPECT_TRUE(lv.pl().right);
        stepsAt(lv, 1, Level::keys({}, {}, {Key::D}));
        EXPECT_NEAR(lv.body().velocity().x, kDrive, 1e-3);
        stillHorizontally(lv);
        stepsAt(lv, 2, Level::keys({}, {}, {Key::D}));
        EXPECT_NEAR(lv.body().velocity().x, kDrive, 1e-3) << "held, it keeps driving";
    }
    EXPECT_GT(stepless, 0) << "the pattern must put a press on a frame without a step";
}

TEST_P(KeysAtDisplayRate, AReleaseInAnyFrameStopsTheDrive) {
    int stepless = 0;
    for (int phase = 0; phase < phases(); ++phase) {
        SCOPED_TRACE("release in frame " + std::to_string(phase) + " of the pattern");
        Level lv;
        lv.run(30);
        lv.lift();
        lv.runAt(dt(), 1, Level::keys({Key::D}));
        stepsAt(lv, 1, Level::keys({}, {}, {Key::D}));
        lv.runAt(dt(), phase, Level::keys({}, {}, {Key::D}));
        ASSERT_TRUE(lv.pl().right) << "held before the release";
        const long before = steps(lv);
        lv.runAt(dt(), 1, Level::keys({}, {Key::D}));
        if (steps(lv) == before) ++stepless;
        EXPECT_FALSE(lv.pl().right);
        stillHorizontally(lv);
        stepsAt(lv, 3, Input());
        EXPECT_NEAR(lv.body().velocity().x, 0.0f, 1e-3) << "released, nothing drives the ball";
    }
    EXPECT_GT(stepless, 0) << "the pattern must put a release on a frame without a step";
}

TEST_P(KeysAtDisplayRate, APressAndReleaseInOneSteplessFrameStillDriveOneStep) {
    Level lv;
    lv.run(30);
    lv.lift();
    // Find a frame that holds no step at this rate.
    for (int guard = 0; guard < 10; ++guard) {
        const double after = lv.h.runtime.scene()->time() + static_cast<double>(dt());
        if (static_cast<long>(after / static_cast<double>(Physics::kStep) + 1e-9) <= steps(lv)) break;
        lv.runAt(dt(), 1);
    }
    const long before = steps(lv);
    lv.runAt(dt(), 1, Level::keys({Key::D}, {Key::D}));
    ASSERT_EQ(steps(lv), before) << "the tap must fall in a frame without a step";
    EXPECT_TRUE(lv.pl().isfollow);
    EXPECT_FALSE(lv.pl().right);
    stepsAt(lv, 1, Input());
    EXPECT_NEAR(lv.body().velocity().x, kDrive, 1e-3) << "the press was not lost";
    stillHorizontally(lv);
    stepsAt(lv, 2, Input());
    EXPECT_NEAR(lv.body().velocity().x, 0.0f, 1e-3) << "nor was the release";
}

INSTANTIATE_TEST_SUITE_P(Rates, KeysAtDisplayRate, ::testing::Values(Rate{60}, Rate{75}, Rate{120}, Rate{144}),
                         [](const auto& i) { return std::to_string(i.param.hz) + "Hz"; });

}  // namespace
}  // namespace plimo
