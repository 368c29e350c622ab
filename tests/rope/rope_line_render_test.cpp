// A drawn rope's line on the real renderer: through all its points, with or without the halo
// a beam has.
#include <gtest/gtest.h>

#include <string>

#include "frontend/picture.h"

namespace plimo {
namespace {

using test::Picture;
using test::Rgba;
using test::SceneFixture;

const Rgba kSky{0x20, 0x40, 0x60};

std::string lineScene(bool glow) {
    // An L of three points: (-3, 2) down to (-3, -2), then right to (3, -2); 72 pixels a unit.
    return std::string(R"({ "objects": [
        { "name": "Cam", "position": [0, 0, -10], "components": [ { "type": "camera", "size": 5, "background": "#204060" } ] },
        { "name": "Rope", "components": [ { "type": "line", "points": [[-3, 2, 0], [-3, -2, 0], [3, -2, 0]],
          "width": 0.2, "color": "#ffcc00", "glow": )") +
           (glow ? "true" : "false") + " } ] } ] }";
}

TEST(RopeLine, ALineGoesThroughEveryPointAndItsHaloIsOptional) {
    for (bool glow : {false, true}) {
        SCOPED_TRACE(glow ? "with the halo" : "without");
        SceneFixture f(lineScene(glow));
        Picture p = f.draw();
        EXPECT_GT(p.at(640 - 216, 360).r, 200) << "on the first leg";
        EXPECT_GT(p.at(640, 360 + 144).r, 200) << "on the second leg, past the middle point";
        EXPECT_GT(p.at(640 + 200, 360 + 144).r, 200);
        EXPECT_TRUE(p.at(640 + 240, 360 - 100).near(kSky)) << "nothing off the line";
        // 0.2 wide is 14 pixels: 12 pixels from the middle of a leg lies only under the halo.
        EXPECT_EQ(!p.at(640, 360 + 144 + 12).near(kSky, 8), glow);
    }
}

}  // namespace
}  // namespace plimo
