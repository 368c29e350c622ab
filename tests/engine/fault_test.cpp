// A fault of the program (any exception but a content error) stops the scene as a fault, and the
// report names where it happened; content errors stay content errors.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "support/harness.h"

namespace plimo {
namespace {

// Fails in one chosen way per test case: by a standard exception from the frame call, by one from
// a resumed routine, or by looking up an object that does not exist.
class Faulty : public Behaviour {
public:
    static constexpr const char* kType = "Faulty";
    static void declare(Declaration<Faulty>&) {}
    // The test sets this right after adding the component, before the first frame, because onStart
    // reads it just once.
    enum class When { Never, Frame, Routine, ContentMistake } when = When::Never;
    void onStart() override {
        if (when == When::Routine) startRoutine(failLater());
    }
    void onFrame() override {
        if (when == When::Frame) throw std::logic_error("index out of range");
        if (when == When::ContentMistake) find("Nowhere");
    }
    Routine failLater() {
        // Started in frame 1, the routine resumes around frame 4 (1/60 + 0.05 = 4/60 s), so its
        // throw comes out of the engine's resume and not out of onStart. The 10 frames of the test
        // cover it.
        co_await wait(0.05);
        throw std::runtime_error("bad state");
    }
};

struct FaultCase {
    const char* what;
    Faulty::When when;
    bool faulted;
    // A part of the expected stop message; the test searches for it, so the text around it may
    // vary.
    const char* says;
};

class Faults : public ::testing::TestWithParam<FaultCase> {};

TEST_P(Faults, StopTheSceneAndSayWhere) {
    const FaultCase& c = GetParam();
    test::registerOnce<Faulty>();
    test::Harness h;
    h.runtime.startScene("faults", [&](SceneRuntime& s) {
        Object& o = s.newObject("Gear", nullptr);
        test::addComponent<Faulty>(s, o).when = c.when;
    });
    h.frames(10);
    ASSERT_TRUE(h.runtime.stopped()) << c.what;
    EXPECT_EQ(h.runtime.faulted(), c.faulted) << c.what;
    EXPECT_NE(h.runtime.stopMessage().find(c.says), std::string::npos) << h.runtime.stopMessage();
}

// The last argument names the cases. Those names must be unique, and every kind other than Frame
// and Routine becomes "content", so a second case of one kind needs a new branch.
INSTANTIATE_TEST_SUITE_P(
    Table, Faults,
    ::testing::Values(FaultCase{"a throw in onFrame", Faulty::When::Frame, true,
                                "internal error (scene \"faults\" at frame 1, in onFrame of Faulty on \"Gear\"): index out of range"},
                      FaultCase{"a throw in a routine", Faulty::When::Routine, true, "in a routine of Faulty on \"Gear\"): bad state"},
                      FaultCase{"a missing object", Faulty::When::ContentMistake, false, "\"Nowhere\""}),
    [](const auto& i) { return std::string(i.param.when == Faulty::When::Frame     ? "frame"
                                           : i.param.when == Faulty::When::Routine ? "routine"
                                                                                   : "content"); });

}  // namespace
}  // namespace plimo
