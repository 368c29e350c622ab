// The fish on a real scene: it fades by a fixed amount per frame in water, shows itself per
// frame out of it, and its alpha stays within 0..1 however long it stays in or out.
#include <gtest/gtest.h>

#include "hazards/fish.h"
#include "hazards/hazard_support.h"

namespace plimo {
namespace {

using test::HazardRun;

constexpr float kFade = 0.025f;  // alpha lost per frame in water
constexpr float kShow = 0.3f;    // alpha gained per frame out of it

struct FishRun : HazardRun {
    using HazardRun::HazardRun;
    Object& fishObject() { return obj("Fish"); }
    fish& f() { return the<fish>("Fish"); }
    float alpha() { return the<Sprite>("Fish").color.a; }
    void intoWater() { fishObject().setPosition({0, 0, 0}); }
    void outOfWater() { fishObject().setPosition({0, 20, 0}); }
    void expectColourKept() {
        const Color c = the<Sprite>("Fish").color;
        EXPECT_FLOAT_EQ(c.r, 1.0f);
        EXPECT_FLOAT_EQ(c.g, 0.5f);
        EXPECT_FLOAT_EQ(c.b, 0.2f);
    }
};

struct Rate {
    const char* name;
    float dt;
};
const Rate kRates[] = {{"60 Hz", 1.0f / 60.0f}, {"30 Hz", 1.0f / 30.0f}, {"144 Hz", 1.0f / 144.0f}};

TEST(Fish, FadesAFixedAmountPerFrameInWaterAndShowsItselfOutOfIt) {
    for (const Rate& rate : kRates) {
        SCOPED_TRACE(rate.name);
        FishRun r("fish.json", rate.dt);
        r.run(5);
        EXPECT_FLOAT_EQ(r.alpha(), 1.0f) << "out of the water, shown in full";

        // The water's touch is found in the next physics step, before that frame's fade.
        r.intoWater();
        r.untilStep([&] {
            EXPECT_FALSE(r.f().isinwater);
            EXPECT_FLOAT_EQ(r.alpha(), 1.0f);
        });
        EXPECT_TRUE(r.f().isinwater);
        EXPECT_NEAR(r.alpha(), 1.0f - kFade, 1e-5f);
        for (int frame = 2; frame <= 40; ++frame) {
            r.run();
            ASSERT_NEAR(r.alpha(), 1.0f - kFade * static_cast<float>(frame), 1e-4f) << "frame " << frame;
        }
        r.run(3);
        EXPECT_NEAR(r.alpha(), 0.0f, 1e-4f) << "gone, and no lower";
        r.expectColourKept();

        r.outOfWater();
        const float gone = r.alpha();
        r.untilStep([&] { EXPECT_FLOAT_EQ(r.alpha(), gone); });
        EXPECT_FALSE(r.f().isinwater);
        EXPECT_NEAR(r.alpha(), kShow, 1e-4f);
        r.run();
        EXPECT_NEAR(r.alpha(), 2 * kShow, 1e-4f);
        r.run();
        EXPECT_NEAR(r.alpha(), 3 * kShow, 1e-4f);
        r.run();
        EXPECT_FLOAT_EQ(r.alpha(), 1.0f) << "full, and no higher";
        r.expectColourKept();
    }
}

// Kept within 0..1, a long stay does not delay the change that follows: unbounded, a minute out
// of the water would leave 1080 of alpha to lose at 0.025 a frame, twelve minutes of swimming.
TEST(Fish, ALongStayInOrOutOfTheWaterDoesNotDelayTheNextChange) {
    FishRun r("fish.json");
    r.run(3600);
    EXPECT_FLOAT_EQ(r.alpha(), 1.0f);
    r.intoWater();
    r.untilStep();
    EXPECT_NEAR(r.alpha(), 1.0f - kFade, 1e-5f) << "fades at once";
    r.run(3600);
    EXPECT_FLOAT_EQ(r.alpha(), 0.0f);
    r.outOfWater();
    r.untilStep();
    EXPECT_NEAR(r.alpha(), kShow, 1e-5f) << "shows at once";
}

}  // namespace
}  // namespace plimo
