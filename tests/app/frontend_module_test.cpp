// The front end is a module the plimo command loads only to show something: the headless
// commands never load SDL, and a plimo without its module says so in one line.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "support/harness.h"
#include "support/plimo_process.h"

namespace plimo {
namespace {

namespace fs = std::filesystem;
using test::Result;
using test::runPlimo;

bool contains(const std::string& s, const std::string& part) { return s.find(part) != std::string::npos; }
int lines(const std::string& s) { return static_cast<int>(std::count(s.begin(), s.end(), '\n')); }

// The shared libraries the dynamic loader opened for one run of plimo, as glibc's LD_DEBUG=libs
// tells them (into files of `dir`, one per process).
std::string librariesLoaded(const test::TempDir& dir, const std::vector<std::string>& args,
                            std::map<std::string, std::string> env, Result& result) {
    const std::string prefix = "ld-" + std::to_string(std::hash<std::string>{}(args.empty() ? "" : args[0]));
    env["LD_DEBUG"] = "libs";
    env["LD_DEBUG_OUTPUT"] = dir.file(prefix);
    result = runPlimo(dir, args, env);
    std::string log;
    for (const fs::directory_entry& e : fs::directory_iterator(dir.path()))
        if (e.path().filename().string().rfind(prefix + ".", 0) == 0) {
            log += test::readAll(e.path().string());
            fs::remove(e.path());
        }
    return log;
}

TEST(FrontEndModule, OnlyTheCommandsThatShowSomethingLoadSdl) {
    test::TempDir dir;
    const std::map<std::string, std::string> noDisplay = {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}};
    struct Case {
        std::vector<std::string> args;
        int code;
        bool loadsSdl;
    };
    const std::vector<Case> cases = {
        {{"run", "--scene", "level1", "--frames", "5", "--prefs", dir.file("p.sqlite")}, 0, false},
        {{"check"}, 0, false},
        {{"--help"}, 0, false},
        {{"run", "--help"}, 0, false},
        {{"play"}, 1, false},  // no display named: known without the front end
        {{"shot", "--scene", "menu", "--frames", "1", "--size", "64x48", "--out", dir.file("m.png"), "--prefs",
          dir.file("p.sqlite")},
         0,
         true},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const auto& a : c.args) shown += a + " ";
        SCOPED_TRACE(shown);
        Result r;
        std::string log = librariesLoaded(dir, c.args, noDisplay, r);
        EXPECT_EQ(r.code, c.code) << r.err;
        ASSERT_TRUE(contains(log, "libstdc++")) << "LD_DEBUG told what was loaded:\n" << log;
        EXPECT_EQ(contains(log, "libSDL2"), c.loadsSdl) << log;
        EXPECT_EQ(contains(log, "plimo-frontend.so"), c.loadsSdl) << log;
    }
}

// A copy of plimo in a folder of its own, with or without something in the module's place.
TEST(FrontEndModule, APlimoWithoutAUsableModuleRunsHeadlessAndSaysWhyItCannotShow) {
    const fs::path installed = fs::path(PLIMO_INSTALL_MODULE_DIR) / "plimo-frontend.so";
    if (fs::exists(installed)) GTEST_SKIP() << "an installed front end at " << installed << " would be found";
    struct Case {
        const char* name;
        const char* moduleText;  ///< null: no file in the module's place
        const char* message;
    };
    const std::vector<Case> cases = {
        {"missing", nullptr, "the front end plimo-frontend.so, which plimo play and plimo shot need, is not installed"},
        {"not a library", "not a shared library\n", "cannot load the front end"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        fs::create_directory(dir.file("bin"));
        const std::string plimo = dir.file("bin/plimo");
        fs::copy_file(PLIMO_BINARY, plimo);
        if (c.moduleText) std::ofstream(dir.file("bin/plimo-frontend.so")) << c.moduleText;

        Result run =
            runPlimo(dir, {"run", "--scene", "demo", "--frames", "3", "--prefs", dir.file("p.sqlite")}, {}, plimo);
        EXPECT_EQ(run.code, 0) << run.err;
        EXPECT_TRUE(contains(run.out, "ran \"demo\" for 3 frames")) << run.out;

        Result shot = runPlimo(
            dir,
            {"shot", "--scene", "demo", "--frames", "1", "--out", dir.file("d.png"), "--prefs", dir.file("p.sqlite")},
            {}, plimo);
        // A named display that is never reached: the module is needed before the display is tried.
        Result play = runPlimo(dir, {"play", "--frames", "1"}, {{"DISPLAY", ":1999"}}, plimo);
        for (const Result* r : {&shot, &play}) {
            EXPECT_EQ(r->code, 1) << r->err;
            EXPECT_EQ(lines(r->err), 1) << r->err;
            EXPECT_TRUE(contains(r->err, std::string("plimo: ") + c.message)) << r->err;
            if (c.moduleText) EXPECT_TRUE(contains(r->err, dir.file("bin/plimo-frontend.so"))) << r->err;
            else EXPECT_TRUE(contains(r->err, dir.file("bin"))) << "names where it looked: " << r->err;
        }
        EXPECT_FALSE(fs::exists(dir.file("d.png")));
    }
}

}  // namespace
}  // namespace plimo
