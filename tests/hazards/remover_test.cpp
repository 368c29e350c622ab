// The bullet remover on a real scene: what its touches destroy.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hazards/EnemyFlower.h"
#include "hazards/hazard_support.h"

namespace plimo {
namespace {

using test::HazardRun;

struct Touch {
    const char* name;
    const char* toucher;  // moved onto the remover
    std::vector<std::string> destroyed, kept;
};

TEST(RemoBullet, DestroysABulletAndSurvivesDestroysItselfOnReBullets) {
    const Touch touches[] = {
        {"a bullet (\"mermi\")", "Shot", {"Shot"}, {"Remover"}},
        {"a \"ReBullets\" object", "Sweeper", {"Remover"}, {"Sweeper"}},
        {"anything else", "Crate", {}, {"Remover", "Crate"}},
    };
    for (const Touch& t : touches) {
        SCOPED_TRACE(t.name);
        HazardRun r("removers.json");
        r.run();
        r.obj(t.toucher).setPosition(r.obj("Remover").position());
        // The touch is found in the next physics step; the removal comes at the end of its frame.
        r.untilStep([&] {
            for (const std::string& n : t.destroyed) EXPECT_NE(r.h.scene().tryFind(n), nullptr) << n << " too early";
        });
        r.run(3);
        for (const std::string& n : t.destroyed) EXPECT_EQ(r.h.scene().tryFind(n), nullptr) << n << " not destroyed";
        for (const std::string& n : t.kept) EXPECT_NE(r.h.scene().tryFind(n), nullptr) << n << " destroyed";
    }
}

TEST(RemoBullet, CatchesTheFlowersBulletsInFlight) {
    HazardRun r("removers.json");
    r.run();
    r.the<EnemyFlower>("Flower").ShootingFlower();
    Object& original = r.obj("RedBullet");
    auto flying = [&] {
        int n = 0;
        for (Object* o : r.h.scene().findAllWithTag("mermi"))
            if (o->name() == "RedBullet" && o != &original) ++n;
        return n;
    };
    ASSERT_EQ(flying(), 1);
    // At 2 units a second from 152, its edge meets the remover's at 150.5 after 0.7 s.
    r.run(30);
    EXPECT_EQ(flying(), 1);
    r.run(30);
    EXPECT_EQ(flying(), 0);
    EXPECT_NE(r.h.scene().tryFind("Remover"), nullptr);
}

}  // namespace
}  // namespace plimo
