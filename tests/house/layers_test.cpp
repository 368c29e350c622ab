// The layers, checked: game logic sees only the engine's platform headers, the engine never
// sees the front end or the command, and no library type reaches platform/ or the logic.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace plimo {
namespace {

namespace fs = std::filesystem;

// parent_path() drops the last component, so the macro must name the tests folder without a
// trailing slash: "/x/tests" leads to "/x/src", but "/x/tests/" would lead to "/x/tests/src".
const fs::path kSource = fs::path(PLIMO_TEST_DIR).parent_path() / "src";

// Folders of game logic (the build's own list): they may include each other, platform/ and the
// standard library.
std::vector<std::string> logicFolders() {
    std::vector<std::string> out;
    std::string list = PLIMO_LOGIC_FOLDERS;
    // The last entry has no comma after it, so the end of the list stands in for one. With
    // "ball,state", semi is 4, then 10, and start becomes 11, past the size, which ends the loop.
    // Empty entries are skipped.
    for (size_t start = 0; start <= list.size();) {
        size_t semi = list.find(',', start);
        if (semi == std::string::npos) semi = list.size();
        if (semi > start) out.push_back(list.substr(start, semi - start));
        start = semi + 1;
    }
    return out;
}
const std::vector<std::string> kLogicFolders = logicFolders();
// Libraries only the engine, the front end and the command may see.
const std::vector<std::string> kLibraries = {"box2d/", "SDL", "sqlite3", "nlohmann/", "gtest/", "benchmark/"};

struct Include {
    std::string file;  // relative to src/
    int line;
    std::string target;
    bool quoted;
};

// A plain text scan, not a preprocessor: an include inside an inactive #if counts too, while one
// behind // does not, as its line begins with a slash.
std::vector<Include> includesOf(const fs::path& file) {
    std::vector<Include> out;
    std::ifstream in(file);
    std::string line;
    for (int n = 1; std::getline(in, line); ++n) {
        size_t hash = line.find_first_not_of(" \t");
        if (hash == std::string::npos || line.compare(hash, 8, "#include") != 0) continue;
        size_t open = line.find_first_of("\"<", hash + 8);
        if (open == std::string::npos) continue;
        // For `#include "state/tags.h"`, open is 9 and close is 22, so the target is the 12
        // characters between them.
        size_t close = line.find(line[open] == '"' ? '"' : '>', open + 1);
        out.push_back({fs::relative(file, kSource).string(), n, line.substr(open + 1, close - open - 1), line[open] == '"'});
    }
    return out;
}

// A path without a slash gives the empty text, which callers read as "directly in src/" for a file
// and "no folder named" for a target.
std::string topFolder(const std::string& relative) {
    size_t slash = relative.find('/');
    return slash == std::string::npos ? "" : relative.substr(0, slash);
}

bool startsWith(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

bool isLogicFile(const std::string& relative) {
    const std::string top = topFolder(relative);
    // Of the files directly in src/, only those named behaviours with some extension count as
    // logic.
    if (top.empty()) return startsWith(relative, "behaviours.");
    return std::find(kLogicFolders.begin(), kLogicFolders.end(), top) != kLogicFolders.end();
}

bool isLibrary(const Include& inc) {
    // Entries match as prefixes, so "SDL" without a slash covers a header of that name as well as
    // folders that begin with it.
    for (const std::string& lib : kLibraries)
        if (startsWith(inc.target, lib)) return true;
    return false;
}

/// Why `inc` breaks a layer, or the empty text.
std::string breach(const Include& inc) {
    const std::string top = topFolder(inc.file);
    // This must come before the check for quotes, or a library included with angle brackets would
    // pass as a standard header.
    if (isLibrary(inc) && (top == "platform" || isLogicFile(inc.file)))
        return "a library header where only platform/ may be seen";
    if (!inc.quoted) return "";
    const std::string target = topFolder(inc.target);
    if (top == "platform" && target != "platform") return "platform/ includes only platform/";
    if (isLogicFile(inc.file)) {
        // behaviours.h lies in no folder, so the folder list cannot admit it and it is named here.
        bool allowed = target == "platform" || inc.target == "behaviours.h" ||
                       std::find(kLogicFolders.begin(), kLogicFolders.end(), target) != kLogicFolders.end();
        if (!allowed) return "game logic includes only platform/ and the logic folders";
    }
    if (top == "engine" && (target == "frontend" || target == "app")) return "the engine never sees the front end or the command";
    if (top == "frontend" && target == "app") return "the front end never sees the command";
    return "";
}

TEST(Layers, EveryIncludeKeepsToItsLayer) {
    // Iterating a missing directory would throw, so the test ends here with the path in its
    // message.
    ASSERT_TRUE(fs::is_directory(kSource)) << kSource;
    int files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(kSource)) {
        const std::string ext = entry.path().extension().string();
        if (ext != ".h" && ext != ".cpp") continue;
        ++files;
        for (const Include& inc : includesOf(entry.path())) {
            const std::string why = breach(inc);
            EXPECT_TRUE(why.empty()) << "src/" << inc.file << ":" << inc.line << " includes " << inc.target << ": " << why;
        }
    }
    // A scan that finds no files meets no breach; this count and the next keep an empty tree or
    // folder list from passing as success.
    EXPECT_GT(files, 50) << "the source tree was not found where the test looks";
    EXPECT_GE(kLogicFolders.size(), 5u) << "the build's list of logic folders did not arrive";
}

// breach() looks only at the text of an Include, so these files need not exist.
TEST(Layers, TheCheckSeesABreach) {
    // The rule itself, on includes a careless change would add.
    EXPECT_FALSE(breach({"ball/player.cpp", 1, "engine/scene_runtime.h", true}).empty());
    EXPECT_FALSE(breach({"hazards/boss.cpp", 1, "box2d/box2d.h", false}).empty());
    EXPECT_FALSE(breach({"state/names.h", 1, "frontend/renderer.h", true}).empty());
    EXPECT_FALSE(breach({"platform/object.h", 1, "engine/runtime.h", true}).empty());
    EXPECT_FALSE(breach({"engine/dump.cpp", 1, "frontend/shot.h", true}).empty());
    EXPECT_TRUE(breach({"ball/player.cpp", 1, "state/tags.h", true}).empty());
    EXPECT_TRUE(breach({"camera/camerafollow.cpp", 1, "ball/player.h", true}).empty());
    EXPECT_TRUE(breach({"engine/dump.cpp", 1, "nlohmann/json.hpp", false}).empty());
    EXPECT_TRUE(breach({"ball/player.cpp", 1, "vector", false}).empty());
}

}  // namespace
}  // namespace plimo
