// What a level designer can get wrong on a boss is told at the scene's start, naming the object
// and the field, rather than when the fight reaches it.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "behaviours.h"
#include "engine/scene_file.h"
#include "support/harness.h"

namespace plimo {
namespace {

// Each case takes a boss fixture's text, swaps one piece of it in memory, starts a scene from the
// result and looks for the expected fragments in the error that comes back. The fixture file
// itself is never written, so cases can't affect each other through it. The table at the end
// supplies the cases, and adding a mistake means adding a row there.
struct ContentCase {
    const char* name;
    const char* fixture;
    const char* from;  ///< a piece of the fixture's text
    // Empty cuts the piece out. Such a piece has to take one neighbouring comma with it, or the
    // JSON would break for a different reason than the one under test.
    const char* to;    ///< what the broken scene has instead
    // Fragments may appear in any order. The escaped quotes keep "Boss" from matching inside a
    // longer name such as "LaserBoss/Emitter".
    std::vector<const char*> says;
};
class BossContent : public ::testing::TestWithParam<ContentCase> {};

TEST_P(BossContent, AMistakeStopsTheSceneAtItsStartSayingWhere) {
    const ContentCase& c = GetParam();
    const std::string path = std::string(PLIMO_TEST_DIR) + "/hazards/fixtures/" + c.fixture + ".json";
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    std::string scene = text.str();
    const size_t at = scene.find(c.from);
    // Matching is exact, spaces included, so reformatting a fixture can fail here. An unreadable
    // file ends here too, since its text is empty.
    ASSERT_NE(at, std::string::npos) << c.from;
    scene.replace(at, std::string(c.from).size(), c.to);

    registerBehaviours(registry());
    test::Harness h;
    std::string said;
    try {
        h.runtime.startScene("broken", [&](SceneRuntime& s) {
            Diagnostics d;
            loadSceneText(s, scene, path, d);
            // Loading collects its mistakes in d instead of throwing them; rethrown as
            // ContentError, they reach the same catch as one thrown elsewhere in startScene.
            if (!d.empty()) throw ContentError(d.format());
        });
    } catch (const ContentError& e) {
        said = e.what();
    }
    ASSERT_FALSE(said.empty()) << "the scene was built";
    // EXPECT rather than ASSERT, so one run reports every missing fragment.
    for (const char* piece : c.says) EXPECT_NE(said.find(piece), std::string::npos) << said;
}
INSTANTIATE_TEST_SUITE_P(Table, BossContent,
                         ::testing::Values(ContentCase{"BulletWithoutBody",
                                                       "bullet_boss",
                                                       R"({ "type": "body", "mass": 2, "gravityScale": 0 },)",
                                                       "",
                                                       {"\"Boss\"", "field \"Mermi\"", "no body"}},
                                           ContentCase{"NoLeftMuzzle",
                                                       "bullet_boss",
                                                       R"("LeftTransform": "Boss/LeftMuzzle",)",
                                                       "",
                                                       {"\"Boss\"", "LeftTransform"}},
                                           ContentCase{"LaserBossWithoutAnimator",
                                                       "laser_boss",
                                                       R"(, { "type": "animator", "parameters": ["lazer"] })",
                                                       "",
                                                       {"\"LaserBoss/Emitter\"", "animator"}},
                                           ContentCase{"GuardWithoutBox",
                                                       "laser_boss",
                                                       R"("Box1": "LaserBoss/Guard1")",
                                                       R"("Box1": "LaserBoss/Target")",
                                                       {"Box1", "boxCollider"}}),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace plimo
