#include "hazards/BossLase.h"

#include "ball/player.h"
#include "state/names.h"
#include "state/prefs_keys.h"

namespace plimo {

namespace {

constexpr float kDrainPerFrame = 0.09f;
constexpr double kChargeTime = 1.9;
constexpr double kFlashStep = 0.05;
constexpr double kFinishDelay = 4.0;

}  // namespace

void BossLase::declare(Declaration<BossLase>& d) {
    d.field("Position", &BossLase::Position)
        .required()
        .field("Box", &BossLase::Box)
        .required()
        .field("Ates", &BossLase::Ates)
        .required()
        .field("isicerde", &BossLase::isicerde)
        .field("bossHealt", &BossLase::bossHealt)
        .field("BossHealtSlider", &BossLase::BossHealtSlider)
        .required()
        .field("isbossdeath", &BossLase::isbossdeath)
        .field("Box1", &BossLase::Box1)
        .required()
        .field("Box2", &BossLase::Box2)
        .required()
        .handler("DeathBoss", &BossLase::DeathBoss)
        .handler("Openen", &BossLase::Openen)
        .handler("LazserTime", &BossLase::LazserTime)
        .handler("Close", &BossLase::Close)
        .looksUp(names::Player, "player")
        .looksUp(names::Player, "sound")  // the level music, stopped when the boss dies
        .looksUp(names::LazerSound, "sound")
        .needsOwn("line")
        // The boss itself: this object or the nearest parent with each of these.
        .needsInParent("sprite")
        .needsInParent("body")
        .needsAnimatorParameterInParent(names::lazer);
}

Sprite& BossLase::bossSprite() const {
    if (Sprite* s = object().getInParent<Sprite>()) return *s;
    scene().contentError(&object(), "BossLase needs a sprite on its object or a parent");
}

Body& BossLase::bossBody() const {
    if (Body* b = object().getInParent<Body>()) return *b;
    scene().contentError(&object(), "BossLase needs a body on its object or a parent");
}

Animator& BossLase::bossAnimator() const {
    if (Animator* a = object().getInParent<Animator>()) return *a;
    scene().contentError(&object(), "BossLase needs an animator (with \"lazer\") on its object or a parent");
}

player& BossLase::ball() const { return find(names::Player).require<player>(); }

LineDrawer& BossLase::beam() {
    if (!Lren) Lren = &object().require<LineDrawer>();
    return *Lren;
}

SoundSource& BossLase::hum() {
    if (!LazerSound) LazerSound = &find(names::LazerSound).require<SoundSource>();
    return *LazerSound;
}

void BossLase::onSetUp() {
    // What only the fight's end needs is checked now, so that a level missing it stops at its
    // start rather than when the boss dies.
    object().require<LineDrawer>();
    bossSprite();
    bossBody();
    if (!bossAnimator().hasParameter(names::lazer))
        scene().contentError(&object(), "the animator of BossLase's boss has no parameter \"lazer\"");
}

void BossLase::onStart() {
    bossHealt = 100.0f;
    isbossdeath = false;
    LazerSound = &find(names::LazerSound).require<SoundSource>();
    Lren = &object().require<LineDrawer>();
    Lren->shown = true;
    Lren->worldSpace = true;
    LazerSound->stop();
}

void BossLase::onFrame() {
    need(BossHealtSlider, "BossHealtSlider").setValue(bossHealt);
    DeathBoss();
    const player& p = ball();
    if ((isbossdeath && p.deathhh) || !isicerde) {
        Close();
        return;
    }
    Openen();
    LazserTime();
}

void BossLase::onDeactivated() { flickering_ = false; }  // its routines end with it

void BossLase::onContactBegin(const Contact& c) {
    if (!player::in(c)) return;
    bossAnimator().setBool(names::lazer, true);
    hum().play();
    isicerde = true;
}

void BossLase::onContactEnd(const Contact& c) {
    if (!player::in(c)) return;
    bossAnimator().setBool(names::lazer, false);
    isicerde = false;
}

void BossLase::Openen() {
    // One charge per engaged frame: the beam stays on until 1.9 s after the last one.
    if (!isbossdeath) startRoutine(Waitlasericer());
}

void BossLase::LazserTime() {
    beam().setPoint(0, object().position());
    beam().setPoint(1, need(Position, "Position").position());
    player& p = ball();
    if (!p.deathhh) bossHealt -= kDrainPerFrame;
    if (p.checkPo) {
        isicerde = false;
        Close();
    }
}

void BossLase::Close() {
    hum().stop();
    beam().shown = false;
    beam().worldSpace = false;
    need(Box, "Box").setEnabled(false);
    need(Ates, "Ates").setActive(false);
}

void BossLase::beamOn() {
    beam().shown = true;
    beam().worldSpace = true;
    need(Box, "Box").setEnabled(true);
    need(Ates, "Ates").setActive(true);
}

Routine BossLase::Waitlasericer() {
    co_await wait(kChargeTime);
    if (!isbossdeath) beamOn();
}

void BossLase::DeathBoss() {
    if (bossHealt > 0.0f) return;
    // The flicker goes on for as long as the scene runs, one routine at a time.
    if (!flickering_) startRoutine(WaitGreenBoss());
    isicerde = false;
    isbossdeath = true;
    pl = &ball();
    need(Box, "Box").setEnabled(false);
    need(Box1, "Box1").setEnabled(false);
    need(Box2, "Box2").setEnabled(false);
    bossBody().setBodyType(BodyType::Dynamic);
    pl->Finish = true;
    // A continue after the fight would start the music again.
    pl->object().require<SoundSource>().stop();

    // One finish panel and one level of progress per fight, however long the level stays open.
    if (finishStarted_) return;
    finishStarted_ = true;
    bossSprite().color = Color::red();  // from now on the flicker owns the colour
    startRoutine(Waitfinish());
    if (pl->levelcount < pl->GetbtnName) {
        pl->levelcount += 1;
        prefs().setInt(keys::LevelCount, pl->levelcount);
    }
}

Routine BossLase::WaitGreenBoss() {
    flickering_ = true;
    Sprite* s = &bossSprite();
    const Color steps[] = {Color::red(), Color::white(), Color::red(), Color::white(),
                           Color::red(), Color::white(), Color::red()};
    for (const Color& c : steps) {
        co_await wait(kFlashStep);
        s->color = c;
    }
    flickering_ = false;
}

Routine BossLase::Waitfinish() {
    co_await wait(kFinishDelay);
    need(ball().FinishPanel, "FinishPanel").setActive(true);
}

}  // namespace plimo
