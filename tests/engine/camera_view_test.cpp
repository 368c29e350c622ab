// What an orthographic camera shows at different window shapes: its height in wide windows,
// the width of its narrowest aspect in narrower ones.
#include <gtest/gtest.h>

#include "support/harness.h"

namespace plimo {
namespace {

// A window size in pixels and the world area it must show.
struct ViewCase {
    const char* shape;
    Vec2 screen;
    float width, height;  // visible world units
};

class CameraView : public ::testing::TestWithParam<ViewCase> {};

// Both corners of the window are turned into world points, and their distance is the visible area.
// In the portrait case 16 units of width need 16 * 760 / 600, about 20.27 units of height, so the
// view runs from y -4 to about 16.27.
TEST_P(CameraView, ShowsItsHeightOrTheWidthOfItsNarrowestAspect) {
    const ViewCase& c = GetParam();
    test::Harness h;
    Camera* cam = nullptr;
    // The builder runs within startScene(), so cam is set when the call returns, and the scene
    // keeps the component alive for the rest of the test.
    h.runtime.startScene("view", [&](SceneRuntime& s) {
        Object& o = s.newObject("Cam", nullptr);
        o.setLocalPosition({10, 2, -10});
        cam = &test::addComponent<Camera>(s, o);
        cam->size = 6;  // 12 units high; 4:3 keeps 16 wide
    });
    const Vec3 lo = cam->screenToWorld({0, 0}, c.screen);
    const Vec3 hi = cam->screenToWorld(c.screen, c.screen);
    EXPECT_NEAR(hi.x - lo.x, c.width, 1e-3);
    EXPECT_NEAR(hi.y - lo.y, c.height, 1e-3);
    EXPECT_NEAR((lo.x + hi.x) / 2, 10.0f, 1e-3) << "centred on the camera";
    EXPECT_NEAR(lo.y, 2.0f - 6.0f, 1e-3) << "extra height goes above: the bottom edge stays";
    // There and back through the screen must give the same world point, so the two conversions
    // have to use the same scale and the same bottom edge.
    const Vec2 back = cam->worldToScreen({13, 4, 0}, c.screen);
    const Vec3 again = cam->screenToWorld(back, c.screen);
    EXPECT_NEAR(again.x, 13.0f, 1e-3);
    EXPECT_NEAR(again.y, 4.0f, 1e-3);
}

TEST(CameraView, ExtraHeightCanGrowOnBothSides) {
    test::Harness h;
    Camera* cam = nullptr;
    h.runtime.startScene("view", [&](SceneRuntime& s) {
        Object& o = s.newObject("Cam", nullptr);
        o.setLocalPosition({0, 2, -10});
        cam = &test::addComponent<Camera>(s, o);
        cam->size = 6;
        cam->extraHeight = "both";
    });
    const Vec2 screen{600, 760};
    // Bottom plus top is twice the centre, so 4 means centred on y 2. With the bottom edge fixed
    // at -4 the sum would be about 12.27.
    EXPECT_NEAR(cam->screenToWorld({0, 0}, screen).y + cam->screenToWorld(screen, screen).y, 4.0f, 1e-3)
        << "centred on the camera's y";
}

// Windows wider than 4:3 keep the height of 12, narrower ones keep the width of 16. At 1024 x 768
// both rules give 16 by 12, which pins the point where they meet.
INSTANTIATE_TEST_SUITE_P(Shapes, CameraView,
                         ::testing::Values(ViewCase{"wide", {1280, 720}, 12 * 16 / 9.0f, 12},
                                           ViewCase{"phone", {2400, 1080}, 12 * 2400 / 1080.0f, 12},
                                           ViewCase{"fourByThree", {1024, 768}, 16, 12},
                                           ViewCase{"portrait", {600, 760}, 16, 16 * 760 / 600.0f},
                                           ViewCase{"square", {800, 800}, 16, 16}),
                         [](const auto& i) { return std::string(i.param.shape); });

}  // namespace
}  // namespace plimo
