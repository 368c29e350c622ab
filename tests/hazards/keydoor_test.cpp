// The key and its doors on the props level: the sequence counts frames (1 to 167 camera only,
// 168 to 601 also doors, 602 back to the main camera), under the door camera's own pan.
#include <gtest/gtest.h>

#include "hazards/keydoor.h"
#include "props_support.h"

namespace plimo {
namespace {

using test::PropsLevel;

constexpr float kDoorSpeed = 0.005f;

struct Doors {
    PropsLevel& lv;
    const char* keyName;

    Object& key() { return lv.obj(keyName); }
    keydoor& kd() { return key().require<keydoor>(); }
    Object& mainCamera() { return lv.obj("Main Camera"); }
    Object& doorCamera() { return lv.obj("DoorCamera"); }
    Vec3 left() { return lv.obj("DoorLeft").position(); }
    Vec3 right() { return lv.obj("DoorRight").position(); }
    std::uint32_t starSounds() { return lv.of<SoundSource>("Star").playSerial(); }
    bool running() {
        return !mainCamera().activeSelf() && doorCamera().activeSelf() && key().activeSelf() && kd().DoorAnimTime;
    }
    bool ended() {
        return mainCamera().activeSelf() && !doorCamera().activeSelf() && !key().activeSelf() && !kd().DoorAnimTime;
    }
    /// Rolls the ball onto the key; returns after frame 1 of the sequence (the frame of the touch).
    void take() {
        lv.ballTo(key().position());
        lv.runUntil([&] { return kd().DoorAnimTime; }, 5);
    }
};

struct DoorCase {
    const char* key;
    Vec3 leftMove, rightMove;  // per frame of door movement
};

TEST(Keydoor, TheSequenceMovesTheDoorsFromFrame168AndEndsAtFrame602) {
    const DoorCase cases[] = {
        {"Key", {-kDoorSpeed, 0, 0}, {kDoorSpeed, 0, 0}},
        {"OneSidedKey", {-kDoorSpeed, 0, 0}, {0, 0, 0}},
        {"SinkingKey", {0, -kDoorSpeed, 0}, {0, 0, 0}},  // a right door is there, and stays
    };
    for (const DoorCase& c : cases) {
        SCOPED_TRACE(c.key);
        PropsLevel lv;
        Doors d{lv, c.key};
        EXPECT_FALSE(d.doorCamera().activeSelf());  // put away at the start
        EXPECT_EQ(lv.h.scene().activeCamera(), &d.mainCamera().require<Camera>());
        const Vec3 left0 = d.left(), right0 = d.right();
        const std::uint32_t sounds = d.starSounds();

        d.take();  // frame 1
        EXPECT_EQ(d.starSounds(), sounds + 1);
        EXPECT_FALSE(d.key().require<Sprite>().enabled());
        EXPECT_FALSE(d.key().require<CircleCollider>().enabled());
        EXPECT_TRUE(d.running());
        EXPECT_EQ(lv.h.scene().activeCamera(), &d.doorCamera().require<Camera>());
        EXPECT_TRUE(d.doorCamera().require<Animator>().getBool("cameratime"));
        const float panStart = d.doorCamera().position().x;

        lv.run(166);  // frame 167
        EXPECT_EQ(d.left(), left0);
        EXPECT_EQ(d.right(), right0);
        lv.run();  // frame 168
        EXPECT_NEAR(d.left().x, left0.x + c.leftMove.x, 1e-5);
        EXPECT_NEAR(d.left().y, left0.y + c.leftMove.y, 1e-5);
        EXPECT_NEAR(d.right().x, right0.x + c.rightMove.x, 1e-5);
        EXPECT_FLOAT_EQ(d.right().y, right0.y);

        lv.run(433);  // frame 601
        EXPECT_TRUE(d.running());
        // The door camera's own animation pans it while the sequence runs.
        EXPECT_GT(d.doorCamera().position().x, panStart + 10.0f);
        lv.run();  // frame 602
        EXPECT_TRUE(d.ended());
        EXPECT_EQ(lv.h.scene().activeCamera(), &d.mainCamera().require<Camera>());
        // 434 frames of movement: 2.17 world units at the default speed (less a little that
        // each step loses to rounding at a door's distance from the origin).
        const Vec3 left1 = d.left(), right1 = d.right();
        EXPECT_NEAR(left1.x - left0.x, 434 * c.leftMove.x, 2e-3);
        EXPECT_NEAR(left1.y - left0.y, 434 * c.leftMove.y, 2e-3);
        EXPECT_NEAR(right1.x - right0.x, 434 * c.rightMove.x, 2e-3);
        lv.run(120);
        EXPECT_EQ(d.left(), left1);  // the doors stay where they moved to
        EXPECT_EQ(d.right(), right1);
        EXPECT_TRUE(d.ended());
    }
}

TEST(Keydoor, OneSidedDoorsNeverLookUpTheRightDoor) {
    PropsLevel lv;
    EXPECT_EQ(lv.of<keydoor>("OneSidedKey").RightDoor, nullptr);
    EXPECT_EQ(lv.of<keydoor>("Key").RightDoor, &lv.obj("DoorRight"));
}

TEST(Keydoor, TheKeyIsTakenOnceASecondVisitChangesNothing) {
    PropsLevel lv;
    Doors d{lv, "Key"};
    const std::uint32_t sounds = d.starSounds();
    d.take();
    lv.ballTo({0, 0.5f, 0});
    lv.run(30);
    lv.ballTo(d.key().position());
    lv.run(30);
    EXPECT_EQ(d.starSounds(), sounds + 1);
    lv.run(600 - 60);  // frame 601
    EXPECT_TRUE(d.running());
    lv.run();
    EXPECT_TRUE(d.ended());
}

TEST(Keydoor, APauseDoesNotStopTheSequenceItsFramesCountToo) {
    PropsLevel lv;
    Doors d{lv, "Key"};
    const Vec3 left0 = d.left();
    d.take();
    lv.run(99);  // frame 100
    lv.pause(true);
    lv.run(300);  // frame 400, paused since frame 101
    EXPECT_EQ(lv.h.runtime.timeScale(), 0.0f);
    // Frames 168 to 400 moved the doors, paused or not.
    EXPECT_NEAR(d.left().x, left0.x - 233 * kDoorSpeed, 1e-3);
    lv.run(201);  // frame 601
    EXPECT_TRUE(d.running());
    lv.run();
    EXPECT_TRUE(d.ended());
}

TEST(Keydoor, AtOtherFrameRatesTheSequenceStillLasts601Frames) {
    // The counter counts frames: 10 s at 60 Hz, 20 s at 30 Hz, 5 s at 120 Hz.
    for (float hz : {30.0f, 120.0f}) {
        SCOPED_TRACE(hz);
        PropsLevel lv(1.0f / hz);
        Doors d{lv, "Key"};
        d.take();
        lv.run(600);
        EXPECT_TRUE(d.running());
        lv.run();
        EXPECT_TRUE(d.ended());
    }
}

}  // namespace
}  // namespace plimo
