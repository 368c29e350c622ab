// Component lookups by type remember what they found on an object: these cases show that the
// remembered answer stays the one a fresh search of the components would give.
#include <gtest/gtest.h>

#include "support/harness.h"

namespace plimo {
namespace {

TEST(ComponentLookupMemory, TheFirstComponentOfEachTypeInOrderAlsoForBaseTypes) {
    test::Harness h;
    h.runtime.startScene("components", [&](SceneRuntime& s) {
        Object& o = s.newObject("Thing", nullptr);
        test::addComponent(s, o, "boxCollider");
        test::addComponent(s, o, "circleCollider");
    });
    Object& o = h.scene().find("Thing");
    Component* box = o.components()[0].get();
    Component* circle = o.components()[1].get();
    for (int asked = 0; asked < 2; ++asked) {  // the second time from memory
        EXPECT_EQ(o.get<CircleCollider>(), circle);
        EXPECT_EQ(o.get<Collider>(), box) << "any collider: the first one";
        EXPECT_EQ(o.get<BoxCollider>(), box);
        EXPECT_EQ(o.get<Component>(), box);
        EXPECT_EQ(o.get<Body>(), nullptr);
    }
    // A later box comes after the first: the first stays the answer.
    o.add<BoxCollider>();
    EXPECT_EQ(o.get<BoxCollider>(), box);
    EXPECT_EQ(o.get<Collider>(), box);
}

TEST(ComponentLookupMemory, AMissIsForgottenWhenAComponentOfThatTypeComes) {
    test::Harness h;
    h.runtime.startScene("components", [&](SceneRuntime& s) { s.newObject("Thing", nullptr); });
    Object& o = h.scene().find("Thing");
    EXPECT_EQ(o.get<Sprite>(), nullptr);
    EXPECT_THROW(o.require<Sprite>(), ContentError);
    EXPECT_EQ(o.getInChildren<Sprite>(), nullptr);
    Sprite& added = o.add<Sprite>();
    EXPECT_EQ(o.get<Sprite>(), &added);
    EXPECT_EQ(&o.require<Sprite>(), &added);
    EXPECT_EQ(o.get<Body>(), nullptr);
    Body& body = o.add<Body>();
    EXPECT_EQ(o.get<Body>(), &body);
    EXPECT_EQ(o.get<Sprite>(), &added);
}

}  // namespace
}  // namespace plimo
