// Laser content a level designer can get wrong: each mistake stops the scene with a message
// that names the file or scene, the object and what is missing.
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
    return R"({ "include": ["laser_ball.json"], "objects": [)" + objects + "] }";
}

const char* const kBeamParts = R"(
    { "name": "End", "position": [3, 0] },
    { "name": "Beam", "position": [3, 6], "components": [ { "type": "boxCollider", "trigger": true } ] },
    { "name": "Fire", "position": [3, 6] })";

struct Mistake {
    const char* name;
    std::string objects;
    const char* message;  // a part of the message
    bool atLoad;          // found when the scene loads, else when the laser first needs it
};

TEST(LaserContent, MistakesStopTheSceneWithAMessageNamingWhatIsWrong) {
    const Mistake mistakes[] = {
        {"blinking laser without its collider", std::string(kBeamParts) + R"(,
           { "name": "ResetLazerSound", "components": [ { "type": "resetsound" } ] },
           { "name": "Laser", "components": [ { "type": "line" },
               { "type": "lazer", "Position": "End", "Ates": "Fire" } ] })",
         "object \"Laser\", field \"lazer.Box\": not set", true},
        {"blinking laser without the shared zone", std::string(kBeamParts) + R"(,
           { "name": "Laser", "components": [ { "type": "line" },
               { "type": "lazer", "Position": "End", "Box": "Beam", "Ates": "Fire" } ] })",
         "lazer looks up an object named \"ResetLazerSound\" that the scene lacks", true},
        {"proximity laser without a far end", std::string(kBeamParts) + R"(,
           { "name": "Laser", "components": [ { "type": "line" }, { "type": "animator", "parameters": ["lazer"] },
               { "type": "coronalaser", "Box": "Beam", "Ates": "Fire" } ] })",
         "field \"coronalaser.Position\": not set", true},
        {"proximity laser without an animator", std::string(kBeamParts) + R"(,
           { "name": "Laser", "components": [ { "type": "boxCollider", "size": [4, 4], "trigger": true },
               { "type": "line" }, { "type": "coronalaser", "Position": "End", "Box": "Beam", "Ates": "Fire" } ] })",
         "object \"Laser\": coronalaser sets the animation parameter \"lazer\", but neither its object nor a parent "
         "has an animator",
         false},
        {"proximity laser whose animator lacks \"lazer\"", std::string(kBeamParts) + R"(,
           { "name": "Laser", "components": [ { "type": "boxCollider", "size": [4, 4], "trigger": true },
               { "type": "line" }, { "type": "animator", "parameters": ["laser"] },
               { "type": "coronalaser", "Position": "End", "Box": "Beam", "Ates": "Fire" } ] })",
         "object \"Laser\": the animator has no parameter \"lazer\"", false},
        {"proximity laser without a line", std::string(kBeamParts) + R"(,
           { "name": "Laser", "components": [ { "type": "animator", "parameters": ["lazer"] },
               { "type": "coronalaser", "Position": "End", "Box": "Beam", "Ates": "Fire" } ] })",
         "object \"Laser\", field \"components\": no line component: coronalaser on \"Laser\" uses the line of its own "
         "object",
         true},
    };
    registerBehaviours(registry());
    for (const Mistake& m : mistakes) {
        SCOPED_TRACE(m.name);
        test::Harness h;
        const std::string file = std::string(PLIMO_TEST_DIR) + "/hazards/fixtures/mistake.json";
        const std::string text = sceneWith(m.objects);
        std::string message;
        try {
            h.runtime.startScene("mistake", [&](SceneRuntime& s) {
                Diagnostics d;
                loadSceneText(s, text, file, d);
                if (!d.empty()) throw ContentError(d.format());
            });
        } catch (const ContentError& e) {
            message = e.what();
        }
        EXPECT_EQ(!message.empty(), m.atLoad) << message;
        if (message.empty()) {
            for (int i = 0; i < 10 && !h.runtime.stopped(); ++i) h.frame();
            ASSERT_TRUE(h.runtime.stopped());
            message = h.runtime.stopMessage();
            EXPECT_NE(message.find("scene \"mistake\""), std::string::npos) << message;
        } else {
            EXPECT_NE(message.find("mistake.json"), std::string::npos) << message;
        }
        EXPECT_NE(message.find(m.message), std::string::npos) << message;
    }
}

}  // namespace
}  // namespace plimo
