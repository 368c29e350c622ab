// The blade on the real engine: it follows the pressed pointer, cuts a rope where it leaves
// one of its links, at most once per 0.2 s and within the limits per rope and per run, and
// shows its trail only once a new press has lasted more than 0.05 s.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "rope/CutsLeft.h"
#include "rope/RopeCutter.h"
#include "rope/RuntimeRope.h"
#include "rope/UseLineRenderer.h"
#include "rope/rope_support.h"

namespace plimo::test {
namespace {

enum Rope { Top, Middle, Bottom };

struct Blades : Kit {
    explicit Blades(const std::function<void(Blades&)>& before = {}, float frame = kFrame) : Kit("cutter.json", frame) {
        run();  // the start calls
        if (before) before(*this);
        tap(Key::C);
        run(10);
    }
    RopeCutter& blade() { return of<RopeCutter>("Blade"); }
    Object& holder(Rope r) { return *roots("Chains Holder").at(static_cast<size_t>(r)); }
    Object& link(Rope r, size_t k) { return *holder(r).children().at(k); }
    static bool isCut(const Object& l) { return l.require<Collider>().isTrigger(); }
    long steps() { return scene().stepCount(); }

    /// Runs the frame in which the blade moves (it moves in the per-frame calls, after the
    /// frame's physics), then frames until a physics step has seen it there.
    void settle() {
        run();
        const long s = steps();
        while (steps() == s) run();
    }
    /// Swipes the blade down across `l`: onto it, held there until `offAt` comes near, then
    /// off it. Returns the time of the frame whose physics step ended the touch.
    double swipe(Object& l, double offAt = 0) {
        const Vec2 at = l.position().xy();
        pointerAt(pixelOf(at + Vec2{0, 0.6f}));
        press(0);
        run();
        pointerAt(pixelOf(at));
        settle();
        while (time() + static_cast<double>(dt) < offAt) run();
        pointerAt(pixelOf(at - Vec2{0, 0.6f}));
        settle();
        const double ended = time();
        release(0);
        run();
        return ended;
    }
};

TEST(RopeCutter, ASwipeCutsTheLinkItLeaves) {
    Blades b;
    Object& l = b.link(Middle, 7);
    const auto serial = b.of<SoundSource>("Blade").playSerial();
    b.swipe(l);
    EXPECT_TRUE(Blades::isCut(l));
    EXPECT_FALSE(l.require<HingeJoint>().enabled());
    EXPECT_FALSE(l.require<Sprite>().visible);
    EXPECT_EQ(b.of<SoundSource>("Blade").playSerial(), serial + 1);
    EXPECT_EQ(b.of<SoundSource>("Blade").clip, "click");
    for (size_t k : {6u, 8u}) EXPECT_FALSE(Blades::isCut(b.link(Middle, k))) << "only the link it left";
    for (Rope r : {Top, Bottom})
        for (Object* other : b.holder(r).children()) EXPECT_FALSE(Blades::isCut(*other));
}

TEST(RopeCutter, TwoCutsNeedMoreThanAFifthOfASecondBetweenThem) {
    struct Case {
        double gap;
        bool secondCuts;
    };
    for (Case c : {Case{0.1, false}, Case{0.15, false}, Case{0.25, true}, Case{0.4, true}}) {
        SCOPED_TRACE("second swipe " + std::to_string(c.gap) + " s after the first");
        Blades b;
        b.run(20);  // past the first 0.2 s of the scene
        const double first = b.swipe(b.link(Top, 3));
        ASSERT_TRUE(Blades::isCut(b.link(Top, 3)));
        const double second = b.swipe(b.link(Bottom, 3), first + c.gap - static_cast<double>(b.dt));
        EXPECT_GE(second - first, c.gap - 1e-6);
        EXPECT_LE(second - first, c.gap + 2 * static_cast<double>(b.dt));
        EXPECT_EQ(Blades::isCut(b.link(Bottom, 3)), c.secondCuts);
    }
}

TEST(RopeCutter, TheRunLimitRefusesTheSixthCutOfFive) {
    Blades b([](Blades& s) {
        s.blade().limitCutCount = true;
        s.blade().maxCutCount = 5;
    });
    double t = 0.3;
    for (size_t k = 0; k < 6; ++k) {
        const Rope r = k % 2 ? Top : Bottom;
        t = b.swipe(b.link(r, 2 + k), t + 0.25);
        EXPECT_EQ(Blades::isCut(b.link(r, 2 + k)), k < 5) << "cut " << k + 1;
    }
    EXPECT_EQ(b.blade().cutsMade(), 5);
    EXPECT_EQ(b.blade().cutsLeft(), 0);
    b.run();
    EXPECT_EQ(b.of<Text>("Cuts").text, "Cuts left: 0");
}

TEST(RopeCutter, WithoutARunLimitTheCountNeverGrowsAndNothingIsRefused) {
    Blades b;
    EXPECT_EQ(b.blade().maxCutCount, 1) << "one ahead of the count";
    double t = 0.3;
    for (size_t k = 0; k < 6; ++k) {
        t = b.swipe(b.link(Middle, 1 + 2 * k), t + 0.25);
        EXPECT_TRUE(Blades::isCut(b.link(Middle, 1 + 2 * k))) << "cut " << k + 1;
    }
    EXPECT_EQ(b.blade().cutsMade(), 0);
    b.run();
    EXPECT_EQ(b.of<Text>("Cuts").text, "Cuts: no limit");
}

TEST(RopeCutter, EachRopeTakesTwoCutsAndARefusalStillSpacesTheNextCut) {
    Blades b([](Blades& s) { s.blade().limitCutPerObject = true; });
    double t = b.swipe(b.link(Top, 2), 0.3);
    t = b.swipe(b.link(Top, 6), t + 0.25);
    EXPECT_TRUE(Blades::isCut(b.link(Top, 2)));
    EXPECT_TRUE(Blades::isCut(b.link(Top, 6)));
    EXPECT_EQ(b.blade().ropeEntry(b.holder(Top)), 1);
    t = b.swipe(b.link(Top, 10), t + 0.25);
    EXPECT_FALSE(Blades::isCut(b.link(Top, 10))) << "a third cut of the same rope";
    // The refusal counts as a cut for the spacing: another rope 0.1 s later is refused too ...
    const double refused = t;
    t = b.swipe(b.link(Middle, 5), refused + 0.1);
    EXPECT_FALSE(Blades::isCut(b.link(Middle, 5)));
    EXPECT_EQ(b.blade().ropeEntry(b.holder(Middle)), -1) << "refused before its rope was looked at";
    // ... and one 0.25 s after the refusal is cut.
    b.swipe(b.link(Middle, 9), refused + 0.25);
    EXPECT_TRUE(Blades::isCut(b.link(Middle, 9)));
    b.run();
    EXPECT_EQ(b.of<Text>("Cuts").text, "each rope 2 cuts");
}

TEST(RopeCutter, ARopeLaidAnewHasCutsOfItsOwn) {
    Blades b([](Blades& s) { s.blade().limitCutPerObject = true; });
    double t = b.swipe(b.link(Top, 2), 0.3);
    t = b.swipe(b.link(Top, 6), t + 0.25);
    b.tap(Key::R);  // every builder takes its rope back
    b.run(2);
    b.tap(Key::C);
    b.run(10);
    t = b.swipe(b.link(Top, 4), t + 0.25);
    EXPECT_TRUE(Blades::isCut(b.link(Top, 4))) << "the old rope's count stays with the old rope";
}

TEST(RopeCutter, ALinkAlreadyCutIsNeverCutAgain) {
    Blades b([](Blades& s) {
        s.blade().limitCutCount = true;
        s.blade().maxCutCount = 10;
    });
    Object& l = b.link(Bottom, 4);
    double t = b.swipe(l, 0.3);
    ASSERT_TRUE(Blades::isCut(l));
    const auto serial = b.of<SoundSource>("Blade").playSerial();
    b.swipe(l, t + 0.5);
    EXPECT_EQ(b.blade().cutsMade(), 1);
    EXPECT_EQ(b.of<SoundSource>("Blade").playSerial(), serial);
}

TEST(RopeCutter, ATouchThatEndsWhileThePointerIsUpCutsNothing) {
    Blades b;
    b.run(20);
    Object& l = b.link(Middle, 4);
    b.pointerAt(b.pixelOf(l.position().xy()));
    b.press(0);
    b.settle();
    b.release(0);
    b.run();
    l.setPosition(l.position() + Vec3{0, 1.5f, 0});  // the link leaves the blade, which stays
    b.settle();
    EXPECT_FALSE(Blades::isCut(l));
}

TEST(RopeCutter, ACutSparksForOneSecondAndSplitsADrawnRope) {
    Blades b([](Blades& s) { s.of<RuntimeRope>("Middle").useLineRenderer = true; });
    Object& l = b.link(Middle, 7);
    const Vec3 at = l.position();
    b.swipe(l, 0.3);
    ASSERT_TRUE(Blades::isCut(l));
    auto sparks = b.roots("Spark");
    ASSERT_EQ(sparks.size(), 2u) << "the template and one copy";
    Object& spark = *sparks.back();
    EXPECT_TRUE(spark.activeSelf());
    EXPECT_TRUE(spark.require<ParticleEffect>().isPlaying());
    EXPECT_LT(Vec3::distance(spark.position(), at), 0.2f);
    UseLineRenderer& drawn = b.holder(Middle).require<UseLineRenderer>();
    ASSERT_EQ(drawn.pieceCount(), 2u);
    EXPECT_EQ(drawn.pieceLast(0), "Chain 6");
    EXPECT_EQ(drawn.pieceFirst(1), "Chain 8");

    // The swipe ended a frame ago; the spark goes once a second has passed since the cut.
    const double cut = b.time() - static_cast<double>(b.dt);
    while (b.time() + static_cast<double>(b.dt) < cut + 1.0) b.run();
    EXPECT_EQ(b.roots("Spark").size(), 2u) << "not yet, at " << b.time() - cut << " s";
    b.run();
    EXPECT_EQ(b.roots("Spark").size(), 1u) << "gone at " << b.time() - cut << " s";
}

TEST(RopeCutter, TheBladeFollowsThePressedPointerAtDepthMinusOne) {
    Blades b;
    const Vec3 parked = b.obj("Blade").position();
    b.pointerAt(b.pixelOf({1.5f, -1.25f}));
    b.run();
    EXPECT_EQ(b.obj("Blade").position(), parked) << "the pointer is not pressed";
    EXPECT_FALSE(b.blade().isCutting());
    b.press(0);
    b.run();
    EXPECT_NEAR(b.obj("Blade").position().x, 1.5f, 1e-4f);
    EXPECT_NEAR(b.obj("Blade").position().y, -1.25f, 1e-4f);
    EXPECT_EQ(b.obj("Blade").position().z, -1.0f);
    EXPECT_TRUE(b.blade().isCutting());
    b.fingerDown(0, b.pixelOf({-2, 2}));
    b.press(1);
    b.run();
    EXPECT_NEAR(b.obj("Blade").position().x, 1.5f, 1e-4f) << "a finger or another button does not lead it";
}

TEST(RopeCutter, WithUseTouchTheFirstFingerLeadsAndTheMouseDoesNot) {
    Blades b([](Blades& s) { s.blade().useTouch = true; });
    b.pointerAt(b.pixelOf({1, 1}));
    b.press(0);
    b.run();
    EXPECT_FALSE(b.blade().isCutting());
    b.fingerDown(3, b.pixelOf({-1.5f, 0.5f}));
    b.fingerDown(4, b.pixelOf({2, 2}));
    b.run();
    EXPECT_TRUE(b.blade().isCutting());
    EXPECT_NEAR(b.obj("Blade").position().x, -1.5f, 1e-4f);
    b.fingerUp(3);
    b.run();
    EXPECT_NEAR(b.obj("Blade").position().x, 2.0f, 1e-4f) << "the first finger now on the screen";
    b.fingerUp(4);
    b.run();
    EXPECT_FALSE(b.blade().isCutting());
}

// The trail is gone while the pointer is up; a new press shows it once more than 0.05 s have
// passed since the last frame the pointer was up.
TEST(RopeCutter, TheTrailShowsOnlyAfterANewPressHasLastedMoreThanAFiftiethOfASecond) {
    struct Case {
        float dt;
        int shownInPressedFrame;
    };
    for (Case c : {Case{1 / 60.f, 3}, Case{1 / 30.f, 2}, Case{1 / 144.f, 8}}) {
        SCOPED_TRACE(std::to_string(1 / c.dt) + " frames a second");
        Blades b({}, c.dt);
        Trail& trail = b.of<Trail>("Blade");
        EXPECT_EQ(trail.time, 0.0f) << "up: no trail";
        b.pointerAt(b.pixelOf({0, 1}));
        b.press(0);
        for (int f = 1; f < c.shownInPressedFrame; ++f) {
            b.run();
            EXPECT_EQ(trail.time, 0.0f) << "pressed frame " << f;
        }
        b.run();
        EXPECT_FLOAT_EQ(trail.time, 0.3f) << "pressed frame " << c.shownInPressedFrame;
        b.release(0);
        b.run();
        EXPECT_EQ(trail.time, 0.0f) << "let go";
    }
}

}  // namespace
}  // namespace plimo::test
