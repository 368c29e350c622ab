// The window and picture commands as a user runs them: plimo, plimo play and plimo shot.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "engine/scene_file.h"
#include "frontend/xvfb.h"
#include "support/harness.h"
#include "support/plimo_process.h"

namespace plimo {
namespace {

using test::readAll;
using test::Result;
using test::runPlimo;



bool contains(const std::string& s, const std::string& part) { return s.find(part) != std::string::npos; }
// Counts newline characters, not pieces of text, so a message that lacks its final newline counts
// one less. The tests that expect exactly one or two lines therefore also check that the last line
// is ended.
int lines(const std::string& s) { return static_cast<int>(std::count(s.begin(), s.end(), '\n')); }

// For runs that must get by without a window. Both variables are present but blank, so neither an
// X nor a Wayland display is named.
const std::map<std::string, std::string> kNoDisplay = {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}};

// A display number no X server answers on.
std::string deadDisplay() {
    // A number counts as free only if both the socket and the lock file are absent. If
    // /tmp/.X90-lock exists but /tmp/.X11-unix/X91 and /tmp/.X91-lock do not, the result is ":91".
    for (int n = 90; n < 1000; ++n) {
        std::string x = std::to_string(n);
        if (!std::filesystem::exists("/tmp/.X11-unix/X" + x) && !std::filesystem::exists("/tmp/.X" + x + "-lock"))
            return ":" + x;
    }
    return ":999";
}

// With nothing to show a window on, plimo and plimo play say the same one line and exit 1,
// never falling back to SDL's invisible drivers (which would run unseen until killed).
TEST(CliWindow, WithoutADisplayPlimoAndPlaySayTheSameLineAndExitOne) {
    const std::string dead = deadDisplay();
    struct Case {
        const char* name;
        std::map<std::string, std::string> env;
        const char* why;
    };
    // Each row sets all three variables, so the expected reason depends on the row alone. The last
    // row has a dead display as well as an invisible driver, and the driver must be the reason
    // given.
    const std::vector<Case> cases = {
        {"no display named", {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"SDL_VIDEODRIVER", ""}},
         "neither DISPLAY nor WAYLAND_DISPLAY is set"},
        {"a display that cannot be opened", {{"DISPLAY", dead}, {"WAYLAND_DISPLAY", ""}, {"SDL_VIDEODRIVER", ""}},
         "cannot open the X display"},
        {"an invisible driver asked for", {{"DISPLAY", dead}, {"WAYLAND_DISPLAY", ""}, {"SDL_VIDEODRIVER", "offscreen"}},
         "SDL_VIDEODRIVER offscreen draws no window"},
    };
    test::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Result bare = runPlimo(dir, {}, c.env);
        Result play = runPlimo(dir, {"play", "--frames", "3"}, c.env);
        // Both results go through the same checks, so a failure in either form of the command is
        // caught even before the two messages are compared.
        for (const Result* r : {&bare, &play}) {
            EXPECT_EQ(r->code, 1) << r->err;
            EXPECT_EQ(r->out, "");
            EXPECT_EQ(lines(r->err), 1) << r->err;
            EXPECT_TRUE(contains(r->err, "plimo: no display")) << r->err;
            EXPECT_TRUE(contains(r->err, c.why)) << r->err;
            EXPECT_TRUE(contains(r->err, "plimo run --scene level1")) << r->err;
            EXPECT_TRUE(contains(r->err, "plimo shot --scene level1 --out level1.png")) << r->err;
        }
        // The checks above look only for parts of the line; this one pins the whole text, so the
        // wording cannot drift apart between the two ways of starting.
        EXPECT_EQ(bare.err, play.err);
    }
}

TEST(CliWindow, BadArgumentsOfShotAndPlayExitTwoWithOneClearLine) {
    // The message is only a part of the expected error, so a row stays valid when the text around
    // it changes.
    struct Case { std::vector<std::string> args; std::string message; };
    const std::vector<Case> cases = {
        {{"shot", "--out", "x.png"}, "needs --scene"},
        {{"shot", "--scene", "demo"}, "needs --out"},
        {{"shot", "--scene", "demo", "--out", "x.jpg"}, "must name a .png"},
        {{"shot", "--scene", "demo", "--out", "x.png", "--size", "big"}, "--size needs WIDTHxHEIGHT"},
        {{"shot", "--scene", "demo", "--out", "x.png", "--size", "0x10"}, "--size needs WIDTHxHEIGHT"},
        {{"shot", "--scene", "demo", "--out", "x.png", "--size", "640x"}, "--size needs WIDTHxHEIGHT"},
        {{"shot", "--scene", "demo", "--out", "x.png", "--size", "-5x10"}, "--size needs WIDTHxHEIGHT"},
        {{"shot", "--scene", "demo", "--out", "x.png", "--size", "99999x10"}, "--size needs WIDTHxHEIGHT"},
        {{"shot", "--scene", "demo", "--out", "x.png", "--size"}, "--size needs a value"},
        {{"shot", "--scene", "demo", "--out", "x.png", "--dump", "-"}, "unknown option \"--dump\""},
        {{"shot", "--scene", "demo", "--out", "x.png", "--frames", "many"}, "--frames needs a whole number"},
        {{"shot", "--scene", "nosuch", "--out", "x.png"}, "unknown scene \"nosuch\""},
        {{"play", "--wat"}, "unknown option \"--wat\" for plimo play"},
        {{"play", "--record"}, "--record needs a value"},
        {{"play", "--fullscreen=yes"}, "--fullscreen takes no value"},
        {{"play", "--stats=on"}, "--stats takes no value"},
        {{"play", "--frames", "0"}, "--frames 0 is out of range"},
        {{"play", "--input", "a.txt"}, "unknown option \"--input\""},
        {{"play", "extra"}, "unexpected argument \"extra\""},
        {{"play", "--set", "novalue"}, "--set needs KEY=VALUE"},
        {{"help", "nothing"}, "no help for \"nothing\""},
    };
    test::TempDir dir;
    for (const Case& c : cases) {
        std::string joined;
        for (const auto& a : c.args) joined += a + " ";
        SCOPED_TRACE(joined);
        // There is no display here, yet the play rows must end with 2 and not with the 1 of a
        // missing display. Arguments thus have to be judged before a window is tried.
        Result r = runPlimo(dir, c.args, kNoDisplay);
        EXPECT_EQ(r.code, 2) << r.err;
        EXPECT_TRUE(contains(r.err, c.message)) << r.err;
        EXPECT_TRUE(contains(r.err, "see plimo --help")) << r.err;
        // Two lines: the complaint itself and the pointer to the help. A usage text printed in
        // full would fail here.
        EXPECT_EQ(lines(r.err), 2) << r.err;
    }
}

TEST(CliWindow, HelpIsThereForShotAndPlay) {
    test::TempDir dir;
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"shot", "--help"}, {"play", "--help"}, {"help", "shot"}, {"help", "play"}, {"play", "-h"}}) {
        Result r = runPlimo(dir, args, kNoDisplay);
        EXPECT_EQ(r.code, 0);
        // The command's name is the second word after "help" and the first word otherwise, so both
        // "help shot" and "shot --help" must print "usage: plimo shot".
        EXPECT_TRUE(contains(r.out, "usage: plimo " + std::string(args[0] == "help" ? args[1] : args[0]))) << r.out;
    }
    Result r = runPlimo(dir, {"--help"}, kNoDisplay);
    EXPECT_TRUE(contains(r.out, "plimo shot")) << r.out;
    EXPECT_TRUE(contains(r.out, "plimo play")) << r.out;
}

// Reads a PNG back with SDL_image: the size, and whether it has more than one colour.
struct Picture {
    int w = 0, h = 0;
    bool varied = false;
};

// Gives nothing when the file is missing or cannot be decoded, and the caller then prints
// IMG_GetError. If only the conversion fails, the size is still returned and varied stays false.
std::optional<Picture> readPng(const std::string& path) {
    SDL_Surface* s = IMG_Load(path.c_str());
    if (!s) return std::nullopt;
    Picture p{s->w, s->h, false};
    // One known layout of four bytes a pixel lets whole pixels be compared as single 32-bit
    // numbers, whatever format the PNG was loaded in.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    if (rgba) {
        const auto* px = static_cast<const Uint32*>(rgba->pixels);
        Uint32 first = px[0];
        // The break leaves only the inner loop, so the outer condition also tests varied to stop
        // at the first difference. The pitch is in bytes and is divided by 4 to count pixels: with
        // a pitch of 1280, row 2 starts at index 640.
        for (int y = 0; y < rgba->h && !p.varied; ++y)
            for (int x = 0; x < rgba->w; ++x)
                if (px[y * rgba->pitch / 4 + x] != first) { p.varied = true; break; }
        SDL_FreeSurface(rgba);
    }
    SDL_FreeSurface(s);
    return p;
}

TEST(CliWindow, ShotWritesAPngOfTheAskedSizeWithoutADisplay) {
    struct Case { std::vector<std::string> extra; int w, h; };
    const std::vector<Case> cases = {
        {{}, 1280, 720},
        {{"--size", "320x200"}, 320, 200},
        {{"--size=64x48", "--frames", "1"}, 64, 48},
    };
    test::TempDir dir;
    for (const Case& c : cases) {
        // The width is part of the file name, so the rows need different widths to keep one case
        // from reading a picture left by another.
        std::string out = dir.file("shot-" + std::to_string(c.w) + ".png");
        std::vector<std::string> args = {"shot", "--scene", "demo", "--frames", "30", "--out", out,
                                         "--prefs", dir.file("p.sqlite")};
        // The row's options come after the common ones, so the last row passes --frames twice, 30
        // and then 1, and the command has to accept that. It also covers the --size=64x48
        // spelling.
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        Result r = runPlimo(dir, args, kNoDisplay);
        ASSERT_EQ(r.code, 0) << r.err;
        EXPECT_TRUE(contains(r.out, "wrote " + out)) << r.out;
        auto pic = readPng(out);
        ASSERT_TRUE(pic) << IMG_GetError();
        EXPECT_EQ(pic->w, c.w);
        EXPECT_EQ(pic->h, c.h);
        EXPECT_TRUE(pic->varied) << "the picture shows something";
    }
}

// A press in the middle of a 400x400 picture moves a slider in the middle of the screen to
// one half only when the scene's screen is the picture's size (else the slider lies elsewhere).
TEST(CliWindow, ShotGivesTheSceneAScreenOfThePicturesSizeFromTheFirstFrame) {
    test::TempDir dir;
    // The stream is a temporary that is destroyed at the end of this statement, which flushes and
    // closes the file before plimo is started to read it.
    std::ofstream(dir.file("press.txt")) << "frame 2 pointer 200 200 press 0\nframe 3 release 0\nframe 5\n";
    std::string out = dir.file("slider.png");
    Result r = runPlimo(dir, {"shot", "--scene", "Slider", "--manifest", std::string(PLIMO_TEST_DIR) + "/app/fixtures/ui_manifest.json",
                              "--input", dir.file("press.txt"), "--size", "400x400", "--out", out, "--prefs",
                              dir.file("p.sqlite")}, kNoDisplay);
    ASSERT_EQ(r.code, 0) << r.err;
    SDL_Surface* s = IMG_Load(out.c_str());
    ASSERT_TRUE(s) << IMG_GetError();
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    // The converted surface has its own pixels, so the loaded one can go at once, before the
    // assertion below might leave the test.
    SDL_FreeSurface(s);
    ASSERT_TRUE(rgba);
    auto pixel = [&](int x, int y) {
        // RGBA32 means the bytes lie in the order red, green, blue, alpha on every machine, so
        // index 0 is red and 2 is blue. Rows are stepped by the pitch in bytes: with a pitch of
        // 1600, pixel (160, 200) is at 200 * 1600 + 160 * 4 = 320640.
        const auto* px = static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch + x * 4;
        return std::array<int, 3>{px[0], px[1], px[2]};
    };
    // The slider's track is blue, its filled part red: left of the middle filled, right not.
    std::array<int, 3> left = pixel(160, 200), right = pixel(240, 200);
    // The two colours were copied into arrays, so the checks below no longer need the surface.
    SDL_FreeSurface(rgba);
    // The samples lie 40 pixels to either side of the press at x = 200, clear of the boundary. The
    // limits of 200 and 60 leave room for shades that are not pure red or blue.
    EXPECT_GT(left[0], 200) << "filled up to the press";
    EXPECT_LT(left[2], 60);
    EXPECT_GT(right[2], 200) << "not filled past the press";
    EXPECT_LT(right[0], 60);
}

TEST(CliWindow, ShotOfAnUnwritablePlaceIsAFileError) {
    test::TempDir dir;
    Result r = runPlimo(dir, {"shot", "--scene", "demo", "--frames", "1", "--out", dir.file("no/such/dir/x.png"),
                              "--prefs", dir.file("p.sqlite")}, kNoDisplay);
    // A path that cannot be written ends with 1, unlike the 2 of a badly formed command line: the
    // arguments are valid here and only the directory is missing.
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(contains(r.err, "cannot write the picture")) << r.err;
}

// The command lines under "examples" in a help text, continuation lines joined, split at spaces.
std::vector<std::vector<std::string>> examplesOf(const std::string& help) {
    std::vector<std::vector<std::string>> out;
    std::stringstream lines(help);
    std::string line, pending;
    bool in = false;
    while (std::getline(lines, line)) {
        // rfind with position 0 can match only at the start of the line, so a mention of examples
        // further along does not begin the section.
        if (line.rfind("examples", 0) == 0) {
            in = true;
            continue;
        }
        if (!in) continue;
        // A blank line ends the section. One placed directly under the heading would give an empty
        // list, which the test below reports as a help text without examples.
        if (line.empty()) break;
        pending += line;
        if (!pending.empty() && pending.back() == '\\') {
            // Only the backslash is dropped, and the next line is added to what is pending. "plimo
            // shot \" followed by "  --out x.png" becomes one command of four words. Quotes have
            // no special meaning, so an argument with a space in it would be split.
            pending.pop_back();
            continue;
        }
        std::stringstream words(pending);
        std::vector<std::string> args;
        for (std::string w; words >> w;) args.push_back(w);
        pending.clear();
        if (!args.empty()) out.push_back(args);
    }
    return out;
}

// Pasted from a help text, each example works: files it reads are the source folder's, files
// it writes land in a temporary folder.
TEST(CliWindow, EveryExampleOfEveryHelpTextWorks) {
    test::Xvfb xvfb;
    test::TempDir dir;
    // The parent of the test folder is the base for the relative paths that the examples read.
    const std::string source = std::filesystem::path(PLIMO_TEST_DIR).parent_path().string();
    int ran = 0;
    for (const std::vector<std::string>& helpArgs : std::vector<std::vector<std::string>>{
             {"--help"}, {"run", "--help"}, {"shot", "--help"}, {"play", "--help"}, {"check", "--help"}}) {
        Result help = runPlimo(dir, helpArgs, kNoDisplay);
        ASSERT_EQ(help.code, 0);
        auto examples = examplesOf(help.out);
        EXPECT_FALSE(examples.empty()) << "plimo " << helpArgs[0] << " --help shows examples:\n" << help.out;
        for (const std::vector<std::string>& example : examples) {
            std::string shown;
            for (const auto& a : example) shown += a + " ";
            SCOPED_TRACE(shown);
            // The first word must be plimo and a command must follow, since args[0] is read below
            // without a further check.
            ASSERT_GE(example.size(), 2u);
            ASSERT_EQ(example[0], "plimo");
            std::vector<std::string> args(example.begin() + 1, example.end());
            for (size_t i = 0; i < args.size(); ++i) {
                // The word before decides what this one is, so only options and values written as
                // separate words are recognised, not --out=x.png. Rewriting in place is harmless
                // to this test, because only values change and the option names stay as they were.
                const std::string& before = i ? args[i - 1] : std::string();
                // Only the file name is kept, so an example's "pics/a.png" becomes a.png in the
                // temporary folder. A "-" after --dump is not a file name and is passed on
                // unchanged.
                bool writes = before == "--out" || before == "--prefs" || before == "--record" ||
                              (before == "--dump" && args[i] != "-");
                // The check command takes its file as a plain argument with no option before it,
                // so it is known by its position right after the command.
                bool reads = before == "--input" || (args[0] == "check" && i == 1);
                if (writes) args[i] = dir.file(std::filesystem::path(args[i]).filename().string());
                else if (reads && args[i][0] != '/') args[i] = source + "/" + args[i];
            }
            std::map<std::string, std::string> env = kNoDisplay;
            if (args[0] == "play") {
                // Without a virtual display the play examples are passed over and not counted,
                // while the others still run.
                if (!xvfb.ok()) continue;
                env = {{"DISPLAY", xvfb.display()}, {"SDL_VIDEODRIVER", "x11"}, {"WAYLAND_DISPLAY", ""}};
                // Without a frame limit play would go on until its window is closed, and the test
                // would wait for it. Five frames are added only if the example sets no limit
                // itself.
                if (std::find(args.begin(), args.end(), "--frames") == args.end()) args.insert(args.end(), {"--frames", "5"});
            }
            Result r = runPlimo(dir, args, env);
            EXPECT_EQ(r.code, 0) << r.err;
            ++ran;
        }
    }
    // Guards against a pass in which hardly anything was run. When play examples are passed over,
    // the remaining ones must reach 8 by themselves.
    EXPECT_GE(ran, 8);
}

TEST(CliWindow, PlayRecordsAScriptThatRunReplays) {
    test::Xvfb xvfb;
    if (!xvfb.ok()) GTEST_SKIP() << xvfb.why();
    test::TempDir dir;
    std::string rec = dir.file("rec.txt");
    // Play and replay get separate preference files, so the replay cannot depend on settings that
    // the first run stored.
    Result r = runPlimo(dir, {"play", "--scene", "demo", "--frames", "12", "--record", rec, "--prefs", dir.file("a.sqlite")},
                        {{"DISPLAY", xvfb.display()}, {"SDL_VIDEODRIVER", "x11"}, {"WAYLAND_DISPLAY", ""}});
    ASSERT_EQ(r.code, 0) << r.err;
    std::string script = readAll(rec);
    EXPECT_TRUE(contains(script, "frame 12 dt ")) << script;
    // No --frames is given, so the 12 frames reported below must come from the recorded script.
    // The replay also has to work without the display the recording needed.
    Result replay = runPlimo(dir, {"run", "--scene", "demo", "--input", rec, "--prefs", dir.file("b.sqlite")}, kNoDisplay);
    EXPECT_EQ(replay.code, 0) << replay.err;
    EXPECT_TRUE(contains(replay.out, "for 12 frames")) << replay.out;
}

// The summary on standard output, in its four lines, only with --stats; the play's own lines
// (none here) stay on standard error.
TEST(CliWindow, PlayWithStatsPrintsASummaryOfEveryFrameWhenItEnds) {
    test::Xvfb xvfb;
    if (!xvfb.ok()) GTEST_SKIP() << xvfb.why();
    test::TempDir dir;
    const std::map<std::string, std::string> env = {
        {"DISPLAY", xvfb.display()}, {"SDL_VIDEODRIVER", "x11"}, {"WAYLAND_DISPLAY", ""}};
    Result r =
        runPlimo(dir, {"play", "--scene", "level1", "--frames", "30", "--stats", "--prefs", dir.file("p.sqlite")}, env);
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // Times must have exactly three decimals: "0.125" fits, "0.12" and "12" do not.
    const std::string ms = "[0-9]+\\.[0-9]{3}";
    const std::regex summary(
        "frames: 30 in [0-9]+\\.[0-9]{2} s \\([0-9]+\\.[0-9] per second\\)\n"
        "update ms: mean " +
        ms + ", median " + ms + ", 95th percentile " + ms +
        "\n"
        "draw ms: mean " +
        ms + ", median " + ms + ", 95th percentile " + ms +
        "\n"
        "slowest frame: ([0-9]+), update " +
        ms + " ms, draw " + ms + " ms\n");
    std::smatch m;
    // The whole output must match, so a missing, extra or reordered line fails. The match keeps
    // iterators into r.out, so r has to live as long as m is used.
    ASSERT_TRUE(std::regex_match(r.out, m, summary)) << r.out;
    // The slowest frame's number is the only capture group; the other parentheses in the pattern
    // are escaped and stand for themselves. Frames are numbered from 1, so 0 and 31 are both wrong
    // for a run of 30.
    int slowest = std::stoi(m[1].str());
    EXPECT_GE(slowest, 1);
    EXPECT_LE(slowest, 30);

    // The same scene and display again without the option, to show that the summary comes from
    // --stats and is not printed at the end of every play.
    Result plain = runPlimo(dir, {"play", "--scene", "level1", "--frames", "3", "--prefs", dir.file("p.sqlite")}, env);
    EXPECT_EQ(plain.code, 0) << plain.err;
    EXPECT_EQ(plain.out, "") << "no summary without --stats";
}

}  // namespace
}  // namespace plimo
