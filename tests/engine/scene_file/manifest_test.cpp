// Manifests and the content checker.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "behaviours.h"
#include "engine/scene_file.h"
#include "engine/scene_file/probes.h"

namespace plimo {
namespace {

using test::fixture;

// Tidies a path as text only, without touching the disk or following links: "a/../b.json" becomes
// "b.json". Paths reached in different ways can then be compared.
std::string normal(const std::string& p) { return std::filesystem::path(p).lexically_normal().string(); }

// The order of the list sets the index, and "first" is independent of it: here the game starts
// with "two", at index 1.
TEST(ManifestLoad, BuildIndexIsThePositionAndFilesResolveBesideTheManifest) {
    Diagnostics d;
    Manifest m = loadManifest(fixture("manifests/good.json"), d);
    ASSERT_TRUE(d.empty()) << d.format();
    ASSERT_EQ(m.scenes.size(), 2u);
    EXPECT_EQ(m.indexOf("one"), 0);
    EXPECT_EQ(m.indexOf("two"), 1);
    EXPECT_EQ(m.first, "two");
    // The manifest names its files relative to itself, so the path must come out under the
    // manifest's folder and not under the working directory.
    EXPECT_EQ(normal(m.filePath(1)), normal(fixture("manifests/scenes/empty.json")));
}

// The main menu is loaded as "menu" and as "Menu": an alias names the same scene, exactly,
// while other spellings stay unknown.
TEST(ManifestLoad, AnAliasLeadsToItsSceneAndOnlyAnExactOne) {
    Diagnostics d;
    Manifest m = loadManifest(fixture("manifests/aliases.json"), d);
    ASSERT_TRUE(d.empty()) << d.format();
    ASSERT_EQ(m.scenes.size(), 2u);
    // Both spellings give the same index, so the alias adds no scene of its own; the list still
    // holds two.
    EXPECT_EQ(m.indexOf("menu"), 0);
    EXPECT_EQ(m.indexOf("Menu"), 0);
    EXPECT_EQ(m.indexOf("level"), 1);
    // -1 stands for an unknown name. Case counts: neither "MENU" nor "Level" is listed, however
    // close they come.
    EXPECT_EQ(m.indexOf("MENU"), -1);
    EXPECT_EQ(m.indexOf("Level"), -1);
    EXPECT_EQ(m.first, "Menu");  // the first scene may be named by its alias too
}

// One faulty manifest and the diagnostic it must give. `field` must match exactly, `message` only
// in part. The file name also becomes the test's name, so each file can have one row.
struct ManifestCase {
    const char* manifest;  // under fixtures/manifests
    const char* field;
    const char* message;
    // 0 means that the position is not compared; a row sets it where the fault has a known place
    // in the text.
    int line = 0;
    int column = 0;
};

void PrintTo(const ManifestCase& c, std::ostream* os) { *os << c.manifest; }

// The message for missing_file.json starts in the middle of a path, because what comes before it
// depends on where the fixtures lie.
const ManifestCase kManifests[] = {
    {"nowhere.json", "", "cannot read the manifest: no such file"},
    {"malformed.json", "", "malformed JSON: syntax error while parsing value", 4, 3},
    {"no_scenes.json", "scenes", "the manifest has no \"scenes\" list"},
    {"scenes_not_list.json", "scenes", "expected a list of {\"name\", \"file\"}, found an object"},
    {"empty_list.json", "scenes", "the manifest lists no scenes"},
    {"entry_no_file.json", "scenes[1]", "the scene entry has no \"file\""},
    {"entry_no_name.json", "scenes[0]", "the scene entry has no \"name\""},
    {"entry_unknown_key.json", "scenes[0].flie", "unknown scene entry key \"flie\" (did you mean \"file\"?)"},
    {"entry_not_object.json", "scenes[0]", "expected {\"name\": ..., \"file\": ...}, found a text"},
    {"duplicate_names.json", "scenes[1].name", "the scene name \"a\" is used twice (first by scenes[0])"},
    {"missing_file.json", "scenes[0].file", "scenes/nowhere.json\" of scene \"a\" does not exist"},
    {"unknown_first.json", "first", "\"menuu\" is not the name of a scene in the manifest (did you mean \"menu\"?)"},
    {"unknown_key.json", "frist", "unknown manifest key \"frist\" (did you mean \"first\"?)"},
    {"alias_clash.json", "scenes[1].aliases[0]", "the alias \"menu\" is used twice (first by scenes[0])"},
    {"alias_not_list.json", "scenes[0].aliases", "expected a list of scene names, found a text"},
    {"alias_empty.json", "scenes[0].aliases[1]", "expected a non-empty text, found an empty text"},
};

class ManifestErrors : public ::testing::TestWithParam<ManifestCase> {};

// Looks for the expected message among all those told, so a manifest may cause further ones
// without failing its case.
TEST_P(ManifestErrors, NameTheManifestAndTheEntry) {
    const ManifestCase& c = GetParam();
    std::string path = fixture(std::string("manifests/") + c.manifest);
    Diagnostics d;
    // The manifest itself is of no interest here; what is kept of a bad one is tested in
    // `KeepsTheGoodEntriesOfABadManifest`.
    loadManifest(path, d);
    SCOPED_TRACE(d.format());
    // Points into `d.items`, so `d` must not change while `hit` is in use. If several messages
    // match, the last one counts.
    const Diagnostic* hit = nullptr;
    for (const Diagnostic& e : d.items)
        if (e.message.find(c.message) != std::string::npos) hit = &e;
    ASSERT_NE(hit, nullptr) << "no message with: " << c.message;
    // Compared without `normal`: the diagnostic must repeat the path just as it was passed in.
    EXPECT_EQ(hit->file, path);
    EXPECT_EQ(hit->field, c.field);
    if (c.line) {
        EXPECT_EQ(hit->line, c.line);
        EXPECT_EQ(hit->column, c.column);
    }
}

INSTANTIATE_TEST_SUITE_P(Manifest, ManifestErrors, ::testing::ValuesIn(kManifests),
                         [](const ::testing::TestParamInfo<ManifestCase>& testInfo) {
                             std::string n = testInfo.param.manifest;
                             // Cuts at the first dot, so "entry_no_file.json" gives
                             // "entry_no_file"; what else is not a letter or digit becomes an
                             // underscore, as GoogleTest requires of names.
                             n = n.substr(0, n.find('.'));
                             for (char& ch : n)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return n;
                         });

// The entry at index 1 has no file and is dropped; "a", at index 0, stays usable and becomes the
// first scene.
TEST(ManifestLoad, KeepsTheGoodEntriesOfABadManifest) {
    Diagnostics d;
    Manifest m = loadManifest(fixture("manifests/entry_no_file.json"), d);
    ASSERT_EQ(m.scenes.size(), 1u);
    EXPECT_EQ(m.scenes[0].name, "a");
    EXPECT_EQ(m.first, "a");  // no "first": the scene at build index 0
}

// --- the checker ------------------------------------------------------------------------

void registerGameTypes() {
    // The registry is shared by the whole test program, so this runs once however many tests call
    // it. A test must call it before it checks content, or the probe and game component types may
    // be unknown. An exception other than the one caught would leave the flag unset, and the next
    // call would try again.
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

TEST(CheckManifest, ShippedContentHasNoErrors) {
    registerGameTypes();
    Diagnostics d = checkManifest(std::string(PLIMO_CONTENT_DIR) + "/manifest.json");
    EXPECT_TRUE(d.empty()) << d.format();
    // The checker returns only diagnostics, so the manifest is loaded once more to look at its
    // scenes.
    Diagnostics m;
    Manifest manifest = loadManifest(std::string(PLIMO_CONTENT_DIR) + "/manifest.json", m);
    ASSERT_GE(manifest.scenes.size(), 2u);
    EXPECT_GE(manifest.indexOf(manifest.first), 0) << "the first scene is one of the manifest's";
}

TEST(CheckManifest, ReportsManifestAndSceneErrorsAndRunsNoSetUp) {
    registerGameTypes();
    // The counter is static and outlives a test, so it starts from zero here.
    test::SceneFileProbe::setUps = 0;
    Diagnostics d = checkManifest(fixture("check/manifest.json"));
    SCOPED_TRACE(d.format());
    // An empty `part` is found in every message, so `has(file, "")` asks whether the file has any
    // diagnostic at all. The check of good.json below uses this.
    auto has = [&](const std::string& file, const std::string& part) {
        for (const Diagnostic& e : d.items)
            if (normal(e.file) == normal(file) && e.message.find(part) != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(has(fixture("check/manifest.json"), "scenes/gone.json\" of scene \"gone\" does not exist"));
    EXPECT_TRUE(has(fixture("check/scenes/broken.json"), "no object named \"Nobody\""));
    EXPECT_TRUE(has(fixture("check/scenes/broken.json"), "looks up an object named \"Player\" that the scene lacks"));
    EXPECT_FALSE(has(fixture("check/scenes/good.json"), ""));
    // The good scene was built too, but no set-up call ran in either.
    EXPECT_EQ(test::SceneFileProbe::setUps, 0);
}

TEST(CheckManifest, DevOnlyObjectsAreCheckedAndNothingAPlayerKeepsLeansOnThem) {
    registerGameTypes();
    Diagnostics d = checkManifest(fixture("dev/manifest.json"));
    SCOPED_TRACE(d.format());
    // The scene that keeps its tools apart is fine both ways; the other one has one mistake
    // inside its tools and one reference that only a player's game breaks, each told once.
    ASSERT_EQ(d.items.size(), 2u);
    // The first fault lies inside the tools, so it shows when they are part of the scene, and its
    // message says nothing of "--dev".
    EXPECT_EQ(normal(d.items[0].file), normal(fixture("dev/leaning.json")));
    EXPECT_EQ(d.items[0].object, "Tools");
    EXPECT_NE(d.items[0].message.find("has no field \"cuont\""), std::string::npos);
    EXPECT_EQ(d.items[0].message.find("without --dev"), std::string::npos);
    // The second is in an object that players keep, pointing at one they do not get: the reference
    // breaks only when "Tools" is left out, and the message has to say so.
    EXPECT_EQ(d.items[1].object, "Game");
    EXPECT_EQ(d.items[1].field, "sceneFileProbe.target");
    EXPECT_NE(d.items[1].message.find("\"Tools\""), std::string::npos);
    EXPECT_NE(d.items[1].message.find("(without --dev, which leaves out the \"devOnly\" objects)"), std::string::npos);
}

TEST(CheckManifest, AFaultInASharedFileIsToldOnceNamingTheScenesThatUseIt) {
    registerGameTypes();
    Diagnostics d = checkManifest(fixture("shared/manifest.json"));
    SCOPED_TRACE(d.format());
    // `usedBy` is empty for a fault in a scene's own file, where `file` already tells which scene
    // it is.
    struct Expect {
        const char* file;
        const char* message;
        const char* usedBy;
    };
    const Expect expected[] = {
        {"shared/parts/hud.json", "unknown component type \"sprtie\"", "scenes \"a\", \"b\", \"c\""},
        {"shared/templates/ball.json", "unknown look \"lemn\" (did you mean \"lemon\"?)", "scenes \"a\", \"b\", \"c\""},
        {"shared/scenes/c.json", "unknown look \"flagg\" (did you mean \"flag\"?)", ""},
    };
    // Three scenes use the two faulty shared files; telling each fault once per scene would give
    // seven items instead of three.
    ASSERT_EQ(d.items.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(expected[i].message);
        const Diagnostic& e = d.items[i];
        EXPECT_EQ(normal(e.file), normal(fixture(expected[i].file)));
        EXPECT_NE(e.message.find(expected[i].message), std::string::npos) << e.message;
        EXPECT_EQ(e.usedBy, expected[i].usedBy);
    }
    // The list of scenes comes last in the printed line, after the suggested spelling.
    EXPECT_TRUE(d.items[0].format().ends_with("(did you mean \"sprite\"?) (used by scenes \"a\", \"b\", \"c\")"))
        << d.items[0].format();
}

TEST(CheckManifest, ReportsMissingRequiredReferencesAndValuesOutsideTheDeclaredLimits) {
    registerGameTypes();
    Diagnostics d = checkManifest(fixture("limits/manifest.json"));
    struct Expect {
        const char* field;
        const char* message;
    };
    // Compared by index, so the order counts too: the two bad values come before the reference
    // that was never set. Field names start with the component's type.
    const Expect expected[] = {
        {"sceneFileNeeds.speed", "expected a number from 0 to 10, found 12 (the default is 1)"},
        {"sceneFileNeeds.gear", "\"turbo\" is not one of \"slow\", \"fast\""},
        {"sceneFileNeeds.anchor", "not set: sceneFileNeeds always uses it (an object path)"},
    };
    ASSERT_EQ(d.items.size(), std::size(expected)) << d.format();
    for (size_t i = 0; i < std::size(expected); ++i) {
        const Diagnostic& e = d.items[i];
        EXPECT_EQ(normal(e.file), normal(fixture("limits/scenes/gate.json")));
        EXPECT_EQ(e.object, "Gate");
        EXPECT_EQ(e.field, expected[i].field);
        EXPECT_EQ(e.message, expected[i].message);
    }
}

TEST(CheckManifest, FindsALevelBallWithoutTheReferencesItAlwaysUses) {
    registerGameTypes();
    // The shipped level pieces, copied beside the scene (content reads only inside its folder),
    // with a ball whose flag and star counter are taken away.
    test::TempDir dir;
    // Without the recursive option this copies the files directly in the folder, but no
    // subfolders.
    std::filesystem::copy(std::string(PLIMO_CONTENT_DIR) + "/templates", dir.file("templates"));
    // Each stream is a temporary that closes at the end of its statement, so both files are
    // complete before the checker reads them.
    std::ofstream(dir.file("manifest.json")) << R"({ "scenes": [ { "name": "level", "file": "level.json" } ] })";
    std::ofstream(dir.file("level.json")) << R"({ "include": ["templates/level_props.json", "templates/level_ui.json"],
                "objects": [ { "name": "Player", "template": "templates/level_ball.json",
                  "components": [ { "type": "player", "Flag": null, "StarText": null, "Yay": null } ] } ] })";
    Diagnostics d = checkManifest(dir.file("manifest.json"));
    // The fields are gathered and compared as a whole at the end, which also shows that nothing
    // was told about "Yay".
    std::vector<std::string> fields;
    for (const Diagnostic& e : d.items) {
        EXPECT_EQ(normal(e.file), normal(dir.file("level.json"))) << e.format();
        EXPECT_EQ(e.object, "Player") << e.format();
        EXPECT_NE(e.message.find("not set: player always uses it"), std::string::npos) << e.format();
        fields.push_back(e.field);
    }
    // "Yay" is used only when a spring is touched at a death: optional.
    EXPECT_EQ(fields, (std::vector<std::string>{"player.Flag", "player.StarText"}));
}

// Covers three states of the variable: unset gives the built-in folder's manifest, a folder gets
// "manifest.json" added, and a path to a JSON file is taken as it is.
TEST(CheckManifest, DefaultManifestFollowsTheEnvironment) {
    const char* old = std::getenv("PLIMO_CONTENT");
    // Copied before the variable changes, since the text behind `old` may not outlive that. From
    // here on `old` only tells whether the variable was set.
    std::string saved = old ? old : "";
    unsetenv("PLIMO_CONTENT");
    EXPECT_EQ(defaultManifestPath(), std::string(PLIMO_CONTENT_DIR) + "/manifest.json");
    setenv("PLIMO_CONTENT", fixture("manifests").c_str(), 1);
    EXPECT_EQ(normal(defaultManifestPath()), normal(fixture("manifests/manifest.json")));
    setenv("PLIMO_CONTENT", fixture("manifests/good.json").c_str(), 1);
    EXPECT_EQ(defaultManifestPath(), fixture("manifests/good.json"));
    // Puts the variable back for later tests, keeping "unset" apart from "empty". The checks above
    // do not end the test when they fail, so this is still reached.
    if (old) setenv("PLIMO_CONTENT", saved.c_str(), 1);
    else unsetenv("PLIMO_CONTENT");
}

}  // namespace
}  // namespace plimo
