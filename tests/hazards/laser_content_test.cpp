// Laser content a level designer can get wrong: each mistake is refused when the scene loads,
// with a message that names the file, the object and what is missing.
#include <gtest/gtest.h>

#include <string>

#include "behaviours.h"
#include "engine/scene_file.h"
#include "platform/errors.h"
#include "support/harness.h"

namespace plimo {
namespace {

// The laser objects of a scene that includes the shared ball fixture; the ball waits at x 0.
std::string sceneWith(const std::string& objects) {
    // The fragment is pasted in as it stands between the brackets, so it must be a comma-separated
    // run of JSON objects with no comma at either end.
    return R"({ "include": ["laser_ball.json"], "objects": [)" + objects + "] }";
}

// The targets that the cases name in "Position" (End), "Box" (Beam) and "Ates" (Fire). There is no
// closing comma: each case starts its own text with one.
const char* const kBeamParts = R"(
    { "name": "End", "position": [3, 0] },
    { "name": "Beam", "position": [3, 6], "components": [ { "type": "boxCollider", "trigger": true } ] },
    { "name": "Fire", "position": [3, 6] })";

struct Mistake {
    const char* name;
    std::string objects;
    // Matched as a substring, so wording, quotes and punctuation must agree exactly with the
    // loader's.
    const char* message;  // a part of the message
};

TEST(LaserContent, MistakesStopTheSceneWithAMessageNamingWhatIsWrong) {
    // The first two cases keep their mistakes apart: one has the zone object but no "Box", the
    // other has "Box" but no zone object. The animator case with "laser" for "lazer" shows that a
    // near miss in a parameter name is refused too.
    const Mistake mistakes[] = {
        {"blinking laser without its collider", std::string(kBeamParts) + R"(,
           { "name": "ResetLazerSound", "components": [ { "type": "resetsound" } ] },
           { "name": "Laser", "components": [ { "type": "line" },
               { "type": "lazer", "Position": "End", "Ates": "Fire" } ] })",
         "object \"Laser\", field \"lazer.Box\": not set"},
        {"blinking laser without the shared zone", std::string(kBeamParts) + R"(,
           { "name": "Laser", "components": [ { "type": "line" },
               { "type": "lazer", "Position": "End", "Box": "Beam", "Ates": "Fire" } ] })",
         "lazer looks up an object named \"ResetLazerSound\" that the scene lacks"},
        {"proximity laser without a far end", std::string(kBeamParts) + R"(,
           { "name": "Laser", "components": [ { "type": "line" }, { "type": "animator", "parameters": ["lazer"] },
               { "type": "coronalaser", "Box": "Beam", "Ates": "Fire" } ] })",
         "field \"coronalaser.Position\": not set"},
        {"proximity laser without an animator", std::string(kBeamParts) + R"(,
           { "name": "Laser", "components": [ { "type": "boxCollider", "size": [4, 4], "trigger": true },
               { "type": "line" }, { "type": "coronalaser", "Position": "End", "Box": "Beam", "Ates": "Fire" } ] })",
         "object \"Laser\", field \"components\": no animator component: coronalaser on \"Laser\" uses the animator of "
         "its own object or its nearest parent with one"},
        {"proximity laser whose animator lacks \"lazer\"", std::string(kBeamParts) + R"(,
           { "name": "Laser", "components": [ { "type": "boxCollider", "size": [4, 4], "trigger": true },
               { "type": "line" }, { "type": "animator", "parameters": ["laser"] },
               { "type": "coronalaser", "Position": "End", "Box": "Beam", "Ates": "Fire" } ] })",
         "object \"Laser\", field \"animator.parameters\": no parameter \"lazer\": coronalaser on \"Laser\" sets it on "
         "the animator of its own object or its nearest parent with one"},
        {"proximity laser without a line", std::string(kBeamParts) + R"(,
           { "name": "Laser", "components": [ { "type": "animator", "parameters": ["lazer"] },
               { "type": "coronalaser", "Position": "End", "Box": "Beam", "Ates": "Fire" } ] })",
         "object \"Laser\", field \"components\": no line component: coronalaser on \"Laser\" uses the line of its own "
         "object"},
    };
    // Must come before any load, because the scene text names behaviours such as "lazer" by their
    // type string.
    registerBehaviours(registry());
    for (const Mistake& m : mistakes) {
        SCOPED_TRACE(m.name);
        // A new harness for each case, so that nothing of a refused scene reaches the next one.
        test::Harness h;
        // The text is passed in directly; this path supplies the file name that the message has to
        // contain.
        const std::string file = std::string(PLIMO_TEST_DIR) + "/hazards/fixtures/mistake.json";
        const std::string text = sceneWith(m.objects);
        std::string message;
        try {
            h.runtime.startScene("mistake", [&](SceneRuntime& s) {
                Diagnostics d;
                loadSceneText(s, text, file, d);
                // Problems gathered in the diagnostics don't throw here by themselves; this turns
                // them into the same exception that the catch below expects.
                if (!d.empty()) throw ContentError(d.format());
            });
        } catch (const ContentError& e) {
            // Copied into a string, since the text behind what() may not outlive the exception.
            message = e.what();
        }
        // Still empty means that no ContentError came. This ends the whole test, leaving later
        // cases unrun, while the two checks below let the loop go on.
        ASSERT_FALSE(message.empty()) << "the scene loaded";
        EXPECT_NE(message.find("mistake.json"), std::string::npos) << message;
        EXPECT_NE(message.find(m.message), std::string::npos) << message;
    }
}

}  // namespace
}  // namespace plimo
