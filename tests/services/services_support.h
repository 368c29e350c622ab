// The phone-service behaviours on the real engine: the fixture scenes "reminder" (notify) and
// "review" (RManager), a store file in a temporary folder, the desktop phone with its clock set.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "behaviours.h"
#include "engine/phone/desktop_phone.h"
#include "engine/phone/local_clock.h"
#include "engine/scene_file.h"
#include "support/harness.h"
#include "support/scoped_env.h"

namespace plimo::test {

inline const std::string kServiceFixtures = std::string(PLIMO_TEST_DIR) + "/services/fixtures";
inline const std::string kServicesManifest = kServiceFixtures + "/services_manifest.json";

/// Local seconds of "YYYY-MM-DDTHH:MM:SS"; fails the test on a malformed one.
inline std::int64_t at(const std::string& localTime) {
    std::string error;
    std::optional<std::int64_t> t = parseLocalTime(localTime, error);
    EXPECT_TRUE(t.has_value()) << localTime << ": " << error;
    return t.value_or(0);
}

struct ServicesRun {
    Harness h;
    float dt;

    explicit ServicesRun(float frameTime = 1.0f / 60.0f) : dt(frameTime) {
        registerBehaviours(registry());
        Diagnostics d;
        h.runtime.setManifest(loadManifest(kServicesManifest, d));
        EXPECT_TRUE(d.empty()) << d.format();
        h.runtime.setSceneBuilder(fileSceneBuilder());
    }

    DesktopPhone& phone() { return *h.runtime.desktopPhone(); }
    DesktopNotifications& reminders() { return phone().desktopNotifications(); }
    void setNow(const std::string& localTime) { phone().setClock(PhoneClock{at(localTime)}); }

    /// Builds the scene; its start comes with the first frame.
    void start(const std::string& scene) { h.runtime.startScene(scene); }
    void run(int frames = 1) {
        for (int i = 0; i < frames; ++i) h.runtime.frame(dt, Input());
        ASSERT_FALSE(h.runtime.stopped()) << h.runtime.stopMessage();
    }
    /// The log lines so far without their time stamps.
    std::vector<std::string> log() const {
        std::vector<std::string> out;
        for (const std::string& l : h.runtime.logLines()) out.push_back(l.substr(l.find("] ") + 2));
        return out;
    }
};

}  // namespace plimo::test
