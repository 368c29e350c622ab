// The plimo command as a user runs it: the real binary, real content, stores in a temporary folder.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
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


// Binary mode keeps the bytes as given. The stream is a temporary that closes at the end of the
// statement, so the file is complete before plimo is started on it.
void writeFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}


bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Loads the manifest inside the test process, without the plimo binary. The check is an EXPECT
// because gtest's ASSERT macros need a function that returns void.
Manifest shippedManifest() {
    Diagnostics d;
    Manifest m = loadManifest(defaultManifestPath(), d);
    EXPECT_TRUE(d.empty()) << d.format();
    return m;
}

// Must stay above kTiny, which is built from it: globals of one source file are initialized in the
// order they are written.
const std::string kFixtures = std::string(PLIMO_TEST_DIR) + "/app/fixtures";
// A ball and a tumbling crate on the ground and a UI button: scenes "Drop" and "Fine".
const std::string kTiny = kFixtures + "/tiny_manifest.json";

// --- the command line ------------------------------------------------------------

TEST(CliArguments, BadArgumentsExitTwoWithOneClearLine) {
    // `message` is a fragment that standard error must contain, not the whole line.
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    // The number limits come from the types: 99999999999 is above the largest int, 2147483647;
    // 1e39 is above the largest float, about 3.4e38; and 1e-50 is below the smallest float above
    // zero, about 1.4e-45, so it would turn into 0. "-0" is listed beside "-3" because its value
    // is not negative, yet it is refused too.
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
        {{"run", "--scene", "A", "--frames", "-0"}, "--frames -0 is out of range"},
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
        // A number that a float cannot hold is refused, inferred or forced alike.
        {{"run", "--scene", "A", "--set", "K=1e39"}, "\"1e39\" is not a number that fits a float (write KEY:text="},
        {{"run", "--scene", "A", "--set", "K:float=1e39"}, "\"1e39\" is not a number that fits a float"},
        {{"run", "--scene", "A", "--set", "K=nan"}, "\"nan\" is not a number that fits a float"},
        {{"run", "--scene", "A", "--set", "K:float=nan"}, "\"nan\" is not a number that fits a float"},
        {{"run", "--scene", "A", "--set", "K=-Infinity"}, "\"-Infinity\" is not a number that fits a float"},
        {{"run", "--scene", "A", "--set", "K=1e-50"}, "\"1e-50\" is not a number that fits a float"},
        {{"run", "--scene", "A", "--set", "K:float=1e-50"}, "\"1e-50\" is not a number that fits a float"},
        {{"run", "--scene", "A", "--set", "Music=1e-50"}, "the game reads \"Music\" as float, and \"1e-50\" is not"},
        // Keys the game knows have the game's kind.
        {{"run", "--scene", "A", "--set", "Sound:int=1"},
         "--set \"Sound:int=1\": the game reads \"Sound\" as float, not int"},
        {{"run", "--scene", "A", "--set", "Character:int=2"}, "the game reads \"Character\" as text, not int"},
        {{"run", "--scene", "A", "--set", "7:text=x"}, "the game reads \"7\" as int, not text"},
        {{"run", "--scene", "A", "--set", "GetBtn=abc"},
         "--set \"GetBtn=abc\": the game reads \"GetBtn\" as int, and \"abc\" is not a whole number that fits an int"},
        {{"run", "--scene", "A", "--set", "GetBtn=1.5"}, "\"1.5\" is not a whole number"},
        {{"run", "--scene", "A", "--set", "Music=loud"},
         "the game reads \"Music\" as float, and \"loud\" is not a number"},
        {{"run", "--scene", "A", "--set", "Sound="}, "the game reads \"Sound\" as float"},
        // States at chosen frames.
        {{"run", "--scene", "A", "--dump-at", "10"}, "--dump-at needs --dump FILE"},
        {{"run", "--scene", "A", "--dump", "-", "--dump-at", "0"}, "--dump-at needs frame numbers"},
        {{"run", "--scene", "A", "--dump", "-", "--dump-at", "5,x"}, "--dump-at needs frame numbers"},
        {{"run", "--scene", "A", "--dump", "-", "--dump-at", "5,"}, "--dump-at needs frame numbers"},
        {{"run", "--scene", "A", "--dump", "-", "--dump-at", ""}, "--dump-at needs frame numbers"},
        {{"run", "--scene", "A", "--dump", "-", "--dump-at"}, "--dump-at needs a value"},
        {{"run", "--scene", "A", "--dump", "-", "--frames", "10", "--dump-at", "5,11"},
         "--dump-at 11 is after the run's last frame (--frames 10)"},
        {{"run", "--scene", "A", "--dev=yes"}, "--dev takes no value"},
        {{"--dev", "--scene", "A"}, "unexpected argument \"--scene\" after --dev"},
        {{"check", "--dev"}, "unknown option \"--dev\""},
        {{"check", "a.json", "b.json"}, "takes one manifest"},
        {{"check", "--strict"}, "unknown option \"--strict\""},
        {{"run", "--scene", "A", "--input", "/nonexistent/walk.txt"}, "cannot read /nonexistent/walk.txt"},
        {{"run", "--scene", "A", "--input", "/"}, "cannot read /: it is a folder"},
    };
    test::TempDir dir;
    for (const auto& c : cases) {
        std::string shown;
        // The brackets make an empty argument visible: `--dump ""` is shown as " [--dump] []".
        for (const auto& a : c.args) shown += " [" + a + "]";
        SCOPED_TRACE("plimo" + shown);
        Result r = runPlimo(dir, c.args);
        // The exit codes these tests hold plimo to: 0 for success, 1 for a file or manifest that
        // cannot be used, 2 for bad arguments, 3 for a content error during a run.
        EXPECT_EQ(r.code, 2) << r.err;
        EXPECT_TRUE(contains(r.err, c.message)) << r.err;
        EXPECT_TRUE(contains(r.err, "see plimo --help")) << r.err;
        // Standard output stays empty even in the cases with `--dump -`, so a program reading the
        // dump from a pipe is not handed an error message.
        EXPECT_EQ(r.out, "");
    }
}

TEST(CliArguments, HelpIsThereForTheCommandAndEachSubcommand) {
    struct Case {
        std::vector<std::string> args;
        const char* mentions;
    };
    // Help is asked for in three ways: the option alone, the option after a subcommand, and the
    // `help` command. In `run --scene A --help` it also wins over the run that the other arguments
    // describe.
    const std::vector<Case> cases = {
        {{"--help"}, "plimo run --scene NAME"},
        {{"-h"}, "plimo check [MANIFEST]"},
        {{"help"}, "plimo run --scene NAME"},
        {{"run", "--help"}, "--set KEY=VALUE"},
        {{"run", "-h"}, "--dump FILE"},
        {{"run", "--scene", "A", "--help"}, "--input SCRIPT"},
        {{"help", "run"}, "--frames N"},
        {{"play", "--help"}, "--dev"},
        {{"shot", "--help"}, "--dev"},
        {{"--help"}, "plimo --dev"},
        {{"check", "--help"}, "usage: plimo check"},
        {{"help", "check"}, "usage: plimo check"},
    };
    test::TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.front());
        Result r = runPlimo(dir, c.args);
        EXPECT_EQ(r.code, 0) << r.err;
        EXPECT_TRUE(contains(r.out, c.mentions)) << r.out;
        // Help that was asked for is a result, so it goes to standard output with exit code 0,
        // unlike the usage errors above.
        EXPECT_EQ(r.err, "");
    }
}

TEST(CliArguments, ABadInputScriptNamesFileAndLine) {
    test::TempDir dir;
    std::string script = dir.file("bad.txt");
    // The first line is valid and the second is not, so the expected ":2:" shows that lines are
    // counted from 1 and that the good one is passed over.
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
    // A store and a dump file per run: with a shared store, the second run would start from
    // whatever the first had saved, and the dumps could differ for that reason alone.
    for (const char* run : {"one", "two"}) {
        std::string dump = dir.file(std::string(run) + ".json");
        std::vector<std::string> args = {"run", "--scene", scene, "--input", dir.file("walk.txt"), "--prefs",
                                         dir.file(std::string(run) + ".sqlite"), "--dump", dump};
        // With no manifest arguments plimo falls back to the shipped manifest, which is how the
        // demo test uses this function.
        args.insert(args.end(), manifestArgs.begin(), manifestArgs.end());
        Result r = runPlimo(dir, args);
        EXPECT_EQ(r.code, 0) << r.err;
        // The script's last line, "frame 180", holds no action; it is there to set the length of
        // the run.
        EXPECT_TRUE(contains(r.out, "for 180 frames")) << r.out;
        dumps.push_back(readAll(dump));
    }
    return dumps;
}

TEST(CliRun, TheShippedDemoGivesByteIdenticalDumpsForTheSameScriptAndStore) {
    ASSERT_GE(shippedManifest().indexOf("demo"), 0) << "the game ships a scene named demo";
    auto dumps = twoRuns({}, "demo");
    // Two empty dumps would also compare equal, so this has to hold before the comparison means
    // anything.
    ASSERT_FALSE(dumps[0].empty());
    EXPECT_EQ(dumps[0], dumps[1]);
    json d = json::parse(dumps[0]);
    EXPECT_EQ(d.at("frame"), 180);
    EXPECT_FALSE(d.at("objects").empty());
}

TEST(CliRun, DevBuildsTheDevOnlyObjectsThatAPlayersRunLeavesOut) {
    test::TempDir dir;
    // The player's run goes first and both runs use the same store file, so the objects that
    // differ come from the option and not from the starting point.
    for (bool dev : {false, true}) {
        SCOPED_TRACE(dev ? "--dev" : "a player's run");
        std::vector<std::string> args = {"run",     "--manifest", kFixtures + "/dev_manifest.json",
                                         "--scene", "Dev",        "--frames",
                                         "1",       "--prefs",    dir.file("p.sqlite"),
                                         "--dump",  "-"};
        if (dev) args.push_back("--dev");
        Result r = runPlimo(dir, args);
        ASSERT_EQ(r.code, 0) << r.err;
        std::vector<std::string> paths;
        // The parsed dump needs a name: looping directly over `json::parse(...).at("objects")`
        // would leave the loop with a reference into a temporary that is already destroyed.
        const json dump = json::parse(r.out);
        for (const json& o : dump.at("objects")) paths.push_back(o.at("path"));
        // The lists are compared whole and in order, so an extra object, a missing one or a
        // changed order fails as well. Parents stand before their children.
        const std::vector<std::string> player = {"Main Camera", "Canvas", "Canvas/Play"};
        const std::vector<std::string> developer = {"Main Camera", "Canvas", "Canvas/Play", "Canvas/Open Everything",
                                                    "Canvas/Open Everything/Label"};
        EXPECT_EQ(paths, dev ? developer : player);
    }
}

TEST(CliRun, PhysicsWithVaryingFrameTimesReplaysByteIdentically) {
    // The walk script changes the frame time at frames 1, 95 and 96 (0.016666668, 0.02, 0.012), so
    // the physics has uneven frames to reproduce.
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

TEST(CliRun, SetWritesKnownKeysOfTheGameKindAndOthersOfTheInferredOrGivenKind) {
    test::TempDir dir;
    // Key, kind and value share one argument. "Odd:key:text=x=y" is expected to give key
    // "Odd:key", kind text and value "x=y": the first "=" ends the key part, and the last ":"
    // before it starts the kind. The "--frames 1" keeps the run short, as the dumped store is what
    // matters here.
    Result r = runPlimo(dir, {"run",
                              "--scene",
                              "Drop",
                              "--manifest",
                              kTiny,
                              "--frames",
                              "1",
                              "--prefs",
                              dir.file("p.sqlite"),
                              "--set",
                              "GetBtn=3",
                              "--set",
                              "Character=Tomato",
                              "--set",
                              "Music=0.5",
                              "--set",
                              "Sound=1",
                              "--set",
                              "Language=12",
                              "--set",
                              "Arena:int=2",
                              "--set",
                              "42=1",
                              "--set",
                              "Forest=-0",
                              "--set",
                              "Tiny=1e-3",
                              "--set",
                              "Minus=-7",
                              "--set",
                              "Level:text=12",
                              "--set",
                              "Speed:float=2",
                              "--set",
                              "Count:int=+4",
                              "--set",
                              "Empty=",
                              "--set",
                              "Odd:key:text=x=y",
                              "--set",
                              "Plain=1",
                              "--set",
                              "Small=1e-40",
                              "--set",
                              "Word:text=nan",
                              "--set",
                              "Exp=e5",
                              "--dump",
                              "-"});
    ASSERT_EQ(r.code, 0) << r.err;
    // Assigning to a json object copies the "prefs" part, so it outlives the parsed temporary.
    json prefs = json::parse(r.out).at("prefs");
    struct Expect {
        const char* key;
        const char* kind;
        json value;
    };
    // "Language=12" and "Plain=1" show the two rules side by side: the first key is known as text
    // and keeps "12" as text, while the second is unknown and its value makes it an int. "Sound=1"
    // becomes the float 1.0 for the same reason as the first. "Exp=e5" has no digits before the
    // exponent, so it is a word and not a number.
    const std::vector<Expect> expected = {
        // Keys the game knows: the game's kind whatever the value looks like.
        {"GetBtn", "int", 3},
        {"Character", "text", "Tomato"},
        {"Music", "float", 0.5},
        {"Sound", "float", 1.0},
        {"Language", "text", "12"},
        {"Arena", "int", 2},
        {"42", "int", 1},
        {"Forest", "int", 0},
        // Other keys: inferred from the value, or given.
        {"Tiny", "float", 0.001},
        {"Minus", "int", -7},
        {"Level", "text", "12"},
        {"Speed", "float", 2.0},
        {"Count", "int", 4},
        {"Empty", "text", ""},
        {"Odd:key", "text", "x=y"},
        {"Plain", "int", 1},
        // The smallest floats are kept, not read as 0; words stay words.
        {"Small", "float", 1e-40},
        {"Word", "text", "nan"},
        {"Exp", "text", "e5"},
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(e.key);
        // Stops here with the whole store printed, because `at` on a missing key would throw a
        // message that shows less.
        ASSERT_TRUE(prefs.contains(e.key)) << prefs.dump();
        // The kind needs its own check: the json library compares numbers by value, so the int 1
        // and the float 1.0 count as equal.
        EXPECT_EQ(prefs.at(e.key).at("kind"), e.kind);
        // The floats are compared as doubles, so the dump must print the short form: 0.001
        // matches, while the digits of the nearest float written out as a double would not.
        EXPECT_EQ(prefs.at(e.key).at("value"), e.value);
    }
}

// A script that is a pipe or a device would block the run for ever or never end.
TEST(CliRun, AnInputScriptThatIsNotAFileIsRefusedAtOnce) {
    test::TempDir dir;
    const std::string fifo = dir.file("walk.fifo");
    // If the pipe could not be made, the path would be missing and the run would fail for another
    // reason, so the test stops here.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Three ways to go wrong if opened and read: a pipe with no writer blocks the open, /dev/null
    // reads as an empty script, and /dev/zero never ends.
    for (const std::string& path : {fifo, std::string("/dev/null"), std::string("/dev/zero")}) {
        SCOPED_TRACE(path);
        Result r = runPlimo(dir, {"run", "--scene", "Drop", "--manifest", kTiny, "--input", path});
        EXPECT_EQ(r.code, 2) << r.err;
        EXPECT_TRUE(contains(r.err, "cannot read " + path + ": it is not a regular file")) << r.err;
    }
}

// SQLite says only "unable to open database file" of a path longer than it takes; the store
// says which part is too long, and a path just within the bounds still works.
TEST(CliRun, AStorePathTooLongSaysSo) {
    test::TempDir dir;
    // The temporary folder's own prefix, cut from the paths below to keep the trace messages
    // short.
    const std::string base = dir.file("");
    struct Case {
        std::string path;
        const char* says;  // empty: the run works
    };
    // The 7 is the length of ".sqlite": 240 letters and the ending make a file name of 247 bytes,
    // the longest that is accepted, and one letter more is refused. The third case moves the
    // excess into a folder name of 256 bytes, so the message has to name the folder instead.
    std::vector<Case> cases = {
        {dir.file(std::string(247 - 7, 'a') + ".sqlite"), ""},
        {dir.file(std::string(248 - 7, 'b') + ".sqlite"), "the file name \"bbbbbbbb"},
        {dir.file(std::string(256, 'c') + "/p.sqlite"), "the folder name \"cccccccc"},
    };
    // A deep path whose every name fits: bounded by the whole length (504 bytes here).
    std::string deep = dir.file(std::string(200, 'd'));
    // These folders must really exist; otherwise the run would fail over a missing folder before
    // the length could matter.
    std::filesystem::create_directories(deep + "/" + std::string(200, 'd'));
    deep += "/" + std::string(200, 'd') + "/";
    // Pads the file name with "e" until the full path has `total` bytes. With a folder part of 430
    // bytes, 504 - 430 - 7 gives 67 letters, and 430 + 67 + 7 is 504 again. The folder part is at
    // least 402 bytes long, so the file name stays far below its own limit and the whole length
    // alone decides.
    const auto fill = [&](size_t total) { return deep + std::string(total - deep.size() - 7, 'e') + ".sqlite"; };
    // A long temporary folder could use up the room by itself. The unsigned subtraction in `fill`
    // would then wrap round to a huge count, so the two cases are left out.
    if (deep.size() + 7 + 1 < 504) {
        cases.push_back({fill(504), ""});
        cases.push_back({fill(505), "505 bytes as a full path, at most 504 fit"});
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.substr(base.size()));
        Result r = runPlimo(dir, {"run", "--scene", "Drop", "--manifest", kTiny, "--frames", "1", "--prefs", c.path});
        // Tests the first character: an empty `says` marks a path that has to work.
        if (!*c.says) {
            EXPECT_EQ(r.code, 0) << r.err;
            EXPECT_TRUE(std::filesystem::exists(c.path));
        } else {
            EXPECT_NE(r.code, 0);
            EXPECT_TRUE(contains(r.err, "the path is too long")) << r.err;
            EXPECT_TRUE(contains(r.err, c.says)) << r.err;
            // SQLite's own wording must not reach the user, since it does not tell that the length
            // is to blame.
            EXPECT_FALSE(contains(r.err, "unable to open")) << r.err;
        }
    }
}

TEST(CliRun, TheLevelReadsTheAudioLevelsThatSetWrote) {
    test::TempDir dir;
    Result r = runPlimo(dir, {"run", "--scene", "level1", "--frames", "5", "--prefs", dir.file("p.sqlite"), "--set",
                              "GetBtn=1", "--set", "Sound=1", "--set", "Music=1", "--dump", "-"});
    ASSERT_EQ(r.code, 0) << r.err;
    json dump = json::parse(r.out);
    // Written as ints they would read as absent: the sliders would show 0 and write 0 back.
    EXPECT_EQ(dump.at("prefs").at("Sound"), (json{{"kind", "float"}, {"value", 1.0}}));
    EXPECT_EQ(dump.at("prefs").at("Music"), (json{{"kind", "float"}, {"value", 1.0}}));
    // The checks on the fields sit inside nested loops that would pass without running if no such
    // component existed; this flag makes sure that one was found.
    bool sawPlayer = false;
    for (const json& o : dump.at("objects"))
        for (const json& c : o.at("components"))
            if (c.at("type") == "player") {
                sawPlayer = true;
                // Follows the value the whole way: from the command line into the store as a
                // float, and from there into the component's field.
                EXPECT_EQ(c.at("fields").at("GetSoundCount"), 1.0);
                EXPECT_EQ(c.at("fields").at("GetMusicCount"), 1.0);
            }
    EXPECT_TRUE(sawPlayer);
}

// Each state in the list is the state a run of just that many frames ends in.
TEST(CliRun, DumpAtWritesTheStatesOfThoseFramesThenTheEndState) {
    test::TempDir dir;
    writeFile(dir.file("walk.txt"), kWalkScript);
    // `name` picks both the store and the dump file, so runs with different names start from
    // separate fresh stores and can be compared. It returns the raw text of the dump, which allows
    // comparing bytes as well as parsed states.
    auto run = [&](const std::string& name, std::vector<std::string> extra) {
        std::vector<std::string> args = {"run", "--scene", "Drop", "--manifest", kTiny, "--input", dir.file("walk.txt"),
                                         "--prefs", dir.file(name + ".sqlite"), "--dump", dir.file(name + ".json")};
        args.insert(args.end(), extra.begin(), extra.end());
        Result r = runPlimo(dir, args);
        EXPECT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(r.err, "");
        return readAll(dir.file(name + ".json"));
    };
    // The frames are given out of order, over two options, and with 20 repeated. The dump is
    // expected to hold them sorted and once each: 20, 97, then the end state at 180.
    std::string list = run("list", {"--dump-at", "97,20", "--dump-at", "20"});
    // The same frames in one sorted list give the same bytes, so the way of asking leaves no mark
    // on the dump.
    EXPECT_EQ(run("again", {"--dump-at", "20,97"}), list) << "the same run gives the same bytes";
    json states = json::parse(list);
    ASSERT_TRUE(states.is_array());
    ASSERT_EQ(states.size(), 3u);
    const long frames[] = {20, 97, 180};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(frames[i]);
        EXPECT_EQ(states[i].at("runFrame"), frames[i]);
        // The two counters agree in this run, which stays in one scene from start to end.
        EXPECT_EQ(states[i].at("frame"), frames[i]);
        // The end state is left to the last check, which compares it with a run that has no
        // `--frames` at all.
        if (frames[i] < 180) {
            // Here `--frames` cuts the 180-frame script short, so the single dump ends at the very
            // frame that the list recorded on its way through.
            EXPECT_EQ(states[i], json::parse(run("upto" + std::to_string(frames[i]), {"--frames", std::to_string(frames[i])})));
        }
    }
    // Guards against a dump that repeats one state: the checks on frame numbers alone would not
    // notice.
    EXPECT_NE(states[0].at("objects"), states[1].at("objects")) << "the crate moved in between";
    EXPECT_EQ(states[2], json::parse(run("end", {})));
}

TEST(CliRun, DumpAtOfFramesTheRunDoesNotReachIsRefusedOrTold) {
    test::TempDir dir;
    // A script with no action but a length: its last line makes 30 the last frame, so 31 lies just
    // past the end.
    writeFile(dir.file("short.txt"), "frame 30\n");
    writeFile(dir.file("stop.txt"), "frame 4 click No/Such/Button\nframe 30\n");
    Result past = runPlimo(dir, {"run", "--scene", "Drop", "--manifest", kTiny, "--input", dir.file("short.txt"),
                                 "--prefs", dir.file("p.sqlite"), "--dump", "-", "--dump-at", "10,31"});
    // The length is known before the start, so this is a bad argument: exit code 2 and no partial
    // dump, although frame 10 could have been reached.
    EXPECT_EQ(past.code, 2);
    EXPECT_TRUE(contains(past.err, "--dump-at 31 is after the run's last frame 30 (give --frames)")) << past.err;
    EXPECT_EQ(past.out, "");

    // Here the early end cannot be foreseen. Frame 3 is recorded as asked, the click at frame 4
    // finds no button and stops the run, and frames 10 and 20 are never reached.
    Result stopped = runPlimo(dir, {"run", "--scene", "Drop", "--manifest", kTiny, "--input", dir.file("stop.txt"),
                                    "--prefs", dir.file("p.sqlite"), "--dump", "-", "--dump-at", "3,10,20"});
    EXPECT_EQ(stopped.code, 3);
    EXPECT_TRUE(contains(stopped.err, "the run ended at frame 4, so the dump has no state for frames 10, 20\n")) << stopped.err;
    json states = json::parse(stopped.out);
    // Two states remain: the requested frame 3 and the state at frame 4, where the run stopped.
    ASSERT_EQ(states.size(), 2u);
    EXPECT_EQ(states[0].at("runFrame"), 3);
    EXPECT_EQ(states[1].at("runFrame"), 4);
}

TEST(CliRun, AStoreInAMissingFolderIsAFileErrorAndMakesNoFolder) {
    test::TempDir dir;
    const std::string folder = dir.file("no/such");
    // The empty list stands for a run without `--prefs`, which leaves the store to the environment
    // variable.
    for (const std::vector<std::string>& how :
         {std::vector<std::string>{"--prefs", folder + "/p.sqlite"}, std::vector<std::string>{}}) {
        SCOPED_TRACE(how.empty() ? "PLIMO_PREFS" : "--prefs");
        std::vector<std::string> args = {"run", "--scene", "Drop", "--manifest", kTiny, "--frames", "1"};
        args.insert(args.end(), how.begin(), how.end());
        // The variable is set in both rounds and points into the same missing folder, so the
        // message about the folder is the same whichever of the two names the store.
        Result r = runPlimo(dir, args, {{"PLIMO_PREFS", folder + "/env.sqlite"}});
        EXPECT_EQ(r.code, 1);
        EXPECT_TRUE(contains(r.err, "the folder \"" + folder + "\" does not exist")) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        // Looks at "no", the upper of the two missing folders, so a half-made path would be
        // noticed too.
        EXPECT_FALSE(std::filesystem::exists(dir.file("no"))) << "no folder is made for a store the user named";
    }
}

TEST(CliRun, TheDefaultStoreMakesItsOwnFolderInTheUserDataFolder) {
    test::TempDir dir;
    // An empty PLIMO_PREFS is expected to count as not set, which leads to the default place.
    // XDG_DATA_HOME moves that place into the temporary folder, so the test does not touch the
    // store of whoever runs it.
    Result r = runPlimo(dir, {"run", "--scene", "Drop", "--manifest", kTiny, "--frames", "1"},
                        {{"PLIMO_PREFS", ""}, {"XDG_DATA_HOME", dir.file("data")}});
    EXPECT_EQ(r.code, 0) << r.err;
    // Neither "data" nor "data/plimo" is made by the test. This is the opposite of a store the
    // user names, whose missing folder is an error.
    EXPECT_TRUE(std::filesystem::is_regular_file(dir.file("data/plimo/prefs.sqlite")));
}

TEST(CliRun, DumpToStandardOutputIsNothingButTheJson) {
    test::TempDir dir;
    Result r = runPlimo(dir, {"run", "--scene", "level1", "--frames", "2", "--prefs", dir.file("p.sqlite"), "--dump", "-"});
    ASSERT_EQ(r.code, 0) << r.err;
    // `front` on an empty string is undefined, so the test must stop before it.
    ASSERT_FALSE(r.out.empty());
    EXPECT_EQ(r.out.front(), '{');
    json parsed;
    // The parser refuses text after the closing brace, so a summary line printed behind the dump
    // would fail here, just as one printed before it fails the check on the first character.
    EXPECT_NO_THROW(parsed = json::parse(r.out)) << r.out.substr(0, 200);
    EXPECT_EQ(parsed.value("scene", ""), "level1");
}

TEST(CliRun, AKeySetOnceStaysInTheStoreForTheNextRun) {
    test::TempDir dir;
    std::string store = dir.file("p.sqlite");
    Result first = runPlimo(dir, {"run", "--scene", "Drop", "--manifest", kTiny, "--frames", "1", "--prefs", store,
                                  "--set", "Kept=11"});
    ASSERT_EQ(first.code, 0) << first.err;
    // Pins the whole summary line: "1 frame" in the singular, and the 0.02 s that one frame lasts
    // when no script sets another time.
    EXPECT_EQ(first.out, "ran \"Drop\" for 1 frame (0.02 s of game time in the last scene)\n");
    // The second run has no `--set` and opens another scene, so the value can come from nowhere
    // but the store file.
    Result r = runPlimo(dir, {"run", "--scene", "Fine", "--manifest", kTiny, "--prefs", store, "--dump", "-"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(json::parse(r.out).at("prefs").at("Kept").at("value"), 11);
}

TEST(CliRun, AnUnknownSceneIsABadArgumentNamingTheScenesThereAre) {
    test::TempDir dir;
    Result r = runPlimo(dir, {"run", "--scene", "NoSuchScene", "--manifest", kTiny, "--prefs", dir.file("p.sqlite")});
    EXPECT_EQ(r.code, 2);
    // The message lists the manifest's scenes, so a fixture that gains or renames a scene needs
    // this text changed as well.
    EXPECT_TRUE(contains(r.err, "unknown scene \"NoSuchScene\" (the manifest has: Drop, Fine)")) << r.err;
    EXPECT_TRUE(contains(r.err, "see plimo --help")) << r.err;
}

TEST(CliRun, AContentErrorWhileRunningExitsThreeWithTheMessage) {
    test::TempDir dir;
    // The first click hits a button that exists and the second one does not, so the run has to get
    // past frame 3 and stop at frame 5, well before its end at 20.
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
    // The frame of the failed click itself, not the last one completed before it.
    EXPECT_EQ(dump.at("frame"), 5);
}

TEST(CliRun, ABrokenManifestStopsTheRunBeforeAnything) {
    test::TempDir dir;
    Result r = runPlimo(dir, {"run", "--scene", "A", "--manifest", kFixtures + "/malformed_manifest.json", "--prefs",
                              dir.file("p.sqlite")});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(contains(r.err, "malformed_manifest.json")) << r.err;
    // A stream that cannot be opened is not good, which here stands for a file that was never
    // made.
    EXPECT_FALSE(std::ifstream(dir.file("p.sqlite")).good()) << "no store is made for a run that cannot start";
}

// --- check ------------------------------------------------------------------------------

TEST(CliCheck, TheShippedContentHasNoErrors) {
    test::TempDir dir;
    Result r = runPlimo(dir, {"check", defaultManifestPath()});
    EXPECT_EQ(r.code, 0) << r.out << r.err;
    // The comma and the space in front matter: without them "10 errors" would match as well.
    EXPECT_TRUE(contains(r.out, ", 0 errors\n")) << r.out;
    Result byDefault = runPlimo(dir, {"check"});
    EXPECT_EQ(byDefault.code, 0);
    // Without an argument `check` must pick the same manifest as the explicit path, and the equal
    // output shows it.
    EXPECT_EQ(byDefault.out, r.out);
}

TEST(CliCheck, ABrokenManifestExitsOneWithItsMessage) {
    test::TempDir dir;
    Result r = runPlimo(dir, {"check", kFixtures + "/malformed_manifest.json"});
    EXPECT_EQ(r.code, 1);
    // For `check` the findings are the result, so they are looked for on standard output, while
    // `run` reports the same fixture on standard error.
    EXPECT_TRUE(contains(r.out, "malformed_manifest.json")) << r.out;
    EXPECT_TRUE(contains(r.out, "0 scenes, ")) << r.out;
    // The leading space keeps a count such as "10 errors" from being mistaken for none.
    EXPECT_FALSE(contains(r.out, " 0 errors")) << r.out;
}

TEST(CliCheck, EveryContentErrorOfEveryScenePrintsOnItsOwnLine) {
    test::TempDir dir;
    Result r = runPlimo(dir, {"check", kFixtures + "/broken_manifest.json"});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(contains(r.out, "typo_scene.json: object \"Block\"")) << r.out;
    EXPECT_TRUE(contains(r.out, "unknown component type \"sprtie\"")) << r.out;
    EXPECT_TRUE(contains(r.out, "gone_scene.json")) << r.out;
    // The scene without faults must not be named, so the output holds nothing to read past.
    EXPECT_FALSE(contains(r.out, "fine_scene.json")) << r.out;
    EXPECT_TRUE(contains(r.out, " errors\n")) << r.out;
}

TEST(CliCheck, AFaultInASharedFileIsPrintedOnceNamingItsScenes) {
    test::TempDir dir;
    Result r = runPlimo(dir, {"check", std::string(PLIMO_TEST_DIR) + "/engine/scene_file/fixtures/shared/manifest.json"});
    EXPECT_EQ(r.code, 1);
    // Counts how often `part` occurs, moving on by one character after each hit. A plain search
    // could not tell one message from the same message printed once per scene.
    auto count = [&](const std::string& part) {
        size_t n = 0;
        for (size_t at = r.out.find(part); at != std::string::npos; at = r.out.find(part, at + 1)) ++n;
        return n;
    };
    EXPECT_EQ(count("unknown component type \"sprtie\""), 1u) << r.out;
    // Three scenes share the file with this fault, yet it is one line that ends with their names,
    // and it adds one to the total of 3 errors below rather than three.
    EXPECT_EQ(count("unknown look \"lemn\" (did you mean \"lemon\"?) (used by scenes \"a\", \"b\", \"c\")\n"), 1u) << r.out;
    EXPECT_TRUE(contains(r.out, "4 scenes, 3 errors\n")) << r.out;
}

TEST(CliCheck, AMissingManifestIsReportedNotCrashedOn) {
    test::TempDir dir;
    Result r = runPlimo(dir, {"check", dir.file("nowhere.json")});
    EXPECT_EQ(r.code, 1);
    // The path has to appear in the report, so that a mistyped name can be recognized.
    EXPECT_TRUE(contains(r.out, "nowhere.json")) << r.out;
}

}  // namespace
}  // namespace plimo
