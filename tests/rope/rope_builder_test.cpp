// The rope builder on the real engine: C lays a rope of hinged links between two points (or
// through a points holder), R takes the last one back to the pool; a drawn rope is one line.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "rope/Rope2D.h"
#include "rope/RuntimeRope.h"
#include "rope/UseLineRenderer.h"
#include "rope/rope_support.h"

namespace plimo::test {
namespace {

// Lays ropes between named points by key press and checks the links, the joints that hold them,
// the pool they come from and the line drawn through them. The constructor plays one frame so that
// the builder has filled its pool before a test changes its settings. Settings must be in place
// before C is pressed, because a rope is laid from them in that frame. Links move from the pool to
// a "Chains Holder" and back again on R, so several tests follow the same link objects through
// more than one rope.
struct Ropes : Kit {
    Ropes() : Kit("ropes.json") { run(); }  // the start calls
    RuntimeRope& builder() { return of<RuntimeRope>("Builder"); }
    /// Presses C for one frame; the rope laid is the newest "Chains Holder".
    Object& build() {
        tap(Key::C);
        // With a points holder one press lays several ropes, and this returns the last of them; a
        // test that needs the others lists the roots itself.
        auto holders = roots("Chains Holder");
        if (holders.empty()) throw std::runtime_error("no rope was laid");
        return *holders.back();
    }
    // Joints come out in the order of the point's components, so an index names the same joint
    // before and after a rope is removed: in the tests below, [1] is the one the second rope
    // added.
    std::vector<DistanceJoint*> joints(const std::string& point) {
        std::vector<DistanceJoint*> out;
        for (const auto& c : obj(point).components())
            if (auto* j = dynamic_cast<DistanceJoint*>(c.get())) out.push_back(j);
        return out;
    }
};

// at() throws for an index past the end, so a rope that came out too short fails the test instead
// of reading outside the list.
Object& link(const Object& holder, size_t k) { return *holder.children().at(k); }

// The hinges start disabled because a link is hinged when it joins a rope, and a rope's first link
// stays unhinged.
TEST(RopeBuilder, StartFillsAPoolOfFiftyAndSwitchesTheTemplatesHingeOff) {
    Ropes r;
    Object& pool = r.obj("Available Chains Holder");
    EXPECT_EQ(pool.children().size(), 50u);
    for (const Object* l : pool.children()) {
        EXPECT_FALSE(l->activeSelf());
        EXPECT_FALSE(l->require<HingeJoint>().enabled());
    }
    EXPECT_FALSE(r.of<HingeJoint>("Chain").enabled());
    EXPECT_EQ(r.builder().builder().pooled(), 50u);
}

TEST(RopeBuilder, TheLinkCountIsTheDistanceOverNineTenthsOfTheTemplatesWidthTruncated) {
    struct Case {
        const char* what;
        std::function<void(Ropes&)> setUp;
        size_t links;
    };
    // A stays at (-2, 3) and the cases move B or change the template. Eleven links need 11 × 0.38
    // = 4.18, which is why 4.1 still gives 10 and 4.2 gives 11.
    const Case cases[] = {
        {"4 apart, 0.4 wide: 4 / 0.38 = 10.5", [](Ropes&) {}, 10},
        {"4.1 apart: 10.8",
         [](Ropes& r) {
             r.obj("B").setPosition({2.1f, 3, 0});
         },
         10},
        {"4.2 apart: 11.05",
         [](Ropes& r) {
             r.obj("B").setPosition({2.2f, 3, 0});
         },
         11},
        {"a template scaled twice: 4 / 0.76 = 5.3",
         [](Ropes& r) {
             r.obj("Chain").setLocalScale({2, 2, 1});
         },
         5},
        {"a template turned upright: 0.16 wide, 4 / 0.152 = 26.3",
         [](Ropes& r) {
             r.obj("Chain").setEulerAngles({0, 0, 90});
         },
         26},
        {"on a slant, 5 apart: 13.2",
         [](Ropes& r) {
             // Three across and four down from A makes 5: the count uses the straight distance,
             // not the span in x.
             r.obj("B").setPosition({1, -1, 0});
         },
         13},
        {"closer than one link",
         [](Ropes& r) {
             // 0.3 / 0.38 truncates to 0. The holder is still created, otherwise build() would
             // throw here.
             r.obj("B").setPosition({-1.7f, 3, 0});
         },
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Ropes r;
        c.setUp(r);
        Object& holder = r.build();
        EXPECT_EQ(holder.children().size(), c.links);
    }
}

TEST(RopeBuilder, LinksShowOnePerDelayAndAFrameShowsEveryLinkDueInIt) {
    // Link k, counted from 0, is due k × delay after the key, so the number shown is the elapsed
    // time over the delay, truncated, plus one, and at most 10. Five frames of 1/60 s are 0.083 s;
    // with a delay of 0.01 s that gives 8 + 1 = 9.
    struct Case {
        float dt, delay;
        int framesAfterC, shown;
    };
    const Case cases[] = {
        // 0.04 s apart at 60 frames a second: link 1 is due at 0.04 s, which the third frame passes.
        {1 / 60.f, 0.04f, 0, 1},
        {1 / 60.f, 0.04f, 2, 1},
        {1 / 60.f, 0.04f, 3, 2},
        {1 / 60.f, 0.04f, 4, 2},
        {1 / 60.f, 0.04f, 5, 3},
        // 0.01 s apart: the last of ten links is due at 0.09 s.
        {1 / 60.f, 0.01f, 1, 2},
        {1 / 60.f, 0.01f, 5, 9},
        {1 / 60.f, 0.01f, 6, 10},
        {1 / 30.f, 0.01f, 2, 7},
        {1 / 30.f, 0.01f, 3, 10},
        // No delay: the whole rope in the frame of the key.
        {1 / 60.f, 0.0f, 0, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("frame " + std::to_string(c.dt) + " s, delay " + std::to_string(c.delay) + " s, " +
                     std::to_string(c.framesAfterC) + " frames after C");
        Ropes r;
        // Set before build(), so that the frame in which C is pressed has this length too.
        r.dt = c.dt;
        r.builder().delay = c.delay;
        Object& holder = r.build();
        r.run(c.framesAfterC);
        EXPECT_EQ(shownLinks(holder), c.shown);
        EXPECT_EQ(holder.children().size(), 10u) << "every link is laid out at once";
    }
}

TEST(RopeBuilder, LinksLieAlongTheLineHingedInOrderAndHeldByThePoints) {
    Ropes r;
    Object& holder = r.build();
    ASSERT_EQ(holder.children().size(), 10u);
    // The ten links share the 4 units evenly, 0.4 each, so the centres run from -1.8 to 1.8 and
    // half a link's length remains at either end.
    for (size_t k = 0; k < 10; ++k) {
        SCOPED_TRACE("link " + std::to_string(k));
        Object& l = link(holder, k);
        EXPECT_EQ(l.name(), "Chain " + std::to_string(k));
        EXPECT_EQ(l.tag(), "rope2D");
        // Laid in the input phase; the frame's physics step has moved them a little since.
        EXPECT_NEAR(l.position().x, -2.0f + 0.4f * (static_cast<float>(k) + 0.5f), 0.01f);
        EXPECT_NEAR(l.position().y, 3.0f, 0.01f);
        HingeJoint& hinge = l.require<HingeJoint>();
        if (k == 0) {
            EXPECT_FALSE(hinge.enabled()) << "the first link hangs from the point, not from a link";
        } else {
            EXPECT_TRUE(hinge.enabled());
            // Each hinge points back to the link before it, so the chain is tied together in the
            // order of the holder's children.
            EXPECT_EQ(hinge.connectedBody(), link(holder, k - 1).get<Body>());
        }
    }
    ASSERT_EQ(r.joints("A").size(), 1u);
    EXPECT_EQ(r.joints("A")[0]->connectedBody(), link(holder, 0).get<Body>());
    EXPECT_TRUE(r.joints("A")[0]->enabled());
    ASSERT_EQ(r.joints("B").size(), 1u);
    EXPECT_EQ(r.joints("B")[0]->connectedBody(), link(holder, 9).get<Body>());
    EXPECT_TRUE(r.of<Body>("A").isKinematic());

    // Two seconds on, the rope hangs between the points in one piece.
    r.run(120);
    // 0.2 is half a link's width, so this measures the gap between the right end of one link and
    // the left end of the next.
    for (size_t k = 1; k < 10; ++k)
        EXPECT_LT(Vec3::distance(link(holder, k - 1).toWorld({0.2f, 0, 0}), link(holder, k).toWorld({-0.2f, 0, 0})),
                  0.02f)
            << "links " << k - 1 << " and " << k;
    // The points hold the end links by their centres, half a link away.
    EXPECT_NEAR(Vec3::distance(link(holder, 0).position(), r.obj("A").position()), 0.2f, 0.01f);
    EXPECT_NEAR(Vec3::distance(link(holder, 9).position(), r.obj("B").position()), 0.2f, 0.01f);
    EXPECT_LT(link(holder, 5).position().y, 2.9f) << "it sags";
}

TEST(RopeBuilder, ARopeHoldsABodyFourTimesHeavierThanItsLinksForTenSeconds) {
    Ropes r;
    r.obj("B").setPosition({0.01f, -1.6f, 0});
    r.obj("A").setPosition({0, 3, 0});
    Object& holder = r.build();  // 4.6 long: 12 links
    ASSERT_EQ(holder.children().size(), 12u);
    // B is set free after the rope is laid, so its weight comes onto links that are already
    // joined.
    r.of<Body>("B").setBodyType(BodyType::Dynamic);
    r.of<Body>("B").setMass(2.0f);
    r.run(600);
    for (size_t k = 1; k < 12; ++k)
        EXPECT_LT(Vec3::distance(link(holder, k - 1).toWorld({0.2f, 0, 0}), link(holder, k).toWorld({-0.2f, 0, 0})),
                  0.02f)
            << "links " << k - 1 << " and " << k;
    // Eleven links of 0.4 between the end links' centres, and the points' joints as long as they
    // were laid (half a step, 4.6 / 24, each): B hangs 4.78 below A, give or take a stretch.
    EXPECT_NEAR(r.obj("B").position().y, 3.0f - 4.78f, 0.05f);
}

TEST(RopeBuilder, EndFlagsPinAndHideTheEndLinks) {
    struct Case {
        bool lockFirst, lockLast, hideEnds;
    };
    // Each flag is on in one case and off in another, and the first two cases lock opposite ends,
    // so mixing up first and last would show. Link 5 is the control that no flag may touch.
    for (Case c : {Case{true, false, true}, Case{false, true, false}, Case{true, true, false}}) {
        SCOPED_TRACE(std::string("lock first ") + (c.lockFirst ? "on" : "off") + ", lock last " +
                     (c.lockLast ? "on" : "off") + ", hide ends " + (c.hideEnds ? "on" : "off"));
        Ropes r;
        r.builder().lockFirstChain = c.lockFirst;
        r.builder().lockLastChain = c.lockLast;
        r.builder().hideEndChains = c.hideEnds;
        Object& holder = r.build();
        EXPECT_EQ(link(holder, 0).require<Body>().isKinematic(), c.lockFirst);
        EXPECT_EQ(link(holder, 9).require<Body>().isKinematic(), c.lockLast);
        EXPECT_FALSE(link(holder, 5).require<Body>().isKinematic());
        EXPECT_EQ(link(holder, 0).require<Sprite>().visible, !c.hideEnds);
        EXPECT_EQ(link(holder, 9).require<Sprite>().visible, !c.hideEnds);
        EXPECT_TRUE(link(holder, 5).require<Sprite>().visible);
        const Vec3 pinned = link(holder, 0).position();
        r.run(60);
        if (c.lockFirst) EXPECT_EQ(link(holder, 0).position(), pinned) << "a pinned link stays";
        else EXPECT_LT(link(holder, 0).position().y, pinned.y - 0.005f) << "a free first link swings down";
    }
}

TEST(RopeBuilder, APointsHolderOfThreeTiesEachPairAndWithConnectEndPointsTheLastToTheFirst) {
    for (bool closed : {true, false}) {
        SCOPED_TRACE(closed ? "connectEndPoints" : "open");
        Ropes r;
        r.builder().pointsHolder = &r.obj("Holder");
        r.builder().connectEndPoints = closed;
        r.build();
        // Listed anew because build() hands back one rope, while the pairs are compared with the
        // holders in the order they were laid.
        auto holders = r.roots("Chains Holder");
        std::vector<std::pair<std::string, std::string>> ropes{{"P0", "P1"}, {"P1", "P2"}};
        if (closed) ropes.push_back({"P2", "P0"});
        ASSERT_EQ(holders.size(), ropes.size());
        for (size_t i = 0; i < ropes.size(); ++i) {
            SCOPED_TRACE(ropes[i].first + " to " + ropes[i].second);
            const Object& h = *holders[i];
            ASSERT_FALSE(h.children().empty());
            // Checking the first link's left end and the last link's right end proves the
            // direction of the rope as well as its place.
            EXPECT_LT(Vec3::distance(h.children().front()->toWorld({-0.2f, 0, 0}), r.obj(ropes[i].first).position()),
                      0.2f);
            EXPECT_LT(Vec3::distance(h.children().back()->toWorld({0.2f, 0, 0}), r.obj(ropes[i].second).position()),
                      0.2f);
        }
        // Each rope's end takes a joint of its own, so a point between two ropes holds both.
        for (const char* p : {"P0", "P1", "P2"}) {
            int held = 0;
            // Joints without a connected body are skipped, since a point can carry a free joint
            // that holds no rope.
            for (DistanceJoint* j : r.joints(p)) held += j->connectedBody() ? 1 : 0;
            // The condition reads as (P1 or closed) ? 2 : 1. In a closed loop each point ends two
            // ropes; in an open one the middle point does.
            const int ends = std::string(p) == "P1" || closed ? 2 : 1;
            EXPECT_EQ(held, ends) << p;
            EXPECT_TRUE(r.of<Body>(p).isKinematic()) << p << " got a body to hold its joints";
        }
        // The builder moves pointA along as it goes through the holder, so afterwards it is the
        // start of the last pair: P2 to P0 when closed, P1 to P2 when open.
        EXPECT_EQ(r.builder().pointA, closed ? &r.obj("P2") : &r.obj("P1"));
    }
}

TEST(RopeBuilder, MissingSettingsAreLoggedAndBuildNothing) {
    struct Case {
        std::function<void(Ropes&)> setUp;
        const char* warning;
    };
    const Case cases[] = {
        {[](Ropes& r) { r.builder().pointA = nullptr; }, "PointA Isn't Assigned"},
        {[](Ropes& r) { r.builder().pointB = nullptr; }, "PointB Isn't Assigned"},
        {[](Ropes& r) { r.builder().pointA = r.builder().pointB = nullptr; }, "PointA Isn't Assigned"},
        {[](Ropes& r) { r.builder().chainObject = nullptr; }, "Chain Object Isn't Assigned"},
        {[](Ropes& r) { r.builder().pointB = r.builder().pointA; },
         "Same Object Is Assigned For Both PointA and PointB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.warning);
        Ropes r;
        c.setUp(r);
        // Presses the key directly, because build() throws when no rope appears.
        r.tap(Key::C);
        // The whole log is compared, so a second message would fail: with both points missing, the
        // check stops at pointA.
        EXPECT_EQ(r.logged(), std::vector<std::string>{c.warning});
        EXPECT_TRUE(r.roots("Chains Holder").empty());
    }
    // A points holder stands in for both points.
    Ropes r;
    r.builder().pointA = r.builder().pointB = nullptr;
    r.builder().pointsHolder = &r.obj("Holder");
    r.tap(Key::C);
    EXPECT_TRUE(r.logged().empty());
    // Three points give three ropes when the loop is closed, so the scene has connectEndPoints on.
    EXPECT_EQ(r.roots("Chains Holder").size(), 3u);
}

// The check belongs to the start calls: one frame is played and C is never pressed.
TEST(RopeBuilder, ATemplateWithoutAHingeIsReportedAndStopsTime) {
    Kit k("unhinged.json");
    k.run();
    EXPECT_EQ(k.logged(), std::vector<std::string>{"Chain Object Doesn't Have 'HingeJoint2D' Component Attached"});
    EXPECT_EQ(k.h.runtime.timeScale(), 0.0f);
}

TEST(RopeBuilder, RemoveTakesTheRopeLaidLastBackToThePoolAndFreesItsPointsJoints) {
    Ropes r;
    Object& first = r.build();
    Object& second = r.build();
    // Two ropes of ten links are out of the pool of fifty; each removal below gives ten back.
    EXPECT_EQ(r.builder().builder().pooled(), 30u);
    ASSERT_EQ(r.joints("A").size(), 2u) << "the second rope brought its own joint";

    r.tap(Key::R);
    EXPECT_TRUE(second.destroyed());
    EXPECT_FALSE(first.destroyed());
    EXPECT_EQ(first.children().size(), 10u);
    EXPECT_EQ(r.builder().builder().pooled(), 40u);
    EXPECT_EQ(r.obj("Available Chains Holder").children().size(), 40u);
    for (const Object* l : r.obj("Available Chains Holder").children()) EXPECT_FALSE(l->activeSelf());
    // The joint stays on the point, disabled and without a body, ready for a later rope to take.
    EXPECT_EQ(r.joints("A")[1]->connectedBody(), nullptr);
    EXPECT_FALSE(r.joints("A")[1]->enabled());

    // A's first joint still holds the first rope, so the next rope brings a joint of its own,
    // and its end takes the first free one: the joint the removed rope left.
    Object& third = r.build();
    ASSERT_EQ(r.joints("A").size(), 3u);
    EXPECT_EQ(r.joints("A")[1]->connectedBody(), link(third, 0).get<Body>());
    EXPECT_EQ(r.joints("A")[2]->connectedBody(), nullptr);

    // The first and third ropes are still there, so two presses empty the scene.
    r.tap(Key::R);
    r.tap(Key::R);
    r.tap(Key::R);  // nothing left: nothing happens
    r.run();
    EXPECT_TRUE(r.roots("Chains Holder").empty());
    EXPECT_EQ(r.builder().builder().pooled(), 50u);
}

TEST(RopeBuilder, RemoveStopsARopeStillBeingLaid) {
    Ropes r;
    r.builder().delay = 0.1f;
    Object& holder = r.build();
    r.run(10);
    // Ten frames are 0.167 s, which covers the links due at 0 and 0.1 s.
    EXPECT_EQ(shownLinks(holder), 2);
    r.tap(Key::R);
    // 1.5 s is well past the 0.9 s at which the last link was due, so a laying that went on after
    // R would have switched on a link in the pool.
    r.run(90);
    EXPECT_TRUE(r.roots("Chains Holder").empty());
    for (const Object* l : r.obj("Available Chains Holder").children()) EXPECT_FALSE(l->activeSelf());
}

TEST(RopeBuilder, ALinkBackFromACutRopeIsWholeAgainInTheNext) {
    Ropes r;
    Object& holder = r.build();
    Object& cut = link(holder, 4);
    // These three changes are what a cut leaves on a link: a trigger collider, a hidden sprite and
    // a disabled hinge.
    cut.require<Collider>().setTrigger(true);
    cut.require<Sprite>().visible = false;
    cut.require<HingeJoint>().setEnabled(false);
    r.tap(Key::R);
    Object& again = r.build();
    bool reused = false;
    for (Object* l : again.children()) {
        // The pool holds far more links than one rope needs, so the test must prove that the cut
        // link came back; without this the checks could pass on other links.
        reused |= l == &cut;
        EXPECT_FALSE(l->require<Collider>().isTrigger());
    }
    EXPECT_TRUE(reused);
    // An end link may be hidden by the builder's own setting, so its sprite says nothing about the
    // cut.
    EXPECT_TRUE(cut.require<Sprite>().visible || &cut == again.children().front() || &cut == again.children().back());
}

TEST(RopeBuilder, ADrawnRopeIsOneLineThroughItsLinksWithTheirSpritesHidden) {
    Ropes r;
    r.builder().useLineRenderer = true;
    r.builder().ropeMat = {0.5f, 0.3f, 0.1f, 1};
    Object& holder = r.build();
    EXPECT_FLOAT_EQ(r.builder().ropeWidth, 0.4f) << "no width: the template's, kept";
    ASSERT_NE(holder.get<UseLineRenderer>(), nullptr);
    const LineDrawer& line = holder.require<LineDrawer>();
    EXPECT_EQ(line.color, (Color{0.5f, 0.3f, 0.1f, 1}));
    EXPECT_FLOAT_EQ(line.width, 0.4f);
    EXPECT_FALSE(line.glow);
    ASSERT_EQ(line.points.size(), 12u) << "from A through each link's centre to B";
    EXPECT_EQ(line.points.front(), r.obj("A").position());
    EXPECT_EQ(line.points.back(), r.obj("B").position());
    for (const Object* l : holder.children()) EXPECT_FALSE(l->require<Sprite>().visible);
    r.run(60);
    // Point 0 is A, so point k + 1 belongs to link k. Exact equality holds because the line is
    // refreshed from the links each frame.
    EXPECT_EQ(line.points[5], link(holder, 4).position()) << "it follows the links";
    EXPECT_LT(line.points[5].y, 2.9f);
}

TEST(RopeBuilder, SplittingADrawnRopeLeavesTwoPiecesWithOrWithoutTheirOwnMaterial) {
    for (bool own : {true, false}) {
        SCOPED_TRACE(own ? "a material per piece" : "one shared material");
        Ropes r;
        r.builder().useLineRenderer = true;
        r.builder().ropeWidth = 0.1f;
        Object& holder = r.build();
        UseLineRenderer& drawn = holder.require<UseLineRenderer>();
        // The named link drops out of the drawing, so the pieces end at its neighbours, links 3
        // and 5.
        drawn.Split("Chain 4", own);
        drawn.Split("Chain 99", own);  // no such link: nothing happens
        ASSERT_EQ(drawn.pieceCount(), 2u);
        EXPECT_EQ(drawn.pieceFirst(0), "Chain 0");
        EXPECT_EQ(drawn.pieceLast(0), "Chain 3");
        EXPECT_EQ(drawn.pieceFirst(1), "Chain 5");
        EXPECT_EQ(drawn.pieceLast(1), "Chain 9");
        // From A through four centres, ending at link 3's; from link 5's centre through five to B.
        EXPECT_EQ(drawn.pieceLine(0).points.size(), 5u);
        EXPECT_EQ(drawn.pieceLine(0).points.front(), r.obj("A").position());
        EXPECT_EQ(drawn.pieceLine(0).points.back(), link(holder, 3).position());
        EXPECT_EQ(drawn.pieceLine(1).points.size(), 6u);
        EXPECT_EQ(drawn.pieceLine(1).points.front(), link(holder, 5).position());
        EXPECT_EQ(drawn.pieceLine(1).points.back(), r.obj("B").position());
        EXPECT_NE(&drawn.pieceLine(0), &drawn.pieceLine(1));

        const Color before = drawn.ropeMat;
        // Changing the rope's colour after the split tells the two modes apart: pieces with a
        // material of their own keep the old colour, while shared ones take the new one by the
        // next frame.
        drawn.ropeMat = Color::red();
        r.run();
        for (size_t i = 0; i < 2; ++i)
            EXPECT_EQ(drawn.pieceLine(i).color, own ? before : Color::red()) << "piece " << i;

        // Nothing lies before link 0, so the first piece just shrinks to links 1 to 3 and no empty
        // piece is kept.
        drawn.Split("Chain 0", own);  // a cut at a piece's end leaves one piece
        ASSERT_EQ(drawn.pieceCount(), 2u);
        EXPECT_EQ(drawn.pieceFirst(0), "Chain 1");
        // Cutting link 2 out of 1 to 3 leaves link 1 and link 3 as pieces, plus 5 to 9. One centre
        // alone would make no line, so a single link is drawn from its left end to its right.
        drawn.Split("Chain 2", own);  // and one between two cuts, a lone link, is drawn end to end
        ASSERT_EQ(drawn.pieceCount(), 3u);
        EXPECT_EQ(drawn.pieceFirst(0), "Chain 1");
        EXPECT_EQ(drawn.pieceLast(0), "Chain 1");
        EXPECT_EQ(drawn.pieceLine(0).points,
                  (std::vector<Vec3>{link(holder, 1).toWorld({-0.2f, 0, 0}), link(holder, 1).toWorld({0.2f, 0, 0})}));
    }
}

}  // namespace
}  // namespace plimo::test
