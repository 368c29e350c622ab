// The trap zones on a real scene: which bodies the ball releases on entering and on leaving,
// with which gravity factor, and that nothing but the ball springs them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hazards/hazard_support.h"

namespace plimo {
namespace {

using test::HazardRun;

constexpr float kGravity = 9.81f;
constexpr float kStep = 0.02f;

float factor(HazardRun& r, const std::string& name) { return r.the<Body>(name).gravityScale(); }

void expectFactors(HazardRun& r, const std::vector<std::string>& names, float want, const char* when) {
    for (const std::string& n : names) EXPECT_FLOAT_EQ(factor(r, n), want) << n << ", " << when;
}

TEST(Gulle, TheBallReleasesTheFirstPartOnEnteringAndTheSecondOnLeaving) {
    HazardRun r("traps.json");
    r.run();
    Object& ball = r.obj("Player");
    ball.setPosition(r.obj("Gulle").position());
    r.untilStep([&] { expectFactors(r, {"Rock1", "Rock2", "Rock3"}, 0.0f, "before the touch"); });
    expectFactors(r, {"Rock1", "Rock2"}, 1.0f, "on entering");
    expectFactors(r, {"Rock3"}, 0.0f, "on entering");
    // Released, a rock falls from the next step on.
    r.untilStep();
    EXPECT_NEAR(r.the<Body>("Rock1").velocity().y, -kGravity * kStep, 1e-4f);
    EXPECT_FLOAT_EQ(r.the<Body>("Rock3").velocity().y, 0.0f);

    ball.setPosition({200, 50, 0});
    r.untilStep([&] { expectFactors(r, {"Rock3"}, 0.0f, "before leaving"); });
    expectFactors(r, {"Rock1", "Rock2", "Rock3"}, 1.0f, "on leaving");
}

TEST(EnemyController, TheBallReleasesTheArrowsWithFiveTimesGravity) {
    HazardRun r("traps.json");
    r.run();
    r.obj("Player").setPosition(r.obj("ArrowTrap").position());
    r.untilStep([&] { expectFactors(r, {"Arrow1", "Arrow2"}, 0.0f, "before the touch"); });
    expectFactors(r, {"Arrow1", "Arrow2"}, 5.0f, "on entering");
    r.untilStep();
    EXPECT_NEAR(r.the<Body>("Arrow2").velocity().y, -5.0f * kGravity * kStep, 1e-4f);
}

// Anything but the ball passes the traps by: another body, and the ball's feet, a collider of an
// object of its own, touching without the ball.
TEST(Traps, OnlyTheBallSpringsThem) {
    struct Visitor {
        const char* name;
        float feetDrop;   // the feet's offset below the ball
        float aboveZone;  // how far above a zone's centre the ball goes
        const char* mover;
    };
    const Visitor visitors[] = {{"a boulder", 0.0f, 0.0f, "Boulder"}, {"the ball's feet alone", 3.0f, 3.0f, "Player"}};
    for (const Visitor& v : visitors) {
        SCOPED_TRACE(v.name);
        HazardRun r("traps.json");
        r.obj("Player/Feet").setLocalPosition({0, -v.feetDrop, 0});
        r.run();
        for (const char* zone : {"Gulle", "ArrowTrap"}) {
            const Vec3 at = r.obj(zone).position();
            r.obj(v.mover).setPosition({at.x, at.y + v.aboveZone, 0});
            r.untilStep();
            r.obj(v.mover).setPosition({240, 50, 0});
            r.untilStep();
        }
        expectFactors(r, {"Rock1", "Rock2", "Rock3", "Arrow1", "Arrow2"}, 0.0f, "after the visits");
    }
}

}  // namespace
}  // namespace plimo
