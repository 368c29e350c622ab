// The falling section on the props level: released 0.3 s of game time after the ball's first
// touch, held solid where it is while the ball is dead.
#include <gtest/gtest.h>

#include "hazards/downsect.h"
#include "props_support.h"

namespace plimo {
namespace {

using test::PropsLevel;

struct SectionView {
    PropsLevel& lv;
    const char* name;
    bool cloud;

    Object& o() { return lv.obj(name); }
    downsect& d() { return o().require<downsect>(); }
    Body& body() { return o().require<Body>(); }
    BoxCollider& trigger() { return *o().getAllInChildren<BoxCollider>()[0]; }
    BoxCollider& box() { return *o().getAllInChildren<BoxCollider>()[1]; }
    EdgeCollider& edge() { return o().require<EdgeCollider>(); }
    Collider& selected() { return cloud ? static_cast<Collider&>(edge()) : static_cast<Collider&>(box()); }
    Collider& other() { return cloud ? static_cast<Collider&>(box()) : static_cast<Collider&>(edge()); }

    bool held() { return body().bodyType() == BodyType::Static && selected().enabled(); }
    bool released() { return body().bodyType() == BodyType::Dynamic && !selected().enabled(); }
    /// Touches the section with the ball and takes the ball away again at once; returns after
    /// the frame of the first touch.
    void touchAndLeave() {
        const Vec3 p = o().position();
        lv.ballTo({p.x, p.y + 0.9f, 0});
        lv.runUntil([&] { return d().downtime; }, 5);
        lv.ballTo({0, 0.5f, 0});
    }
};

struct ReleaseCase {
    const char* section;
    bool cloud;
    float frameTime;
    int framesToRelease;  // 0.3 s in frames of this length
};

TEST(Downsect, ReleasedThreeTenthsOfASecondAfterTheFirstTouchEvenWhenTheBallLeavesAtOnce) {
    const ReleaseCase cases[] = {
        {"Section", false, 1.0f / 60.0f, 18},
        {"CloudSection", true, 1.0f / 60.0f, 18},
        {"Section", false, 1.0f / 30.0f, 9},
    };
    for (const ReleaseCase& c : cases) {
        SCOPED_TRACE(std::string(c.section) + " at " + std::to_string(1.0f / c.frameTime) + " Hz");
        PropsLevel lv(c.frameTime);
        SectionView s{lv, c.section, c.cloud};
        const float startY = s.o().position().y;
        s.touchAndLeave();
        for (int n = 1; n < c.framesToRelease; ++n) {
            lv.run();
            ASSERT_TRUE(s.held()) << "frame " << n << " after the touch";
        }
        lv.run();
        EXPECT_TRUE(s.released());
        // Only the selected collider lets go; the trigger and the other solid one stay.
        EXPECT_TRUE(s.trigger().enabled());
        EXPECT_TRUE(s.other().enabled());
        lv.run(20);
        EXPECT_LT(s.o().position().y, startY - 0.1f);
        EXPECT_TRUE(s.released());
    }
}

TEST(Downsect, StopsWhereItHasFallenWithinThreeTenthsOfASecondOfTheBallsDeath) {
    PropsLevel lv;
    SectionView s{lv, "Section", false};
    const float startY = s.o().position().y;
    s.touchAndLeave();
    lv.runUntil([&] { return s.released(); }, 30);
    lv.run(10);
    lv.kill();  // returns after the frame of the death
    const float atDeath = s.o().position().y;
    EXPECT_FALSE(s.d().downtime);
    // Routines started in the 0.3 s before the death still let it go after each frame's hold.
    for (int n = 1; n <= 17; ++n) {
        lv.run();
        ASSERT_TRUE(s.released()) << "frame " << n << " after the death";
    }
    lv.run();
    EXPECT_TRUE(s.held());
    const float heldAt = s.o().position().y;
    EXPECT_LT(heldAt, atDeath);  // it kept falling between the holds
    lv.run(120);
    EXPECT_TRUE(s.held());
    EXPECT_FLOAT_EQ(s.o().position().y, heldAt);  // held there, never put back
    EXPECT_LT(heldAt, startY);
}

TEST(Downsect, APauseDoesNotDelayTheReleaseBeyondItsGameTimeNorPileUpRoutines) {
    PropsLevel lv;
    SectionView s{lv, "Section", false};
    s.touchAndLeave();
    lv.run(5);
    lv.pause(true);
    lv.run();  // the pause takes hold from the next frame
    const int routines = lv.h.scene().activeRoutineCount();
    lv.run(600);
    EXPECT_TRUE(s.held());
    EXPECT_EQ(lv.h.scene().activeRoutineCount(), routines);
    lv.pause(false);
    lv.run(2);  // the frame that ends the pause still stands still
    // 7 frames of game time since the touch: the 18th releases the section.
    lv.run(10);
    EXPECT_TRUE(s.held());
    lv.run();
    EXPECT_TRUE(s.released());
}

}  // namespace
}  // namespace plimo
