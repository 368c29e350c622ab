/*
 * Runs a boss fight: the boss sweeps from side to side while spinning, fires copies of a template
 * bullet, loses health to the bullets that hit it, and ends the level when none is left. Each
 * frame updates the health bar, moves, shoots and then tests for death, in that order. Contacts
 * only change the health and the two direction flags, which the next frame acts on. Death is a
 * state written again every frame, with finishStarted_ guarding the part that must happen once.
 */
#include "hazards/boss.h"

#include "ball/player.h"
#include "state/names.h"
#include "state/prefs_keys.h"
#include "state/tags.h"

namespace plimo {

namespace {

constexpr float kBulletDamage = 0.25f;
constexpr double kFlashStep = 0.05;
constexpr double kFinishDelay = 4.0;
const Vec3 kOutOfSight{110.0f, 110.0f, 110.0f};

}  // namespace

void boss::declare(Declaration<boss>& d) {
    d.field("bossHealt", &boss::bossHealt)
        .field("BossHealtSlider", &boss::BossHealtSlider)
        .required()
        .field("leftdirection", &boss::leftdirection)
        .field("rightdirection", &boss::rightdirection)
        .field("Rseed", &boss::Rseed)
        .field("BossSpeed", &boss::BossSpeed)
        .field("DeathBurst", &boss::DeathBurst)
        .field("Mermi", &boss::Mermi)
        .required()
        .field("LeftTransform", &boss::LeftTransform)
        .required()
        .field("RightTransform", &boss::RightTransform)
        .required()
        .field("MaxSpeed", &boss::MaxSpeed)
        .field("isdeathBoss", &boss::isdeathBoss)
        .handler("DeatTimeSet", &boss::DeatTimeSet)
        .handler("SetMermi", &boss::SetMermi)
        .handler("DeathBoss", &boss::DeathBoss)
        .needsOwn("sprite")
        .needsOwn("body")
        .needsOwn("boxCollider")
        .needsOn("Mermi", "body")
        .looksUp(names::Player, "player")
        .looksUp(names::Player, "sound");  // the level music, stopped when the boss dies
}

void boss::onSetUp() {
    // What the fight needs only later (a shot, a hit, the death) is checked now, so that a
    // level missing it stops at its start rather than in the middle of the fight.
    if (!need(Mermi, "Mermi").get<Body>())
        scene().contentError(&object(),
                             "field \"Mermi\" of boss points to \"" + Mermi->path() + "\", which has no body");
    object().require<Sprite>();
    object().require<Body>();
    object().require<BoxCollider>();
}

// Health declared in the level is overwritten here, so a fight begins at 100; at 0.25 a hit that
// is 400 hits.
void boss::onStart() {
    isdeathBoss = false;
    bossHealt = 100.0f;
    leftdirection = false;
    rightdirection = true;
}

player& boss::ball() {
    pl = &find(names::Player).require<player>();
    return *pl;
}

void boss::onFrame() {
    need(BossHealtSlider, "BossHealtSlider").setValue(bossHealt);
    DeatTimeSet();
    SetMermi();
    DeathBoss();
}

// Steps are per frame, not per second, so the pause test is what holds the boss still: a BossSpeed
// of 0.02 at 60 frames a second covers 1.2 units. With rightdirection set the boss moves towards
// -x, and the spin reverses with the direction.
void boss::DeatTimeSet() {
    if (ball().isPause) return;
    Object& self = object();
    if (rightdirection) {
        Vec3 p = self.position();
        p.x -= BossSpeed;
        self.setPosition(p);
        self.setRotation(Quat::fromAngle(Rseed) * self.rotation());
    } else if (leftdirection) {
        Vec3 p = self.position();
        p.x += BossSpeed;
        self.setPosition(p);
        self.setRotation(Quat::fromAngle(-Rseed) * self.rotation());
    }
}

// Each flag fires its own muzzle, so both together give two bullets in one frame, repeated every
// frame they stay set.
void boss::SetMermi() {
    const player& p = ball();
    if (p.isdeath && p.deathhh) return;
    if (p.isyay && !isdeathBoss) shoot(need(LeftTransform, "LeftTransform"));
    if (p.issagyay && !isdeathBoss) shoot(need(RightTransform, "RightTransform"));
}

void boss::shoot(Object& muzzle) {
    Object& bullet = need(Mermi, "Mermi");
    MermiRb = &bullet.require<Body>();
    Object& copy = instantiate(bullet, muzzle.position(), object().rotation());
    // Along the boss's own down axis, which turns with its spin.
    const Vec3 up = object().up();
    // With the boss unrotated, up is (0, 1) and the force is (0, -MaxSpeed); after a quarter turn
    // counterclockwise, up is (-1, 0) and the bullet is pushed towards +x.
    copy.require<Body>().addForce({-up.x * MaxSpeed, -up.y * MaxSpeed});
}

void boss::DeathBoss() {
    if (bossHealt > 0.0f) return;
    player& p = ball();
    // Must run before the move below, or the burst would play out of sight.
    if (!finishStarted_ && DeathBurst) {
        DeathBurst->object().setPosition(object().position());
        DeathBurst->play();
    }
    // The boss stays gone: this state is held in every frame from now on.
    isdeathBoss = true;
    object().setPosition(kOutOfSight);
    // Goes through all components because the boss may carry several box colliders.
    for (const auto& c : object().components())
        if (auto* box = dynamic_cast<BoxCollider*>(c.get())) box->setEnabled(false);
    object().require<Body>().setBodyType(BodyType::Dynamic);
    // DeatTimeSet still runs after death; zero speeds make its steps empty.
    Rseed = 0.0f;
    BossSpeed = 0.0f;
    // A flash from the last hit may still be writing red or white, so clear is set again each
    // frame.
    object().require<Sprite>().color = Color::clear();
    p.Finish = true;
    // A continue after the fight would start the music again.
    p.object().require<SoundSource>().stop();

    // One finish panel and one level of progress per fight, however long the level stays open.
    if (finishStarted_) return;
    finishStarted_ = true;
    startRoutine(Waitfinish());
    // GetbtnName caps the progress: with 4 there, a levelcount of 3 becomes 4 and is saved, while
    // 4 stays as it is.
    if (p.levelcount < p.GetbtnName) {
        p.levelcount += 1;
        prefs().setInt(keys::LevelCount, p.levelcount);
    }
}

void boss::onContactBegin(const Contact& c) {
    Object& other = *c.other;
    if (other.tag() == tags::mermi) {
        bossHealt -= kBulletDamage;
        other.setActive(false);
        startRoutine(WaitGreenBoss());
    }
    // Touching a Left object sends the boss towards +x and a Right one towards -x; exactly one
    // flag is set after either.
    if (other.tag() == tags::Left) {
        leftdirection = true;
        rightdirection = false;
    }
    if (other.tag() == tags::Right) {
        leftdirection = false;
        rightdirection = true;
    }
}

// Seven steps of 0.05 s take 0.35 s and end on red, which stays. Hits closer together than that
// run overlapping flashes on the same sprite.
Routine boss::WaitGreenBoss() {
    Sprite* s = &object().require<Sprite>();
    const Color steps[] = {Color::red(), Color::white(), Color::red(), Color::white(),
                           Color::red(), Color::white(), Color::red()};
    for (const Color& c : steps) {
        co_await wait(kFlashStep);
        s->color = c;
    }
}

Routine boss::Waitfinish() {
    co_await wait(kFinishDelay);
    // The ball is looked up after the wait, so no reference to it is held across the four seconds.
    need(ball().FinishPanel, "FinishPanel").setActive(true);
}

}  // namespace plimo
