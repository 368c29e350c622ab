// The ball's contact rules: one row per tag, with what a touch's begin and end do. The engine
// answers each touch of an object once, whatever colliders the ball and the object have.
#include <array>

#include "ball/player.h"
#include "state/characters.h"
#include "state/names.h"
#include "state/tags.h"

namespace plimo {

namespace {

constexpr float kSmokeDrop = 0.4f;
constexpr float kEffectDrop = 1.0f;
constexpr float kCopyDrop = 0.2f;
// Passed to invoke as the delay before SetFalseStar reopens the count; a star touched within it is
// destroyed and heard but adds nothing to StarCount.
constexpr double kStarLock = 0.01;
constexpr int kFishWaterJump = 5650;
constexpr float kFishWaterGravity = 2.0f;
constexpr float kFishDryGravity = 7.0f;
constexpr float kFishMassAfterWater = 10.0f;

}  // namespace

// The actions are plain function pointers, so a row's lambda cannot capture anything and reaches
// all state through its player argument.
struct player::ContactRule {
    using Action = void (*)(player&, Object& other);
    std::string_view tag;
    // Checked at the begin of a touch only. A plain death sets isdeath and drowning sets deathhh,
    // so neither alone switches a rule off; the Tomato's final death sets both.
    bool skipWhenBothDead;  ///< the rule does nothing while the ball is dead for good and killed
    Action begin;           ///< null: nothing at the begin
    Action end;             ///< null: nothing at the end
};

// The table is built on the first call and lives until the program ends, so callers may keep the
// returned pointer. The array size must match the number of rows: a smaller one does not compile,
// and a larger one adds rows with an empty tag.
const player::ContactRule* player::contactRule(std::string_view tag) {
    // Defined in a member so that the rows reach the controller's private parts.
    static const std::array<ContactRule, 16> rules = {{
        {tags::Ground, false,
         [](player& p, Object&) {
             // Decides later touches too: on the ground, stomp kills the ball instead of the
             // enemy, and TriggerEnemyGreen gives no bounce.
             p.isGrounded = true;
             const Vec3 ball = p.object().position();
             Object& smoke = p.find(names::GroundHitSmoke);
             smoke.setPosition({ball.x, ball.y - kSmokeDrop, ball.z});
             smoke.require<ParticleEffect>().play();
         },
         nullptr},
        {tags::Boss, false,
         [](player& p, Object&) {
             // The hit counts wherever the ball is, but the bounce needs a living ball in the air.
             // Otherwise TriggerEnemyGreen returns early and this flag stays set.
             p.isexxcorona = true;
             p.BossEnemy();
             if (p.isexxcorona) p.TriggerEnemyGreen();
         },
         nullptr},
        {tags::yay, true,
         [](player& p, Object& spring) {
             spring.require<Animator>().setBool(names::Touch, true);
             p.isyay = true;
         },
         [](player& p, Object& spring) {
             spring.require<Animator>().setBool(names::Touch, false);
             p.isyay = false;
         }},
        {tags::rightyay, true,
         [](player& p, Object& spring) {
             spring.require<Animator>().setBool(names::Touched, true);
             p.issagyay = true;
         },
         [](player& p, Object& spring) {
             spring.require<Animator>().setBool(names::Touched, false);
             p.issagyay = false;
         }},
        {tags::bird, true, [](player& p, Object& bird) { p.enemyRemoved(bird, p.need(p.ExCorona, "ExCorona")); },
         nullptr},
        {tags::flower, false,
         [](player& p, Object& flower) {
             // The parent is what gets deactivated, so a flower at the root of the scene has
             // nothing to remove.
             if (!flower.parent()) p.scene().contentError(&flower, "a \"flower\" object needs a parent to remove");
             p.enemyRemoved(*flower.parent(), p.need(p.RedSmoke, "RedSmoke"));
         },
         nullptr},
        {tags::exCorona, true, [](player& p, Object& head) { p.stomp(head); }, nullptr},
        {tags::noneFollow, false, [](player& p, Object&) { p.NoneFollow = true; }, nullptr},
        {tags::water, false,
         [](player& p, Object&) {
             // Only the Corona character swims; for every other one the first touch of water
             // starts the drowning.
             if (p.whichcharacter != characters::Corona) {
                 p.WaterDrowned();
                 return;
             }
             p.OrangeJumpSpeed = kFishWaterJump;
             p.Rb->setGravityScale(kFishWaterGravity);
             p.isinwater = true;
             if (p.isSea) p.log("içinde");
         },
         [](player& p, Object&) {
             // For a ball that drowned, leaving the water changes nothing here, so the sinking
             // gravity and zero jump force set by WaterDrowned are not undone.
             if (p.whichcharacter != characters::Corona) return;
             p.OrangeJumpSpeed = p.StartJumpSpeed;
             p.Rb->setGravityScale(kFishDryGravity);
             p.Rb->setMass(kFishMassAfterWater);
             p.isinwater = false;
             // In a sea level the ball needs a new "Ground" touch after leaving the water before
             // it counts as grounded.
             if (p.isSea) p.isGrounded = false;
         }},
        {tags::Eninfo, false, [](player& p, Object&) { p.EnemInfo = true; }, [](player& p, Object&) { p.EnemInfo = false; }},
        {tags::cark, false,
         [](player& p, Object&) {
             p.EnemInfo = true;
             // Tells NoneSound that the loop may be playing and has to be stopped when the sound
             // slider reaches zero.
             p.isinCark = true;
             p.find(names::carkSound).require<SoundSource>().play();
         },
         [](player& p, Object&) {
             p.EnemInfo = false;
             p.isinCark = false;
             p.find(names::carkSound).require<SoundSource>().stop();
         }},
        {tags::Finish, false, [](player& p, Object&) { p.finishContact(); }, nullptr},
        {tags::Death, false,
         [](player& p, Object&) {
             // A begin is answered once per touch, so a touch that starts during the grace period
             // is not served later when the period ends.
             if (!p.deathtimeRespawn) p.TomatoAndDeath();
         },
         [](player& p, Object&) { p.isdeath = p.deathhh = false; }},
        {tags::pestil, false, [](player& p, Object&) { p.pestil = true; }, nullptr},
        {tags::star, true, [](player& p, Object& star) { p.collectStar(star); }, nullptr},
        {tags::CheckPoint, false, nullptr,
         [](player& p, Object& checkpoint) {
             // A checkpoint counts when the ball leaves it. The start point is left out, so
             // leaving it does not fill checkName and offers no continue.
             if (checkpoint.name() != names::StartPoint) p.passCheckpoint(checkpoint);
         }},
    }};
    for (const ContactRule& r : rules)
        if (r.tag == tag) return &r;
    return nullptr;
}

void player::onContactBegin(const Contact& c) {
    const ContactRule* rule = contactRule(c.other->tag());
    if (!rule || !rule->begin || (rule->skipWhenBothDead && isdeath && deathhh)) return;
    rule->begin(*this, *c.other);
}

// Runs for a dead ball as well, so a spring touched before the death still gets its animation and
// flag cleared.
void player::onContactEnd(const Contact& c) {
    const ContactRule* rule = contactRule(c.other->tag());
    if (rule && rule->end) rule->end(*this, *c.other);
}

// Returns null for a missing object, another tag or an object without this controller, so callers
// must test the result.
player* player::in(const Contact& c) {
    // The ball's other colliders (its feet) belong to objects of their own and are not the ball.
    if (!c.other || c.other->tag() != tags::Player) return nullptr;
    return c.other->get<player>();
}

// Shared by birds and flowers, which differ in the object removed and the effect shown. The
// removal also happens when the ball is on the ground; only the bounce at the end depends on being
// in the air.
void player::enemyRemoved(Object& removed, ParticleEffect& effect) {
    isexxcorona = true;
    removed.setActive(false);
    // Needed for a grounded ball, because TriggerEnemyGreen then returns before it plays the same
    // sound.
    find(names::ExcoSound).require<SoundSource>().play();
    const Vec3 ball = object().position();
    effect.play();
    effect.object().setPosition({ball.x, ball.y - kEffectDrop, ball.z});
    // The effect shows twice, the copy higher than the scene's own: with the ball at y 3, the
    // original is at 2 and the copy at 2.8.
    instantiate(effect.object(), {ball.x, ball.y - kCopyDrop, ball.z}, Quat::identity());
    TriggerEnemyGreen();
}

// Being grounded is the whole test for who dies; positions are not compared. A ball in the air
// removes the enemy and bounces, whatever side it touched.
void player::stomp(Object& head) {
    if (isGrounded) {
        TomatoAndDeath();
        return;
    }
    isexxcorona = true;
    Object* enemy = head.parent();
    if (!enemy) scene().contentError(&head, "an \"exCorona\" object needs a parent to remove");
    const Vec3 at = head.position();
    enemy->require<BoxCollider>().setEnabled(false);
    enemy->setActive(false);
    instantiate(need(ExCorona, "ExCorona").object(), {at.x, at.y - kCopyDrop, at.z}, Quat::identity());
    TriggerEnemyGreen();
}

void player::collectStar(Object& star) {
    // Two stars touched within the lock both vanish and both sound, but StarCount rises by 1, not
    // 2.
    if (!isstartTime) {
        StarCount += 1;
        log("S");
        isstartTime = true;
        invoke("SetFalseStar", kStarLock);
    }
    if (StarPop) {
        StarPop->object().setPosition(star.position());
        StarPop->play();
    }
    // Must follow the pop effect, which still reads the star's position.
    destroy(star);
    need(StarAudio, "StarAudio").play();
}

}  // namespace plimo
