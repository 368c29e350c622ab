// What the game's behaviours need of the objects they find (their own, by name, by tag, under
// a field) is told before play: by the checker, as `plimo check` runs it, and by the loader,
// which refuses the scene. Each fixture level is a small copy of a shipped one, broken in
// exactly one way.
#include <gtest/gtest.h>

#include <filesystem>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "behaviours.h"
#include "engine/scene_file.h"
#include "engine/scene_file/probes.h"
#include "platform/errors.h"
#include "support/harness.h"

namespace plimo {
namespace {

using test::fixture;

std::string normal(const std::string& p) { return std::filesystem::path(p).lexically_normal().string(); }

void registerGameTypes() {
    static std::once_flag once;
    std::call_once(once, [] {
        test::registerSceneFileProbes();
        try {
            registerBehaviours(registry());
        } catch (const std::logic_error&) {
            // Another test registered them first.
        }
    });
}

struct Told {
    const char* file;  // under fixtures/needs
    const char* object;
    const char* field;
    const char* message;
};

struct NeedCase {
    const char* scene;  // the manifest's name for scenes/<scene>.json
    std::vector<Told> told;
};

void PrintTo(const NeedCase& c, std::ostream* os) { *os << c.scene; }

const NeedCase kNeeds[] = {
    {"ball_animator",
     {{"scenes/ball_animator.json", "Player", "animator.parameters",
       "no parameter \"prehorror\": player on \"Player\" sets it on the animator of its own object"}}},
    {"star_collider",
     {{"scenes/star_collider.json", "Star", "components",
       "no circleCollider component: player on \"Player\" uses the circleCollider of every object tagged \"star\""}}},
    // The level controls use the ball's body, and the controller five components of its own object
    // (told in scene order: the controls come first).
    {"bare_ball",
     {{"parts/level_ui.json", "Game Controls", "MoveGame",
       "MoveGame looks up the object \"Player\", which has no body component"},
      {"scenes/bare_ball.json", "Player", "components",
       "no body component: player on \"Player\" uses the body of its own object"},
      {"scenes/bare_ball.json", "Player", "components",
       "no circleCollider component: player on \"Player\" uses the circleCollider of its own object"},
      {"scenes/bare_ball.json", "Player", "components",
       "no sprite component: player on \"Player\" uses the sprite of its own object"},
      {"scenes/bare_ball.json", "Player", "components",
       "no sound component: player on \"Player\" uses the sound of its own object"},
      {"scenes/bare_ball.json", "Player", "components",
       "no animator component: player on \"Player\" uses the animator of its own object"}}},
    {"unlabelled_continue",
     {{"parts/level_ui_unlabelled_continue.json", "Canvas/DeathPanel/ContinueButton/Text", "components",
       "no text component: player on \"Player\" uses the text of the child \"Text\" under its field "
       "\"ContinueButton\""}}},
    {"demo_ball",
     {{"scenes/demo_ball.json", "Player", "components",
       "no body component: DemoBall on \"Player\" uses the body of its own object"}}},
};

std::string needsFile(const std::string& rel) { return normal(fixture("needs/" + rel)); }

const Diagnostics& checkedOnce() {
    static const Diagnostics d = [] {
        registerGameTypes();
        return checkManifest(fixture("needs/manifest.json"));
    }();
    return d;
}

// A fault in the scene's own file, or in a shared file that the checker says this scene uses.
std::vector<const Diagnostic*> toldFor(const Diagnostics& d, const std::string& scene) {
    std::vector<const Diagnostic*> out;
    for (const Diagnostic& e : d.items)
        if (normal(e.file) == needsFile("scenes/" + scene + ".json") || e.usedBy == "scene \"" + scene + "\"")
            out.push_back(&e);
    return out;
}

class BrokenLevel : public ::testing::TestWithParam<NeedCase> {};

TEST_P(BrokenLevel, TellsWhatIsMissingWhereAndWhoNeedsIt) {
    const NeedCase& c = GetParam();
    const Diagnostics& d = checkedOnce();
    SCOPED_TRACE(d.format());
    const std::vector<const Diagnostic*> told = toldFor(d, c.scene);
    ASSERT_EQ(told.size(), c.told.size());
    for (size_t i = 0; i < told.size(); ++i) {
        const Told& want = c.told[i];
        SCOPED_TRACE(want.message);
        EXPECT_EQ(normal(told[i]->file), needsFile(want.file));
        EXPECT_EQ(told[i]->object, want.object);
        EXPECT_EQ(told[i]->field, want.field);
        EXPECT_EQ(told[i]->message, want.message);
    }
}

TEST_P(BrokenLevel, TheGameRefusesTheSceneBeforeItsFirstFrame) {
    const NeedCase& c = GetParam();
    registerGameTypes();
    Diagnostics md;
    Manifest m = loadManifest(fixture("needs/manifest.json"), md);
    ASSERT_TRUE(md.empty()) << md.format();
    test::Harness h;
    h.runtime.setManifest(m);
    h.runtime.setSceneBuilder(fileSceneBuilder());
    std::string stopped;
    try {
        h.runtime.startScene(m.indexOf(c.scene));
    } catch (const ContentError& e) {
        stopped = e.what();
    }
    EXPECT_NE(stopped.find(c.told.front().message), std::string::npos) << stopped;
}

INSTANTIATE_TEST_SUITE_P(Needs, BrokenLevel, ::testing::ValuesIn(kNeeds),
                         [](const ::testing::TestParamInfo<NeedCase>& testInfo) {
                             return std::string(testInfo.param.scene);
                         });

// The control: the same kit with nothing broken checks clean, and plays.
TEST(UnbrokenLevel, ChecksCleanAndPlays) {
    EXPECT_TRUE(toldFor(checkedOnce(), "good").empty()) << checkedOnce().format();
    size_t told = 0;
    for (const NeedCase& c : kNeeds) told += c.told.size();
    EXPECT_EQ(checkedOnce().items.size(), told) << checkedOnce().format();

    registerGameTypes();
    Diagnostics md;
    Manifest m = loadManifest(fixture("needs/manifest.json"), md);
    test::Harness h;
    h.runtime.setManifest(m);
    h.runtime.setSceneBuilder(fileSceneBuilder());
    h.runtime.startScene(m.indexOf("good"));
    for (int i = 0; i < 60 && !h.runtime.stopped(); ++i) h.frame();
    EXPECT_FALSE(h.runtime.stopped()) << h.runtime.stopMessage();
}

}  // namespace
}  // namespace plimo
