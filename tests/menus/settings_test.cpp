// Start-up and settings: the logo scene's move to the main menu, the menu button that names it
// "Menu", the loading circle, the audio switches with their first-entry defaults, the panels,
// and the language switch of every menu text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "menu_support.h"
#include "menus/grsmanage.h"
#include "state/prefs_keys.h"

namespace plimo {
namespace {

using test::MenuGame;

// --- start-up and the way back to the menu ----------------------------------------------------

TEST(StartUp, TheLogoSceneOpensTheMenuOneAndAHalfSecondsAfterItStarts) {
    // The second pass clicks during the wait, to show that a click neither shortens it nor starts
    // it again.
    for (bool clicking : {false, true}) {
        SCOPED_TRACE(clicking ? "clicked meanwhile" : "untouched");
        MenuGame g;
        g.start("giris");
        // Taken after the start's frame, since the wait is counted from there and not from the
        // building of the scene.
        const double startedAt = g.h.runtime.time();
        // 1.5 s is 90 frames after the start's frame: still the logo after 89, the menu after 90.
        for (int i = 0; i < 89; ++i) {
            // click() runs a frame of its own, so both branches advance by exactly one and the
            // count of 89 holds in either pass.
            if (clicking && i % 10 == 0) g.click("Canvas/Skip");
            else g.run();
        }
        EXPECT_EQ(g.sceneName(), "giris");
        // 89 frames are about 1.483 s, and the ninetieth makes 1.5 s.
        EXPECT_LT(g.h.runtime.time() - startedAt, 1.5);
        g.run();
        EXPECT_EQ(g.sceneName(), "menu");
        EXPECT_NE(g.h.scene().findPath("Menu"), nullptr);
    }
}

// The logo waits in seconds; the loading circle counts frames, whatever their length.
TEST(StartUp, TheLogoWaitsInSecondsAndTheCircleInFramesAtOtherDisplayRates) {
    struct Rate {
        float dt;
        // The wait divided by the frame length: 1.5 s is 45 frames at 1/30 s and 216 at 1/144 s.
        int logoFrames;  ///< frames after the start's frame until the menu
    };
    for (Rate r : {Rate{1.0f / 30.0f, 45}, {1.0f / 144.0f, 216}}) {
        SCOPED_TRACE(r.logoFrames);
        MenuGame g;
        // Not start(), which would run the first frame at 1/60 s and mix two frame lengths.
        g.open("giris");
        g.runAt(r.dt, r.logoFrames);  // the start's frame and one frame short of the wait
        EXPECT_EQ(g.sceneName(), "giris");
        g.runAt(r.dt, 1);
        EXPECT_EQ(g.sceneName(), "menu");

        // Lets the menu's start run before the test opens the loading panel by hand.
        g.runAt(r.dt, 1);
        g.obj("Canvas/Loading").setActive(true);
        Image& circle = g.of<Image>("Canvas/Loading/Circle");
        circle.fillAmount = 0.5f;
        g.runAt(r.dt, 1);
        // The step is 0.01 at both rates, although one frame is almost five times as long as the
        // other.
        EXPECT_FLOAT_EQ(circle.fillAmount, 0.51f);
    }
}

TEST(MenuButton, MenuAndMenuWithACapitalAreTheSameScene) {
    MenuGame g;
    g.start("to menu");
    SoundSource& click = g.of<SoundSource>("Click");
    // Noted before the call, because the sound belongs to this scene and can't be asked once the
    // menu has replaced it.
    const auto plays = click.playSerial();
    g.of<grsmanage>("Menu Button").OpenMenu();  // as its button would, between frames to hear it
    EXPECT_EQ(click.playSerial(), plays + 1);
    EXPECT_EQ(g.sceneName(), "to menu");  // the scene changes at the end of the frame
    g.run();
    EXPECT_EQ(g.sceneName(), "menu");
    // The capital "Menu" led to the ordinary menu scene, second in the manifest, and not to a
    // separate one.
    EXPECT_EQ(g.h.scene().buildIndex(), 1);

    // The same way once more through the real button, which the direct call above left out.
    g.start("to menu");
    g.click("Canvas/ToMenu");
    EXPECT_EQ(g.sceneName(), "menu");
}

// Scene names are matched by exact case. "Menu" works only because the manifest lists it as a
// second name of "menu"; nothing of the kind exists for these two.
TEST(MenuButton, AnotherSpellingIsAContentError) {
    MenuGame g;
    g.start("to menu");
    EXPECT_THROW(g.h.runtime.loadScene("MENU"), ContentError);
    EXPECT_THROW(g.h.runtime.loadScene("Giris"), ContentError);
}

TEST(LoadingCircle, FillsByAHundredthAFrameAndStartsAgainWhenFull) {
    MenuGame g;
    g.start("menu");
    Image& circle = g.of<Image>("Canvas/Loading/Circle");
    circle.fillAmount = 0.3f;
    g.run();
    EXPECT_EQ(circle.fillAmount, 0.3f);  // it turns only while its panel shows
    g.obj("Canvas/Loading").setActive(true);
    struct Step {
        float before, after;
    };
    // Fullness is tested before the step is added. So 0.995 goes past the end to 1.005, and the
    // return to 0 waits for the next frame, as it does from 1.0 and 1.2.
    for (Step s : {Step{0.5f, 0.51f}, {0.0f, 0.01f}, {0.995f, 1.005f}, {1.0f, 0.0f}, {1.2f, 0.0f}}) {
        SCOPED_TRACE(s.before);
        circle.fillAmount = s.before;
        g.run();
        EXPECT_FLOAT_EQ(circle.fillAmount, s.after);
    }
    circle.fillAmount = 0.0f;
    int frames = 0;
    // The limit of 200 ends the loop if the circle never fills; the count check below then fails.
    while (circle.fillAmount < 1.0f && frames < 200) {
        g.run();
        ++frames;
    }
    // One frame of tolerance, because 0.01 has no exact float value and a hundred additions may
    // end just under or over 1.
    EXPECT_NEAR(frames, 100, 1) << "about a hundred frames to fill";
    g.run();
    EXPECT_EQ(circle.fillAmount, 0.0f);
}

// --- audio switches -----------------------------------------------------------------------------

struct AudioCase {
    const char* name;
    bool entered;  ///< "FirstEn" = 1 with the levels below stored
    float music, sound;
    float musicSlider, soundSlider;  ///< the switches as the start leaves them
    float musicAfter, soundAfter;    ///< stored after the first frame
};

// Two steps share the first frame. The start copies the stored levels to the sliders, then the
// per-frame step stores 1 for a slider above zero and 0 for one at zero. A stored 0.4 thus leaves
// the slider at 0.4 and the store at 1.
TEST(AudioSwitches, TheStartLoadsTheStoreAndTheFirstFrameStoresOnOrOff) {
    const AudioCase cases[] = {
        {"firstRun", false, 0, 0, 1.0f, 1.0f, 1.0f, 1.0f},
        {"musicOff", true, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f},
        {"levelsInBetween", true, 0.4f, 0.01f, 0.4f, 0.01f, 1.0f, 1.0f},
        {"bothOff", true, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
    };
    for (const AudioCase& c : cases) {
        SCOPED_TRACE(c.name);
        MenuGame g;
        // Otherwise the store stays empty, and the start takes this for the first entry and turns
        // both levels to 1.
        if (c.entered) {
            g.prefs().setInt(keys::FirstEn, 1);
            g.prefs().setFloat(keys::Music, c.music);
            g.prefs().setFloat(keys::Sound, c.sound);
        }
        g.open("menu");
        EXPECT_EQ(g.prefs().getFloat(keys::Music), c.music);  // not yet
        g.run();
        EXPECT_EQ(g.prefs().getInt(keys::FirstEn), 1);
        EXPECT_EQ(g.mainMenu().firstEnter, 1);
        EXPECT_EQ(g.of<Slider>("Canvas/Settings/Music").value(), c.musicSlider);
        EXPECT_EQ(g.of<Slider>("Canvas/Settings/Sound").value(), c.soundSlider);
        // The field holds the level as it was loaded, such as 0.4, and not the 1 stored
        // afterwards.
        EXPECT_EQ(g.mainMenu().GetMusicCount, c.musicSlider);
        EXPECT_EQ(g.prefs().getFloat(keys::Music), c.musicAfter);
        EXPECT_EQ(g.prefs().getFloat(keys::Sound), c.soundAfter);
        // Cross and volume follow the stored 0 or 1, not the slider: with the slider at 0.01 the
        // sound plays at full volume and has no cross.
        EXPECT_EQ(g.shown("Canvas/Settings/Music/Cross"), c.musicAfter == 0.0f);
        EXPECT_EQ(g.shown("Canvas/Settings/Sound/Cross"), c.soundAfter == 0.0f);
        EXPECT_EQ(g.of<SoundSource>("Sounds/Music").volume, c.musicAfter);
        EXPECT_EQ(g.of<SoundSource>("Sounds/Effects").volume, c.soundAfter);
    }
}

// FirstEn is 1 after the first start, so the second one must not turn the audio on again, although
// a muted store has the same Music value as an empty one.
TEST(AudioSwitches, AMutedMenuStaysMutedAtItsNextStart) {
    MenuGame g;
    g.start("menu");
    g.of<Slider>("Canvas/Settings/Music").setValue(0.0f);
    // This frame moves the slider's 0 into the store. Reopening without it would read the old 1.
    g.run();
    ASSERT_EQ(g.prefs().getFloat(keys::Music), 0.0f);
    g.start("menu");  // the menu opens again, its shop with it
    // Two frames beyond the start's own, so that a later write over the muted level would be
    // noticed too.
    g.run(2);
    EXPECT_EQ(g.prefs().getFloat(keys::Music), 0.0f);
    EXPECT_EQ(g.of<Slider>("Canvas/Settings/Music").value(), 0.0f);
    EXPECT_TRUE(g.shown("Canvas/Settings/Music/Cross"));
    EXPECT_EQ(g.prefs().getFloat(keys::Sound), 1.0f);
}

TEST(AudioSwitches, MovingASwitchStoresZeroOrOneAndItsCross) {
    struct Move {
        float to;
        float stored;
    };
    for (const char* which : {"Music", "Sound"}) {
        SCOPED_TRACE(which);
        MenuGame g;
        g.start("menu");
        Slider& slider = g.of<Slider>(std::string("Canvas/Settings/") + which);
        // The slider's object name doubles as the key in the store, so one string serves for both.
        const std::string key = which;
        // The order matters: 0.01 comes right after 0, so it shows that the smallest move switches
        // the sound on, and the second 0 shows that it can be switched off again.
        for (Move m : {Move{0.0f, 0.0f}, {0.01f, 1.0f}, {0.0f, 0.0f}, {0.7f, 1.0f}, {1.0f, 1.0f}}) {
            SCOPED_TRACE(m.to);
            slider.setValue(m.to);
            g.run();
            EXPECT_EQ(g.prefs().getFloat(key), m.stored);
            EXPECT_EQ(g.shown(std::string("Canvas/Settings/") + which + "/Cross"), m.stored == 0.0f);
            EXPECT_EQ(g.of<SoundSource>(key == "Music" ? "Sounds/Music" : "Sounds/Effects").volume, m.stored);
        }
    }
}

TEST(SettingsPanels, OneAtATimeAndBothClosed) {
    MenuGame g;
    g.start("menu");
    g.click("Canvas/SettingsButton");
    EXPECT_TRUE(g.shown("Canvas/Settings"));
    EXPECT_FALSE(g.shown("Canvas/Shop"));
    // The shop is opened straight from the settings, without closing them first, so its button has
    // to hide the other panel itself.
    g.click("Canvas/ShopButton");
    EXPECT_TRUE(g.shown("Canvas/Shop"));
    EXPECT_FALSE(g.shown("Canvas/Settings"));
    g.click("Canvas/CloseButton");
    EXPECT_FALSE(g.shown("Canvas/Shop"));
    EXPECT_FALSE(g.shown("Canvas/Settings"));
}

// --- the language -----------------------------------------------------------------------------

struct Shown {
    const char* path;
    const char* english;
    const char* turkish;
};

// Rows with the same text in both columns count as well: they show that a switch leaves that label
// alone. Many paths lie in hidden panels, which the lookup finds all the same.
const Shown kTexts[] = {
    {"Canvas/FishNotice/UseFish/Text", "USE FISH-BALL", "BALIK TOPUNU KULLAN"},
    {"Canvas/Settings/Turkish/Text", "TURKISH", "TÜRKÇE"},
    {"Canvas/Settings/English/Text", "ENGLISH", "ENGLISH"},
    {"Canvas/Arenas/Green Hills/Name", "GREEN HILLS", "YEŞİL TEPELER"},
    {"Canvas/Arenas/Underground/Name", "UNDERGROUND", "YERALTI"},
    {"Canvas/Arenas/Darkness/Name", "DARKNESS", "KARANLIK"},
    {"Canvas/Arenas/Clouds/Name", "CLOUDS", "BULUTLAR"},
    {"Canvas/Arenas/Beach/Name", "CALIFORNIA BEACH", "SAHİL"},
    {"Canvas/Arenas/Deep Sea/Name", "DEEP SEA", "DERİN DENİZ"},
    {"Canvas/Arenas/Dangerous/Name", "DANGEROUS ARENA", "TEHLİKELİ ARENA"},
    {"Canvas/Arenas/Dangerous/Banner", "DANGEROUS ARENA", "TEHLİKELİ ARENA"},
    {"Canvas/ShopButton/Text", "SHOP", "MARKET"},
    {"Canvas/Shop/Title", "SHOP", "MARKET"},
    {"Canvas/SettingsButton/Text", "SETTINGS", "AYARLAR"},
    {"Canvas/Settings/Title", "SETTINGS", "AYARLAR"},
    {"Canvas/CharacterMenu/Title", "CHARACTER MENU", "KARAKTER MENÜSÜ"},
    {"Canvas/CharacterMenu/Names/Orange", "ORANGE", "PORTAKAL"},
    {"Canvas/CharacterMenu/Names/Tomato", "TOMATO", "DOMATES"},
    {"Canvas/CharacterMenu/Names/Football", "FOOTBALL", "FUTBOL"},
    {"Canvas/CharacterMenu/Names/Quillo", "YELLOW-HEAD", "SARI KAFA"},
    {"Canvas/CharacterMenu/Names/Corona", "FISH", "BALIK"},
    {"Canvas/CharacterMenu/Names/Lemon", "LEMON", "LİMON"},
    {"Canvas/CharacterInfo/Corona/Special", "FISHBALL doesn't get drowned in the water.", "BALIK Topu Suda Boğulmaz."},
    {"Canvas/CharacterInfo/Tomato/Special", "TOMATO Ball Has 2 Life.", "DOMATES Topu 2 Cana Sahiptir."},
    {"Canvas/Arenas/Deep Sea/New", "NEW ARENA", "YENİ ARENA"},
    {"Canvas/Arenas/Dangerous/New", "NEW ARENA", "YENİ ARENA"},
    {"Canvas/LikeUs/Text", "LIKE US", "BİZİ PUANLA"},
    {"Canvas/FishNotice/Text", "This arena can only be played with the fish character.",
     "Bu Arena Yalnızca BALIK Topu ile Oynanabilir."},
    {"Canvas/Forest/Gate/Coins/Text", "OPEN WITH 400 COINS", "400 ALTIN İLE AÇ"},
    {"Canvas/Forest/Gate/Lockets/Text", "OPEN WITH 40 LOCKETS", "40 MADOLYON İLE AÇ"},
    // Three info panels carry the per-panel labels; the fourth speed label is the content's.
    {"Canvas/CharacterInfo/Orange/Properties", "CHARACTER PROPERTIES", "KARAKTER ÖZELLİKLERİ"},
    {"Canvas/CharacterInfo/Tomato/Properties", "CHARACTER PROPERTIES", "KARAKTER ÖZELLİKLERİ"},
    {"Canvas/CharacterInfo/Orange/Speed", "CHARACTER SPEED", "KARAKTER HIZI"},
    {"Canvas/CharacterInfo/Tomato/Speed", "CHARACTER SPEED", "KARAKTER HIZI"},
    {"Canvas/CharacterInfo/Football/Speed", "own", "own"},
    {"Canvas/CharacterInfo/Corona/Jump", "CHARACTER JUMP FORCE", "KARAKTER ZIPLAMA GÜCÜ"},
    {"Canvas/CharacterInfo/Tomato/Use", "USE CHARACTER", "KARAKTERİ KULLAN"},
    {"Canvas/CharacterInfo/Corona/Boost", "CHARACTER SPEACIAL BOOST", "KARAKTER ÖZEL GÜCÜ"},
    {"Canvas/CharacterInfo/Tomato/Boost", "CHARACTER SPEACIAL BOOST", "KARAKTER ÖZEL GÜCÜ"},
};

void expectTexts(MenuGame& g, bool turkish) {
    for (const Shown& s : kTexts) EXPECT_EQ(g.text(s.path), turkish ? s.turkish : s.english) << s.path;
    // The button of the language in use is disabled, so exactly one of the two can be pressed.
    EXPECT_EQ(g.of<Button>("Canvas/Settings/Turkish").interactable, !turkish);
    EXPECT_EQ(g.of<Button>("Canvas/Settings/English").interactable, turkish);
}

// Only the exact spelling "Turkish" selects Turkish. An empty store, "turkish" and "TURKISH" all
// show English, and the stored word stays as it was.
TEST(MenuLanguage, TheStoredLanguageAppliesAtTheStartAndOnlyTurkishIsTurkish) {
    for (const char* stored : {"", "English", "turkish", "TURKISH", "Turkish"}) {
        SCOPED_TRACE(stored);
        MenuGame g;
        g.prefs().setText(keys::Language, stored);
        g.open("menu");
        EXPECT_EQ(g.text("Canvas/Arenas/Green Hills/Name"), "page 0");  // the content's until the start
        g.run();
        expectTexts(g, std::string(stored) == "Turkish");
        EXPECT_EQ(g.prefs().getText(keys::Language), stored);  // applied, not written
    }
}

// Each click is checked after its single frame, with no reload between, and the way back to
// English shows that the first switch lost no text.
TEST(MenuLanguage, TheButtonsSwitchEveryTextAtOnce) {
    MenuGame g;
    g.start("menu");
    g.click("Canvas/SettingsButton");
    g.click("Canvas/Settings/Turkish");
    EXPECT_EQ(g.prefs().getText(keys::Language), "Turkish");
    expectTexts(g, true);
    g.click("Canvas/Settings/English");
    EXPECT_EQ(g.prefs().getText(keys::Language), "English");
    expectTexts(g, false);
}

TEST(MenuLanguage, AShortListIsAContentErrorNamingTheField) {
    MenuGame g;
    g.open("menu");
    // Shortened between building and starting, because the start is where the list's length is
    // checked. The fixture has the six names needed, so five remain.
    g.language().characterNames.pop_back();
    // The harness is used directly because run() would fail the test on a stopped runtime, which
    // is the result wanted here.
    g.h.frame();
    ASSERT_TRUE(g.h.runtime.stopped());
    // An error raised within a frame doesn't reach the caller; the runtime stops and keeps its
    // text, which has to name both the object and the field.
    const std::string& why = g.h.runtime.stopMessage();
    EXPECT_NE(why.find("object \"Texts\""), std::string::npos) << why;
    EXPECT_NE(why.find("\"characterNames\" of Language has 5 entries; it needs 6"), std::string::npos) << why;
}

}  // namespace
}  // namespace plimo
