// Content reads only inside its folder (the manifest's, or a lone scene's own), and a message
// quotes at most the start of a long value.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/scene_file.h"
#include "support/harness.h"

namespace plimo {
namespace {

namespace fs = std::filesystem;

// Creates the folders on the way to `path`, so callers can lay files out in any order. Binary mode
// keeps the bytes exactly as given, and a second write to the same path replaces the text, which
// the loop over lone scenes relies on.
void write(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// What lies outside the content folder: a private text and a JSON file whose key names are
// private too. No message may show either.
constexpr const char* kPrivateText = "PRIVATE first line of a file that is not content\nmore\n";
// A well-formed scene rather than junk: had it been read, a complaint about its unknown key would
// carry the word that the test below searches for.
constexpr const char* kPrivateJson = R"({ "objects": [ { "name": "PRIVATE", "PRIVATEKEY": 1 } ] })";

/// A machine with content in `root/`, some files beside it, and a lone scene in `lone/`.
struct Machine {
    // Must stay the first member: `top` is initialised from it and `root` from `top`, in the order
    // of declaration.
    test::TempDir tmp;
    fs::path top = tmp.path(), root = top / "root";

    // Lays out everything but the scene and the manifest, which `manifestWith` or the test itself
    // adds.
    Machine() {
        write(top / "outside.txt", kPrivateText);
        write(top / "outside.json", kPrivateJson);
        write(top / "root-old" / "part.json", kPrivateJson);  // named like the root, but not in it
        write(root / "parts" / "hud.json", R"({ "objects": [ { "name": "Hud" } ] })");
        write(root / "templates" / "crate.json", R"({ "objects": [ { "name": "Crate" } ] })");
        // The target comes first, the link second. Both links need the "parts" folder, which
        // writing hud.json has already made.
        fs::create_symlink(top / "outside.json", root / "parts" / "away.json");
        fs::create_symlink(root / "parts" / "hud.json", root / "parts" / "same.json");
        // Stays empty; it exists so that the include "../sub/../parts/hud.json" passes through a
        // real folder.
        fs::create_directories(root / "sub");
        write(top / "lone" / "sibling.json", R"({ "objects": [ { "name": "Sibling" } ] })");
    }

    /// The manifest of one scene, "scenes/scene.json", holding `sceneText`.
    std::string manifestWith(const std::string& sceneText) {
        // The scene lies one folder below the root and its includes start from its own folder. So
        // "../" leads to `root`, and "../../" to `top`, where the outside files are.
        write(root / "scenes" / "scene.json", sceneText);
        write(root / "manifest.json", R"({ "scenes": [ { "name": "scene", "file": "scenes/scene.json" } ] })");
        return (root / "manifest.json").string();
    }
};

// The path goes into the JSON unescaped, so it must hold no quote or backslash; the same goes for
// `playing` and `usingTemplate`.
std::string including(const std::string& path) {
    return R"({ "include": [")" + path + R"("], "objects": [ { "name": "Own" } ] })";
}
std::string playing(const std::string& clip) {
    return R"({ "objects": [ { "name": "Speaker", "components": [ { "type": "sound", "clip": ")" + clip +
           R"(" } ] } ] })";
}
std::string usingTemplate(const std::string& path) {
    return R"({ "objects": [ { "name": "Box", "template": ")" + path + R"(" } ] })";
}

/// Every message of starting the scene in the game, or "" when it started.
std::string startInGame(const std::string& manifestPath) {
    // Takes the same route as a game: manifest, scene builder, then a start by the name that
    // `manifestWith` gives the scene.
    test::Harness h;
    Diagnostics m;
    h.runtime.setManifest(loadManifest(manifestPath, m));
    // A faulty manifest is told at once, so its messages are not hidden behind a failed start.
    if (!m.empty()) return m.format();
    h.runtime.setSceneBuilder(fileSceneBuilder());
    try {
        h.runtime.startScene("scene");
    } catch (const ContentError& e) {
        return e.what();
    }
    return "";
}

// One path and what becomes of it. The scene text is made by a function because absolute paths
// depend on the temporary folder, which exists only once the test has built its `Machine`.
struct PathCase {
    const char* name;
    std::function<std::string(const Machine&)> scene;  // the scene file's text
    const char* field;                                 // "" when the scene loads
    const char* message = "";
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// `PathCase`; without it a failing case would be printed as raw bytes.
void PrintTo(const PathCase& c, std::ostream* os) { *os << c.name; }

const std::vector<PathCase>& pathCases() {
    // Paths count from root/scenes. In "../templates/../../outside.json" the steps lead to root,
    // root/templates, root and then `top`, so it leaves the folder although it starts inside.
    // "../../root-old/part.json" ends in a folder whose path begins with the same characters as
    // the root's, which a plain comparison of text prefixes would let through.
    static const std::vector<PathCase> cases = {
        {"an include leaving the folder", [](const Machine&) { return including("../../outside.json"); }, "include[0]",
         "the included file \"../../outside.json\" leads outside the content folder"},
        {"a text file outside", [](const Machine&) { return including("../../outside.txt"); }, "include[0]",
         "the included file \"../../outside.txt\" leads outside the content folder"},
        {"an absolute include", [](const Machine& m) { return including((m.top / "outside.json").string()); },
         "include[0]", "is an absolute path; content names only files inside the content folder, by relative paths"},
        {"an absolute include inside the folder",
         [](const Machine& m) { return including((m.root / "parts" / "hud.json").string()); }, "include[0]",
         "is an absolute path"},
        {"a template leaving the folder",
         [](const Machine&) { return usingTemplate("../templates/../../outside.json"); }, "template",
         "the template file \"../templates/../../outside.json\" leads outside the content folder"},
        {"a folder named like the root", [](const Machine&) { return including("../../root-old/part.json"); },
         "include[0]", "leads outside the content folder"},
        {"a link inside pointing outside", [](const Machine&) { return including("../parts/away.json"); }, "include[0]",
         "the included file \"../parts/away.json\" leads outside the content folder"},
        {"a link inside pointing inside", [](const Machine&) { return including("../parts/same.json"); }, ""},
        {"out and back in by a folder", [](const Machine&) { return including("../sub/../parts/hud.json"); }, ""},
        {"out of the folder and back in", [](const Machine&) { return including("../../root/parts/hud.json"); }, ""},
        {"a template inside", [](const Machine&) { return usingTemplate("../templates/crate.json"); }, ""},
        // A sound's clip is named from the content folder itself.
        {"a sound file leaving the folder", [](const Machine&) { return playing("../outside.txt"); }, "sound.clip",
         "the sound file \"../outside.txt\" leads outside the content folder"},
        {"an absolute sound file", [](const Machine& m) { return playing((m.top / "outside.txt").string()); },
         "sound.clip", "is an absolute path"},
        {"a sound file inside", [](const Machine&) { return playing("sounds/../parts/hud.json"); }, ""},
        {"a built-in sound", [](const Machine&) { return playing("jump"); }, ""},
    };
    return cases;
}

class ContentPaths : public ::testing::TestWithParam<PathCase> {};

// Puts each case to both the checker and the game, which must agree: either both accept the scene,
// or the game stops with exactly the text of the checker's single diagnostic.
TEST_P(ContentPaths, StayInsideTheManifestsFolder) {
    const PathCase& c = GetParam();
    Machine m;
    const std::string manifest = m.manifestWith(c.scene(m));
    Diagnostics checked = checkManifest(manifest);
    const std::string inGame = startInGame(manifest);
    // An empty `field` marks a case that loads, so there is no diagnostic to compare.
    if (!*c.field) {
        EXPECT_TRUE(checked.empty()) << checked.format();
        EXPECT_EQ(inGame, "");
        return;
    }
    // An assertion that ends the test, because the next line reads the first item.
    ASSERT_EQ(checked.items.size(), 1u) << checked.format();
    const Diagnostic& d = checked.items[0];
    // The fault belongs to the scene that names the path, not to the file the path leads to.
    EXPECT_EQ(d.file, (m.root / "scenes" / "scene.json").lexically_normal().string());
    EXPECT_EQ(d.field, c.field);
    // Only a part is compared, since some messages also quote an absolute path that differs from
    // run to run.
    EXPECT_NE(d.message.find(c.message), std::string::npos) << d.message;
    EXPECT_EQ(inGame, d.format());
    EXPECT_EQ(inGame.find("PRIVATE"), std::string::npos) << inGame;
}

INSTANTIATE_TEST_SUITE_P(SceneFile, ContentPaths, ::testing::ValuesIn(pathCases()),
                         [](const ::testing::TestParamInfo<PathCase>& testInfo) {
                             // Test names may hold only letters, digits and underscores, and must
                             // differ. "a built-in sound" becomes "a_built_in_sound", so two cases
                             // must not differ in punctuation alone.
                             std::string n = testInfo.param.name;
                             for (char& ch : n)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return n;
                         });

// Here paths start from the root itself, so a single "../" already leaves it. Each bad entry gets
// its own diagnostic, in manifest order, and costs only that entry.
TEST(ContentPaths, ManifestScenesStayInsideItsFolder) {
    Machine m;
    write(m.root / "manifest.json", R"({ "scenes": [
        { "name": "up", "file": "../outside.json" },
        { "name": "far", "file": ")" + (m.top / "outside.json").string() +
                                        R"(" },
        { "name": "linked", "file": "parts/away.json" },
        { "name": "fine", "file": "parts/hud.json" } ] })");
    Diagnostics d;
    Manifest manifest = loadManifest((m.root / "manifest.json").string(), d);
    ASSERT_EQ(d.items.size(), 3u) << d.format();
    EXPECT_EQ(d.items[0].field, "scenes[0].file");
    EXPECT_EQ(d.items[0].message,
              "the file \"../outside.json\" of scene \"up\" leads outside the content folder, which content files may "
              "not leave");
    EXPECT_EQ(d.items[1].field, "scenes[1].file");
    EXPECT_NE(d.items[1].message.find("is an absolute path"), std::string::npos) << d.items[1].message;
    EXPECT_EQ(d.items[2].field, "scenes[2].file");
    EXPECT_NE(d.items[2].message.find("leads outside the content folder"), std::string::npos) << d.items[2].message;
    // Of four entries three are refused; the good one, though listed last, is kept.
    ASSERT_EQ(manifest.scenes.size(), 1u);
    EXPECT_EQ(manifest.scenes[0].name, "fine");
}

// A scene loaded on its own reads from its own folder: its siblings, but nothing above.
TEST(ContentPaths, ALoneSceneReadsFromItsOwnFolder) {
    Machine m;
    struct Case {
        std::string include;
        bool loads;
    };
    // The second file exists and is valid, so it can be refused only for where it lies: "../root"
    // leaves "lone", which is the content folder when no manifest is involved.
    for (const Case& c : {Case{"sibling.json", true}, Case{"../root/parts/hud.json", false}}) {
        SCOPED_TRACE(c.include);
        const fs::path scene = m.top / "lone" / "scene.json";
        write(scene, including(c.include));
        test::Harness h;
        Diagnostics d;
        // `loadSceneFile` gathers its faults in `d` instead of throwing, so both outcomes are read
        // from there after the start.
        h.runtime.startScene("lone", [&](SceneRuntime& s) { loadSceneFile(s, scene.string(), d); });
        if (c.loads) {
            EXPECT_TRUE(d.empty()) << d.format();
            // No diagnostics alone would not show that the include was read; the object from
            // sibling.json does.
            EXPECT_NE(h.scene().findPath("Sibling"), nullptr);
        } else {
            ASSERT_EQ(d.items.size(), 1u) << d.format();
            EXPECT_NE(d.items[0].message.find("leads outside the content folder"), std::string::npos) << d.format();
        }
    }
}

// --- long values in messages -------------------------------------------------------------------

std::string repeat(const std::string& piece, size_t times) {
    // `times` counts pieces, not bytes: 79 two-byte letters make 158 bytes.
    std::string s;
    for (size_t i = 0; i < times; ++i) s += piece;
    return s;
}

/// Characters of well-formed UTF-8 text, or -1 when it is not well formed.
long utf8Chars(const std::string& s) {
    long chars = 0;
    // Each round takes one whole character: `i` moves on by its bytes, `chars` by one.
    for (size_t i = 0; i < s.size(); ++chars) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // The top bits of the first byte give the length: 0xC3 >> 5 is 6, so 2 bytes; 0xE2 >> 4 is
        // 14, so 3; 0xF0 >> 3 is 30, so 4. A byte that cannot start a character gives 0.
        size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        // Catches a character cut off by the end of the text, which is what a cut at a byte count
        // could leave.
        if (n == 0 || i + n > s.size()) return -1;
        // Every further byte of a character must have the form 10xxxxxx.
        for (size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return -1;
        i += n;
    }
    return chars;
}

// Puts 10000 or more characters where a message quotes them, or where a diagnostic names its
// object or field, and expects 79 of them and an ellipsis: 80 characters, whatever their length in
// bytes.
TEST(ContentMessages, QuoteAtMostEightyCharactersOfAValue) {
    const std::string x = repeat("x", 10000);
    // One piece is 4 characters in 1 + 2 + 3 + 4 = 10 bytes, so a cut counted in bytes would soon
    // fall inside a character.
    const std::string mixed = repeat("a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", 2500);  // a, é, €, 😀
    struct Case {
        const char* name;
        std::string scene;
        std::string shown;  // the cut value as the message shows it
        const char* where;  // "message", "object" or "field"
    };
    // For the mixed text, 19 whole pieces are 76 characters in 190 bytes; the next three
    // characters add 1 + 2 + 3 = 6 bytes, which gives 79 characters in 196 bytes. In the malformed
    // text the opening quote belongs to the token, so it leaves room for only 78 letters before
    // the ellipsis.
    const std::vector<Case> cases = {
        {"a long text",
         R"({ "objects": [ { "name": "Box", "components": [ { "type": "sprite", "shape": ")" + x + R"(" } ] } ] })",
         "\"" + repeat("x", 79) + "\xE2\x80\xA6\" is not one of", "message"},
        {"two-byte letters",
         R"({ "objects": [ { "name": "Box", "components": [ { "type": "sprite", "shape": ")" +
             repeat("\xC4\x9F", 10000) + R"(" } ] } ] })",
         "\"" + repeat("\xC4\x9F", 79) + "\xE2\x80\xA6\"", "message"},
        {"letters of every length",
         R"({ "objects": [ { "name": "Box", "components": [ { "type": "sprite", "shape": ")" + mixed + R"(" } ] } ] })",
         "\"" + mixed.substr(0, 19 * 10 + 6) + "\xE2\x80\xA6\"", "message"},
        {"a long include path", R"({ "include": [")" + x + R"("], "objects": [] })",
         "cannot read the included file \"" + repeat("x", 79) + "\xE2\x80\xA6\"", "message"},
        {"a long object name", R"({ "objects": [ { "name": ")" + x + R"(", "positon": [0, 0] } ] })",
         repeat("x", 79) + "\xE2\x80\xA6", "object"},
        {"a long key", R"({ "objects": [ { "name": "Box", ")" + x + R"(": 1 } ] })", repeat("x", 79) + "\xE2\x80\xA6",
         "field"},
        // A tab inside a text is malformed; the parser quotes the whole text read so far.
        {"a long token in malformed text", R"({ "objects": [ ")" + x + "\t\" ] }",
         "last read: '\"" + repeat("x", 78) + "\xE2\x80\xA6'", "message"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        write(dir.file("scene.json"), c.scene);
        test::Harness h;
        Diagnostics d;
        h.runtime.startScene("long", [&](SceneRuntime& s) { loadSceneFile(s, dir.file("scene.json"), d); });
        ASSERT_EQ(d.items.size(), 1u) << d.format();
        const Diagnostic& e = d.items[0];
        // Made into strings first, because comparing the pointers would compare addresses.
        const std::string& part = std::string(c.where) == "object"  ? e.object
                                  : std::string(c.where) == "field" ? e.field
                                                                    : e.message;
        // A message has words around the value, so it is searched; an object or field is the cut
        // value and nothing else.
        if (std::string(c.where) == "message") {
            EXPECT_NE(part.find(c.shown), std::string::npos) << part;
        } else {
            EXPECT_EQ(part, c.shown);
        }
        // Bounds the whole line in bytes, so a second, uncut copy of the value elsewhere in it
        // would show.
        EXPECT_LT(e.format().size(), 400u) << e.format();
        // -1 means that the cut split a character, and 0 that the text is empty.
        EXPECT_GT(utf8Chars(e.format()), 0) << "not well-formed UTF-8: " << e.format();
    }
}

// The two lengths on either side of the limit: 80 stay whole, while 81 become 79 and the ellipsis,
// again 80 characters.
TEST(ContentMessages, AValueOfEightyCharactersIsQuotedWhole) {
    for (size_t length : {80u, 81u}) {
        SCOPED_TRACE(length);
        test::TempDir dir;
        const std::string value = repeat("y", length);
        write(dir.file("scene.json"),
              R"({ "objects": [ { "name": "Box", "components": [ { "type": "sprite", "shape": ")" + value +
                  R"(" } ] } ] })");
        test::Harness h;
        Diagnostics d;
        h.runtime.startScene("long", [&](SceneRuntime& s) { loadSceneFile(s, dir.file("scene.json"), d); });
        ASSERT_EQ(d.items.size(), 1u) << d.format();
        // The quotes are part of the search, so neither a missing letter nor a leftover one can
        // pass.
        const std::string shown = length == 80 ? "\"" + value + "\"" : "\"" + repeat("y", 79) + "\xE2\x80\xA6\"";
        EXPECT_NE(d.items[0].message.find(shown), std::string::npos) << d.items[0].message;
    }
}

}  // namespace
}  // namespace plimo
