// The plimo command as a user runs it: the real binary, real content, stores in a temporary folder.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/scene_file.h"
#include "support/harness.h"
#include "support/plimo_process.h"

extern char** environ;

namespace plimo {
namespace {

using test::readAll;
using test::Result;
using test::runPlimo;

using nlohmann::json;


void writeFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}


bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

Manifest shippedManifest() {
    Diagnostics d;
    Manifest m = loadManifest(defaultManifestPath(), d);
    EXPECT_TRUE(d.empty()) << d.format();
    return m;
}

const std::string kFixtures = std::string(PLIMO_TEST_DIR) + "/app/fixtures";
// A ball and a tumbling crate on the ground and a UI button: scenes "Drop" and "Fine".
const std::string kTiny = kFixtures + "/tiny_manifest.json";

// --- the command line ------------------------------------------------------------

TEST(CliArguments, BadArgumentsExitTwoWithOneClearLine) {
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    const std::vector<Case> cases = {
        {{"frobnicate"}, "unknown command \"frobnicate\""},
        {{"--bogus"}, "unknown option \"--bogus\""},
        {{"--help", "more"}, "unexpected argument \"more\""},
        {{"help", "dance"}, "no help for \"dance\""},
        {{"run"}, "needs --scene NAME"},
        {{"run", "--scene"}, "--scene needs a value"},
        {{"run", "--scene="}, "--scene needs a scene name"},
        {{"run", "--scene", "A", "--frames", "ten"}, "--frames needs a whole number, got \"ten\""},
        {{"run", "--scene", "A", "--frames", "12x"}, "--frames needs a whole number"},
        {{"run", "--scene", "A", "--frames", "-3"}, "--frames -3 is out of range"},
        {{"run", "--scene", "A", "--frames"}, "--frames needs a value"},
        {{"run", "--scene", "A", "--wat"}, "unknown option \"--wat\""},
        {{"run", "--scene", "A", "extra"}, "unexpected argument \"extra\""},
        {{"run", "--scene", "A", "--log=yes"}, "--log takes no value"},
        {{"run", "--scene", "A", "--dump", ""}, "--dump needs a file name"},
        {{"run", "--scene", "A", "--set", "NoEquals"}, "--set needs KEY=VALUE"},
        {{"run", "--scene", "A", "--set", "=3"}, "has no key"},
        {{"run", "--scene", "A", "--set", "K:int=1.5"}, "is not a whole number"},
        {{"run", "--scene", "A", "--set", "K:float=fast"}, "is not a number"},
        {{"run", "--scene", "A", "--set", "K:bool=1"}, "unknown kind \"bool\""},
        {{"run", "--scene", "A", "--set", "K=99999999999"}, "does not fit an int"},
        {{"run", "--scene", "A", "--set"}, "--set needs a value"},
        {{"check", "a.json", "b.json"}, "takes one manifest"},
        {{"check", "--strict"}, "unknown option \"--strict\""},
        {{"run", "--scene", "A", "--input", "/nonexistent/walk.txt"}, "cannot read /nonexistent/walk.txt"},
        {{"run", "--scene", "A", "--input", "/"}, "cannot read /: it is a folder"},
    };
    test::TempDir dir;
    for (const auto& c : cases) {
        std::string shown;
        for (const auto& a : c.args) shown += " [" + a + "]";
        SCOPED_TRACE("plimo" + shown);
        Result r = runPlimo(dir, c.args);
        EXPECT_EQ(r.code, 2) << r.err;
        EXPECT_TRUE(contains(r.err, c.message)) << r.err;
        EXPECT_TRUE(contains(r.err, "see plimo --help")) << r.err;
        EXPECT_EQ(r.out, "");
    }
}

TEST(CliArguments, HelpIsThereForTheCommandAndEachSubcommand) {
    struct Case {
        std::vector<std::string> args;
        const char* mentions;
    };
    const std::vector<Case> cases = {
        {{"--help"}, "plimo run --scene NAME"},
        {{"-h"}, "plimo check [MANIFEST]"},
        {{"help"}, "plimo run --scene NAME"},
        {{"run", "--help"}, "--set KEY=VALUE"},
        {{"run", "-h"}, "--dump FILE"},
        {{"run", "--scene", "A", "--help"}, "--input SCRIPT"},
        {{"help", "run"}, "--frames N"},
        {{"check", "--help"}, "usage: plimo check"},
        {{"help", "check"}, "usage: plimo check"},
    };
    test::TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.front());
        Result r = runPlimo(dir, c.args);
        EXPECT_EQ(r.code, 0) << r.err;
        EXPECT_TRUE(contains(r.out, c.mentions)) << r.out;
        EXPECT_EQ(r.err, "");
    }
}

TEST(CliArguments, ABadInputScriptNamesFileAndLine) {
    test::TempDir dir;
    std::string script = dir.file("bad.txt");
    writeFile(script, "frame 1 down D\nframe 2 down Jump\n");
    Result r = runPlimo(dir, {"run", "--scene", "A", "--input", script});
    EXPECT_EQ(r.code, 2);
    EXPECT_TRUE(contains(r.err, script + ":2: unknown key \"Jump\"")) << r.err;
}

// --- runs -----------------------------------------------------------------------------

const char* kWalkScript =
    "# walk right, jump, walk back, click around\n"
    "frame 1 dt 0.016666668\n"
    "frame 10 down D; down Right\n"
    "frame 50 down Space\n"
    "frame 53 up Space\n"
    "frame 80 up D; up Right; down A; down Left\n"
    "frame 95 dt 0.02; pointer 640 360 press 0\n"
    "frame 96 dt 0.012; pointer 660 380 release 0\n"
    "frame 100 touch 1 down 200 200\n"
    "frame 104 touch 1 up\n"
    "frame 130 up A; up Left\n"
    "frame 180\n";

// Runs `scene` twice with the walk script, each on a fresh store, and returns both dumps.
std::vector<std::string> twoRuns(const std::vector<std::string>& manifestArgs, const std::string& scene) {
    test::TempDir dir;
    writeFile(dir.file("walk.txt"), kWalkScript);
    std::vector<std::string> dumps;
    for (const char* run : {"one", "two"}) {
        std::string dump = dir.file(std::string(run) + ".json");
        std::vector<std::string> args = {"run", "--scene", scene, "--input", dir.file("walk.txt"), "--prefs",
                                         dir.file(std::string(run) + ".sqlite"), "--dump", dump};
        args.insert(args.end(), manifestArgs.begin(), manifestArgs.end());
        Result r = runPlimo(dir, args);
        EXPECT_EQ(r.code, 0) << r.err;
        EXPECT_TRUE(contains(r.out, "for 180 frames")) << r.out;
        dumps.push_back(readAll(dump));
    }
    return dumps;
}

TEST(CliRun, TheShippedDemoGivesByteIdenticalDumpsForTheSameScriptAndStore) {
    ASSERT_GE(shippedManifest().indexOf("demo"), 0) << "the game ships a scene named demo";
    auto dumps = twoRuns({}, "demo");
    ASSERT_FALSE(dumps[0].empty());
    EXPECT_EQ(dumps[0], dumps[1]);
    json d = json::parse(dumps[0]);
    EXPECT_EQ(d.at("frame"), 180);
    EXPECT_FALSE(d.at("objects").empty());
}

TEST(CliRun, PhysicsWithVaryingFrameTimesReplaysByteIdentically) {
    auto dumps = twoRuns({"--manifest", kTiny}, "Drop");
    ASSERT_FALSE(dumps[0].empty());
    EXPECT_EQ(dumps[0], dumps[1]);
    json d = json::parse(dumps[0]);
    for (const json& o : d.at("objects"))
        if (o.at("name") == "Crate") {
            // It fell and tumbled: the dump is of a simulated run, not of the scene file.
            EXPECT_LT(o.at("position").at(1).get<double>(), 6.0);
        }
}

TEST(CliRun, SetWritesStoreKeysOfTheInferredOrGivenKind) {
    test::TempDir dir;
    Result r = runPlimo(dir, {"run", "--scene", "Drop", "--manifest", kTiny, "--frames", "1", "--prefs", dir.file("p.sqlite"),
                              "--set", "GetBtn=3", "--set", "Character=Tomato", "--set", "Music=0.5",
                              "--set", "Tiny=1e-3", "--set", "Minus=-7", "--set", "Level:text=12",
                              "--set", "Speed:float=2", "--set", "Count:int=+4", "--set", "Empty=",
                              "--set", "Odd:key:text=x=y", "--dump", "-"});
    ASSERT_EQ(r.code, 0) << r.err;
    json prefs = json::parse(r.out).at("prefs");
    struct Expect {
        const char* key;
        const char* kind;
        json value;
    };
    const std::vector<Expect> expected = {
        {"GetBtn", "int", 3},       {"Character", "text", "Tomato"}, {"Music", "float", 0.5},
        {"Tiny", "float", 0.001},   {"Minus", "int", -7},            {"Level", "text", "12"},
        {"Speed", "float", 2.0},    {"Count", "int", 4},             {"Empty", "text", ""},
        {"Odd:key", "text", "x=y"},
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(e.key);
        ASSERT_TRUE(prefs.contains(e.key)) << prefs.dump();
        EXPECT_EQ(prefs.at(e.key).at("kind"), e.kind);
        EXPECT_EQ(prefs.at(e.key).at("value"), e.value);
    }
}

TEST(CliRun, AKeySetOnceStaysInTheStoreForTheNextRun) {
    test::TempDir dir;
    std::string store = dir.file("p.sqlite");
    Result first = runPlimo(dir, {"run", "--scene", "Drop", "--manifest", kTiny, "--frames", "1", "--prefs", store,
                                  "--set", "Kept=11"});
    ASSERT_EQ(first.code, 0) << first.err;
    EXPECT_EQ(first.out, "ran \"Drop\" for 1 frame (0.02 s of game time in the last scene)\n");
    Result r = runPlimo(dir, {"run", "--scene", "Fine", "--manifest", kTiny, "--prefs", store, "--dump", "-"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(json::parse(r.out).at("prefs").at("Kept").at("value"), 11);
}

TEST(CliRun, AnUnknownSceneIsABadArgumentNamingTheScenesThereAre) {
    test::TempDir dir;
    Result r = runPlimo(dir, {"run", "--scene", "NoSuchScene", "--manifest", kTiny, "--prefs", dir.file("p.sqlite")});
    EXPECT_EQ(r.code, 2);
    EXPECT_TRUE(contains(r.err, "unknown scene \"NoSuchScene\" (the manifest has: Drop, Fine)")) << r.err;
    EXPECT_TRUE(contains(r.err, "see plimo --help")) << r.err;
}

TEST(CliRun, AContentErrorWhileRunningExitsThreeWithTheMessage) {
    test::TempDir dir;
    writeFile(dir.file("click.txt"), "frame 3 click Canvas/Go\nframe 5 click No/Such/Button\nframe 20\n");
    Result r = runPlimo(dir, {"run", "--scene", "Drop", "--manifest", kTiny, "--input", dir.file("click.txt"),
                              "--prefs", dir.file("p.sqlite"), "--dump", dir.file("dump.json")});
    EXPECT_EQ(r.code, 3) << r.err;
    EXPECT_TRUE(contains(r.err, "stopped at frame 5")) << r.err;
    EXPECT_TRUE(contains(r.err, "No/Such/Button")) << r.err;
    EXPECT_FALSE(contains(r.err, "Canvas/Go")) << r.err;
    // The state where it stopped is still written, for finding out why.
    json dump = json::parse(readAll(dir.file("dump.json")));
    EXPECT_EQ(dump.at("scene"), "Drop");
    EXPECT_EQ(dump.at("frame"), 5);
}

TEST(CliRun, ABrokenManifestStopsTheRunBeforeAnything) {
    test::TempDir dir;
    Result r = runPlimo(dir, {"run", "--scene", "A", "--manifest", kFixtures + "/malformed_manifest.json", "--prefs",
                              dir.file("p.sqlite")});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(contains(r.err, "malformed_manifest.json")) << r.err;
    EXPECT_FALSE(std::ifstream(dir.file("p.sqlite")).good()) << "no store is made for a run that cannot start";
}

// --- check ------------------------------------------------------------------------------

TEST(CliCheck, TheShippedContentHasNoErrors) {
    test::TempDir dir;
    Result r = runPlimo(dir, {"check", defaultManifestPath()});
    EXPECT_EQ(r.code, 0) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, ", 0 errors\n")) << r.out;
    Result byDefault = runPlimo(dir, {"check"});
    EXPECT_EQ(byDefault.code, 0);
    EXPECT_EQ(byDefault.out, r.out);
}

TEST(CliCheck, ABrokenManifestExitsOneWithItsMessage) {
    test::TempDir dir;
    Result r = runPlimo(dir, {"check", kFixtures + "/malformed_manifest.json"});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(contains(r.out, "malformed_manifest.json")) << r.out;
    EXPECT_TRUE(contains(r.out, "0 scenes, ")) << r.out;
    EXPECT_FALSE(contains(r.out, " 0 errors")) << r.out;
}

TEST(CliCheck, EveryContentErrorOfEveryScenePrintsOnItsOwnLine) {
    test::TempDir dir;
    Result r = runPlimo(dir, {"check", kFixtures + "/broken_manifest.json"});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(contains(r.out, "typo_scene.json: object \"Block\"")) << r.out;
    EXPECT_TRUE(contains(r.out, "unknown component type \"sprtie\"")) << r.out;
    EXPECT_TRUE(contains(r.out, "gone_scene.json")) << r.out;
    EXPECT_FALSE(contains(r.out, "fine_scene.json")) << r.out;
    EXPECT_TRUE(contains(r.out, " errors\n")) << r.out;
}

TEST(CliCheck, AMissingManifestIsReportedNotCrashedOn) {
    test::TempDir dir;
    Result r = runPlimo(dir, {"check", dir.file("nowhere.json")});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(contains(r.out, "nowhere.json")) << r.out;
}

}  // namespace
}  // namespace plimo
