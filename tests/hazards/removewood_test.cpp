// The sinking wood on the props level: the plank sinks a fixed step per frame while the ball is
// inside the trigger, unless the ball is both killed and dead for good; it never rises.
#include <gtest/gtest.h>

#include "hazards/RemoveWood.h"
#include "props_support.h"

namespace plimo {
namespace {

using test::PropsLevel;

constexpr float kStep = 0.01f;  // the fixture's MoveSpeed

struct Wood {
    PropsLevel& lv;
    RemoveWood& rw() { return lv.of<RemoveWood>("WoodArea"); }
    float y() { return lv.obj("Plank").position().y; }
    bool wda() { return lv.of<Animator>("WoodArea").getBool("wda"); }
    void stepOn() {
        lv.ballTo({50, 2.15f, 0});
        lv.runUntil([&] { return rw().isgroundyay; }, 5);
    }
};

TEST(RemoveWood, SinksOneStepPerFrameOnlyWhileTheBallIsOnItAndNeverRises) {
    PropsLevel lv;
    Wood w{lv};
    lv.run(30);
    EXPECT_FLOAT_EQ(w.y(), 1.5f);
    EXPECT_FALSE(w.wda());
    w.stepOn();  // the frame of the touch sinks it once
    EXPECT_NEAR(w.y(), 1.5f - kStep, 1e-5);
    EXPECT_TRUE(w.wda());
    lv.run(30);
    EXPECT_NEAR(w.y(), 1.5f - 31 * kStep, 1e-4);
    lv.ballTo({0, 0.5f, 0});
    lv.runUntil([&] { return !w.rw().isgroundyay; }, 5);
    const float left = w.y();
    EXPECT_FALSE(w.wda());
    lv.run(120);
    EXPECT_FLOAT_EQ(w.y(), left);
}

struct StateCase {
    const char* name;
    bool pause, isdeath, deathhh;
    bool sinks;
};

TEST(RemoveWood, OnlyABallBothKilledAndDeadForGoodStopsIt) {
    // The flags are set by hand: a real death switches the ball's colliders off, which ends the
    // touch anyway, while a drowned ball (dead for good only) may still lie on the plank.
    const StateCase cases[] = {
        {"paused", true, false, false, true},
        {"dead for good only", false, false, true, true},
        {"killed only", false, true, false, true},
        {"both", false, true, true, false},
    };
    for (const StateCase& c : cases) {
        SCOPED_TRACE(c.name);
        PropsLevel lv;
        Wood w{lv};
        w.stepOn();
        lv.pause(c.pause);
        lv.pl().isdeath = c.isdeath;
        lv.pl().deathhh = c.deathhh;
        lv.run();
        const float before = w.y();
        lv.run(20);
        ASSERT_TRUE(w.rw().isgroundyay);
        EXPECT_NEAR(before - w.y(), c.sinks ? 20 * kStep : 0.0f, 1e-4);
        EXPECT_TRUE(w.wda());
    }
}

}  // namespace
}  // namespace plimo
