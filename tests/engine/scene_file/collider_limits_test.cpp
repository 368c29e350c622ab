// Colliders past what the physics can carry: too many on an object, too many in a scene,
// too many overlapping pairs as the scene starts. Such a scene is refused by the game and by
// the checker alike; one just inside each bound loads and runs.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/scene_file.h"
#include "support/harness.h"

namespace plimo {
namespace {

/// Writes the objects of a generated scene.
class SceneText {
public:
    SceneText& object(const std::string& name, float x, float y, const std::string& components) {
        s_ << (first_ ? "" : ",\n") << "{\"name\": \"" << name << "\", \"position\": [" << x << ", " << y
           << "], \"components\": [" << components << "]}";
        first_ = false;
        return *this;
    }
    std::string json() const { return "{\"objects\": [\n" + s_.str() + "\n]}\n"; }

private:
    std::ostringstream s_;
    bool first_ = true;
};

std::string box(float x = 0, float y = 0, float w = 1, float h = 1, bool trigger = false) {
    std::ostringstream s;
    s << "{\"type\": \"boxCollider\", \"size\": [" << w << ", " << h << "], \"offset\": [" << x << ", " << y << "]"
      << (trigger ? ", \"trigger\": true" : "") << "}";
    return s.str();
}

/// One object holding `n` boxes side by side, none overlapping another.
std::string oneObjectWith(int n) {
    std::string cs;
    for (int i = 0; i < n; ++i) cs += (i ? ", " : "") + box(2.0f * static_cast<float>(i), 0);
    return SceneText().object("Many", 0, 0, cs).json();
}

/// An edge of `points` points: one collider per segment.
std::string edgeOf(int points) {
    std::string pts;
    for (int i = 0; i < points; ++i) pts += (i ? ", " : "") + std::string("[") + std::to_string(i) + ", 0]";
    return SceneText().object("Fence", 0, 0, "{\"type\": \"edgeCollider\", \"points\": [" + pts + "]}").json();
}

/// `n` objects of one circle each on a grid two units apart: no pair overlaps.
std::string spreadOut(int n) {
    SceneText t;
    for (int i = 0; i < n; ++i)
        t.object("Dot " + std::to_string(i), 2.0f * static_cast<float>(i % 100), 2.0f * static_cast<float>(i / 100),
                 R"({"type": "circleCollider", "radius": 0.5})");
    return t.json();
}

/// `stacked` colliders at one place, of every kind the physics knows (static boxes, triggers,
/// circles on dynamic bodies), so that C(stacked, 2) pairs overlap, and apart from them a bar
/// lying over `under` boxes that do not touch each other: `under` pairs more.
std::string pile(int stacked, int under) {
    SceneText t;
    for (int i = 0; i < stacked; ++i) {
        std::string name = "Stack " + std::to_string(i);
        if (i % 3 == 0) t.object(name, 0, 0, box());
        else if (i % 3 == 1) t.object(name, 0, 0, box(0, 0, 1, 1, true));
        else t.object(name, 0, 0, R"({"type": "body"}, {"type": "circleCollider", "radius": 0.5})");
    }
    if (under > 0) {
        float length = 2.0f * static_cast<float>(under);
        t.object("Bar", 0, 10, box(length / 2 - 1, 0, length, 0.2f));
        for (int i = 0; i < under; ++i) t.object("Under " + std::to_string(i), 2.0f * static_cast<float>(i), 10, box());
    }
    return t.json();
}

struct LimitCase {
    const char* name;
    std::string scene;
    bool loads;
    const char* object = "";  // where a refusal is told; null: anywhere in the pile
    const char* field = "";
    const char* message = "";  // a part of it
};

void PrintTo(const LimitCase& c, std::ostream* os) { *os << c.name; }

std::vector<LimitCase> cases() {
    return {
        {"256 on one object", oneObjectWith(256), true},
        {"257 on one object", oneObjectWith(257), false, "Many", "components",
         "the object has 257 colliders; at most 256 are allowed on one object"},
        {"an edge of 256 segments", edgeOf(257), true},
        {"an edge of 257 segments", edgeOf(258), false, "Fence", "components",
         "the object has 257 colliders (an edge collider counts once per segment); at most 256 are allowed on one "
         "object"},
        {"10000 spread out", spreadOut(10000), true},
        {"10001 spread out", spreadOut(10001), false, "", "", "the scene has 10001 colliders"},
        // 316 stacked make 49,770 pairs.
        {"50000 pairs", pile(316, 230), true},
        {"50001 pairs", pile(316, 231), false, "Stack 0", "",
         "more than 50000 pairs of colliders overlap at the start (this object's colliders are in 315 of them)"},
        // Counting stops soon after the bound: the rest of this pile's 50 million pairs are never looked at.
        {"a stack of 10000", pile(10000, 0), false, nullptr, "",
         "more than 50000 pairs of colliders overlap at the start"},
        {"a stack of 20000", pile(20000, 0), false, "", "", "the scene has 20000 colliders"},
    };
}

class ColliderLimits : public ::testing::TestWithParam<LimitCase> {
protected:
    void SetUp() override {
        std::ofstream(dir.file("manifest.json")) << R"({ "scenes": [ { "name": "pile", "file": "pile.json" } ] })";
        std::ofstream(dir.file("pile.json")) << GetParam().scene;
    }
    test::TempDir dir;
};

TEST_P(ColliderLimits, TheCheckerAndTheGameAgree) {
    const LimitCase& c = GetParam();
    Diagnostics checked = checkManifest(dir.file("manifest.json"));

    test::Harness h;
    Diagnostics m;
    h.runtime.setManifest(loadManifest(dir.file("manifest.json"), m));
    ASSERT_TRUE(m.empty()) << m.format();
    h.runtime.setSceneBuilder(fileSceneBuilder());
    std::string refused;
    try {
        h.runtime.startScene("pile");
    } catch (const ContentError& e) {
        refused = e.what();
    }

    if (c.loads) {
        EXPECT_TRUE(checked.empty()) << checked.format();
        ASSERT_EQ(refused, "");
        h.frames(2);  // the physics takes every pair in its first step
        EXPECT_FALSE(h.runtime.stopped()) << h.runtime.stopMessage();
        return;
    }
    ASSERT_EQ(checked.items.size(), 1u) << checked.format();
    const Diagnostic& d = checked.items[0];
    EXPECT_EQ(d.file, dir.file("pile.json"));
    if (c.object) {
        EXPECT_EQ(d.object, c.object);
    }
    EXPECT_EQ(d.field, c.field);
    EXPECT_NE(d.message.find(c.message), std::string::npos) << d.message;
    EXPECT_NE(refused.find(d.format()), std::string::npos) << refused;
}

INSTANTIATE_TEST_SUITE_P(SceneFile, ColliderLimits, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<LimitCase>& testInfo) {
                             std::string n = testInfo.param.name;
                             for (char& ch : n)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return n;
                         });

}  // namespace
}  // namespace plimo
