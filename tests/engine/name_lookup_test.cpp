// Lookups by name remember the last name's list: after every change of the scene's names, the
// same name looked up again finds what a fresh lookup would.
#include <gtest/gtest.h>

#include <string>

#include "support/harness.h"

namespace plimo {
namespace {

TEST(NameLookupMemory, TheSameNameAgainFindsWhatTheSceneHoldsNow) {
    test::Harness h;
    h.runtime.startScene("names", [](SceneRuntime& s) {
        s.newObject("Twin", nullptr);
        s.newObject("Twin", nullptr);
        s.newObject("Enemy", nullptr);
    });
    SceneRuntime& s = h.scene();
    Object* enemy = s.tryFind("Enemy");
    ASSERT_NE(enemy, nullptr);
    EXPECT_EQ(s.tryFind("Enemy"), enemy);

    enemy->setName("Renamed");
    EXPECT_EQ(s.tryFind("Enemy"), nullptr) << "renamed away";
    EXPECT_EQ(s.tryFind("Renamed"), enemy);

    Object& second = s.createObject("Enemy");
    EXPECT_EQ(s.tryFind("Enemy"), &second) << "a new object of the name";
    enemy->setName("Enemy");
    EXPECT_EQ(s.tryFind("Enemy"), enemy) << "the older one comes first again";
    enemy->setActive(false);
    EXPECT_EQ(s.tryFind("Enemy"), &second) << "an inactive one is passed over";

    s.destroy(second);
    EXPECT_EQ(s.tryFind("Enemy"), nullptr) << "destroyed";
    h.frame();
    EXPECT_EQ(s.tryFind("Enemy"), nullptr) << "removed at the end of the frame";
    enemy->setActive(true);
    EXPECT_EQ(s.tryFind("Enemy"), enemy);

    // A name that no object has yet, then one of two objects of another name takes it.
    Object* twin = s.tryFind("Twin");
    ASSERT_NE(twin, nullptr);
    EXPECT_EQ(s.tryFind("Solo"), nullptr);
    twin->setName("Solo");
    EXPECT_EQ(s.tryFind("Solo"), twin);
    EXPECT_NE(s.tryFind("Twin"), nullptr);
    EXPECT_NE(s.tryFind("Twin"), twin);

    // The same buffer holding another name.
    std::string name = "Solo";
    EXPECT_EQ(s.tryFind(name), twin);
    name = "Enemy";
    EXPECT_EQ(s.tryFind(name), enemy);
}

}  // namespace
}  // namespace plimo
