// The window and picture commands as a user runs them: plimo, plimo play and plimo shot.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <map>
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
int lines(const std::string& s) { return static_cast<int>(std::count(s.begin(), s.end(), '\n')); }

const std::map<std::string, std::string> kNoDisplay = {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}};

TEST(CliWindow, WithoutADisplayPlimoSaysSoInOneLineAndPointsToHeadlessRuns) {
    test::TempDir dir;
    Result r = runPlimo(dir, {}, kNoDisplay);
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(lines(r.out), 1) << r.out;
    EXPECT_TRUE(contains(r.out, "no display")) << r.out;
    EXPECT_TRUE(contains(r.out, "plimo run")) << r.out;
    EXPECT_TRUE(contains(r.out, "plimo shot")) << r.out;
    EXPECT_EQ(r.err, "");
}

TEST(CliWindow, PlayWithoutADisplayIsAnErrorNotAHang) {
    test::TempDir dir;
    Result r = runPlimo(dir, {"play", "--frames", "3"}, kNoDisplay);
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(contains(r.err, "no display")) << r.err;
}

TEST(CliWindow, BadArgumentsOfShotAndPlayExitTwoWithOneClearLine) {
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
        Result r = runPlimo(dir, c.args, kNoDisplay);
        EXPECT_EQ(r.code, 2) << r.err;
        EXPECT_TRUE(contains(r.err, c.message)) << r.err;
        EXPECT_TRUE(contains(r.err, "see plimo --help")) << r.err;
        EXPECT_EQ(lines(r.err), 2) << r.err;
    }
}

TEST(CliWindow, HelpIsThereForShotAndPlay) {
    test::TempDir dir;
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"shot", "--help"}, {"play", "--help"}, {"help", "shot"}, {"help", "play"}, {"play", "-h"}}) {
        Result r = runPlimo(dir, args, kNoDisplay);
        EXPECT_EQ(r.code, 0);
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

std::optional<Picture> readPng(const std::string& path) {
    SDL_Surface* s = IMG_Load(path.c_str());
    if (!s) return std::nullopt;
    Picture p{s->w, s->h, false};
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    if (rgba) {
        const auto* px = static_cast<const Uint32*>(rgba->pixels);
        Uint32 first = px[0];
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
        std::string out = dir.file("shot-" + std::to_string(c.w) + ".png");
        std::vector<std::string> args = {"shot", "--scene", "demo", "--frames", "30", "--out", out,
                                         "--prefs", dir.file("p.sqlite")};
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

TEST(CliWindow, ShotOfAnUnwritablePlaceIsAFileError) {
    test::TempDir dir;
    Result r = runPlimo(dir, {"shot", "--scene", "demo", "--frames", "1", "--out", dir.file("no/such/dir/x.png"),
                              "--prefs", dir.file("p.sqlite")}, kNoDisplay);
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(contains(r.err, "cannot write the picture")) << r.err;
}

TEST(CliWindow, PlayRecordsAScriptThatRunReplays) {
    test::Xvfb xvfb;
    if (!xvfb.ok()) GTEST_SKIP() << xvfb.why();
    test::TempDir dir;
    std::string rec = dir.file("rec.txt");
    Result r = runPlimo(dir, {"play", "--scene", "demo", "--frames", "12", "--record", rec, "--prefs", dir.file("a.sqlite")},
                        {{"DISPLAY", xvfb.display()}, {"SDL_VIDEODRIVER", "x11"}, {"WAYLAND_DISPLAY", ""}});
    ASSERT_EQ(r.code, 0) << r.err;
    std::string script = readAll(rec);
    EXPECT_TRUE(contains(script, "frame 12 dt ")) << script;
    Result replay = runPlimo(dir, {"run", "--scene", "demo", "--input", rec, "--prefs", dir.file("b.sqlite")}, kNoDisplay);
    EXPECT_EQ(replay.code, 0) << replay.err;
    EXPECT_TRUE(contains(replay.out, "for 12 frames")) << replay.out;
}

}  // namespace
}  // namespace plimo
