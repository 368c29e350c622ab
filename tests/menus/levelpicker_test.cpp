// The stand-in level menu on the real engine: the game's manifest and its shipped menu scene,
// a store file in a temporary folder. Its first-run rule turns the audio on at the first entry
// only; the sea level's button picks the fish, which then swims in level 5 instead of drowning;
// the fish-only notice follows the stored language.
#include <gtest/gtest.h>

#include <string>

#include "ball/player.h"
#include "levels/replay.h"
#include "menus/levelpicker.h"
#include "state/prefs_keys.h"

namespace plimo {
namespace {

using test::Harness;

void openMenu(Harness& h) {
    registerBehaviours(registry());
    h.runtime.setManifest(test::gameManifest());
    h.runtime.setSceneBuilder(fileSceneBuilder());
    h.runtime.startScene("menu");
    ASSERT_EQ(h.scene().name(), "menu");
}

// --- first run ---------------------------------------------------------------------

struct FirstRunCase {
    const char* name;
    bool written;           ///< the store holds FirstEn, Music and Sound below before the menu starts
    int firstEn;
    float music, sound;
    int firstEnAfter;
    float musicAfter, soundAfter;
};
class MenuFirstRun : public ::testing::TestWithParam<FirstRunCase> {};

TEST_P(MenuFirstRun, TurnsTheAudioOnAtTheFirstEntryOnly) {
    const FirstRunCase& c = GetParam();
    Harness h;
    if (c.written) {
        h.prefs->setInt(keys::FirstEn, c.firstEn);
        h.prefs->setFloat(keys::Music, c.music);
        h.prefs->setFloat(keys::Sound, c.sound);
    }
    openMenu(h);
    if (HasFatalFailure()) return;
    // Built but not started: nothing written yet.
    EXPECT_EQ(h.prefs->getInt(keys::FirstEn), c.firstEn);
    EXPECT_EQ(h.prefs->getFloat(keys::Music), c.music);

    h.frame();  // the menu's start
    ASSERT_FALSE(h.runtime.stopped()) << h.runtime.stopMessage();
    EXPECT_EQ(h.prefs->getInt(keys::FirstEn), c.firstEnAfter);
    EXPECT_EQ(h.prefs->getFloat(keys::Music), c.musicAfter);
    EXPECT_EQ(h.prefs->getFloat(keys::Sound), c.soundAfter);

    h.frames(30);  // the rule runs at the start, not every frame
    EXPECT_EQ(h.prefs->getInt(keys::FirstEn), c.firstEnAfter);
    EXPECT_EQ(h.prefs->getFloat(keys::Music), c.musicAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Store, MenuFirstRun,
    ::testing::Values(FirstRunCase{"empty", false, 0, 0.0f, 0.0f, 1, 1.0f, 1.0f},
                      FirstRunCase{"enteredBefore", true, 1, 0.4f, 0.0f, 1, 0.4f, 0.0f},
                      FirstRunCase{"zeroWrittenWithAudioOff", true, 0, 0.0f, 0.0f, 1, 1.0f, 1.0f},
                      FirstRunCase{"negative", true, -2, 0.3f, 0.3f, -1, 1.0f, 1.0f}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(MenuFirstRun, ALevelOpenedAfterTheFirstEntryPlaysWithSound) {
    Harness h;
    openMenu(h);
    if (HasFatalFailure()) return;
    h.runtime.clickButton("Canvas/Levels/Level 1");
    h.frames(3);
    ASSERT_FALSE(h.runtime.stopped()) << h.runtime.stopMessage();
    ASSERT_EQ(h.scene().name(), "level1");
    player& pl = h.scene().find("Player").require<player>();
    EXPECT_EQ(pl.GetMusicCount, 1.0f);
    EXPECT_EQ(pl.GetSoundCount, 1.0f);
}

// --- the sea level's button --------------------------------------------------------

struct PickCase {
    const char* name;
    int level;
    const char* before;  ///< "Character" before the click; "" leaves it unwritten
    const char* after;
};
class MenuLevelButton : public ::testing::TestWithParam<PickCase> {};

TEST_P(MenuLevelButton, OnlyTheSeaLevelPicksTheFish) {
    const PickCase& c = GetParam();
    Harness h;
    if (*c.before) h.prefs->setText(keys::Character, c.before);
    openMenu(h);
    if (HasFatalFailure()) return;
    h.frame();
    EXPECT_EQ(h.prefs->getText(keys::Character), c.before);  // nothing picked before the click
    h.runtime.clickButton("Canvas/Levels/Level " + std::to_string(c.level));
    h.frames(2);
    ASSERT_FALSE(h.runtime.stopped()) << h.runtime.stopMessage();
    EXPECT_EQ(h.scene().name(), "level" + std::to_string(c.level));
    EXPECT_EQ(h.prefs->getInt(keys::GetBtn), c.level);
    EXPECT_EQ(h.prefs->getText(keys::Character), c.after);
}

INSTANTIATE_TEST_SUITE_P(Buttons, MenuLevelButton,
                         ::testing::Values(PickCase{"seaLevelFromNone", 5, "", "Corona"},
                                           PickCase{"seaLevelFromTomato", 5, "Tomato", "Corona"},
                                           PickCase{"seaLevelKeepsTheFish", 5, "Corona", "Corona"},
                                           PickCase{"otherLevelKeepsTheTomato", 4, "Tomato", "Tomato"},
                                           PickCase{"otherLevelPicksNothing", 1, "", ""}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(MenuLevelButton, TheFishPickedForTheSeaLevelSwimsThere) {
    Harness h;
    openMenu(h);
    if (HasFatalFailure()) return;
    h.runtime.clickButton("Canvas/Levels/Level 5");
    h.frames(2);
    ASSERT_EQ(h.scene().name(), "level5");
    h.frames(120);  // two seconds in the water, more than a drowning takes to show its panel
    ASSERT_FALSE(h.runtime.stopped()) << h.runtime.stopMessage();
    player& pl = h.scene().find("Player").require<player>();
    EXPECT_EQ(pl.whichcharacter, "Corona");
    EXPECT_TRUE(pl.isinwater);
    EXPECT_FALSE(pl.waterdrown || pl.deathhh);
    EXPECT_TRUE(h.scene().findPath("Player/Looks/Fish")->activeSelf());  // the fish's look is the one shown
}

// --- the notice ----------------------------------------------------------------------

struct NoticeCase {
    const char* language;
    std::string_view text;
};
class MenuSeaNotice : public ::testing::TestWithParam<NoticeCase> {};

TEST_P(MenuSeaNotice, SpeaksTheStoredLanguage) {
    Harness h;
    if (*GetParam().language) h.prefs->setText(keys::Language, GetParam().language);
    openMenu(h);
    if (HasFatalFailure()) return;
    h.frame();
    EXPECT_EQ(h.scene().findPath("Canvas/SeaNotice")->require<Text>().text, GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Languages, MenuSeaNotice,
                         ::testing::Values(NoticeCase{"", levelpicker::kSeaNoticeEnglish},
                                           NoticeCase{"English", levelpicker::kSeaNoticeEnglish},
                                           NoticeCase{"Turkish", levelpicker::kSeaNoticeTurkish},
                                           NoticeCase{"turkish", levelpicker::kSeaNoticeEnglish}),
                         [](const auto& testInfo) { return *testInfo.param.language ? std::string(testInfo.param.language) : std::string("none"); });

}  // namespace
}  // namespace plimo
