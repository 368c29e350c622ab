// Sound through SDL_mixer on the dummy driver (no device needed): sources start, stop and end
// channels; the built-in clips are real sound; no device means one notice and silence.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/components.h"
#include "frontend/audio.h"
#include "frontend/synth.h"
#include "frontend/xvfb.h"
#include "support/harness.h"

namespace plimo {
namespace {

// Counts newline characters, so a message without a trailing newline is not counted.
int lines(const std::string& s) { return static_cast<int>(std::count(s.begin(), s.end(), '\n')); }

// Tests change sources and then call audio.update, which carries the scene's state to the mixer;
// play, stop and volume have no effect on a channel before that. The tests create their
// AudioOutput locally, so it is destroyed before the fixture's err stream it writes to.
class AudioTest : public ::testing::Test {
protected:
    // Builds a scene of one object per clip name, each with a sound source.
    std::vector<SoundSource*> scene(const std::vector<std::string>& clips, bool loop) {
        std::vector<SoundSource*> out;
        h.runtime.startScene("sounds", [&](SceneRuntime& s) {
            for (size_t i = 0; i < clips.size(); ++i) {
                Object& o = s.newObject("Sound" + std::to_string(i), nullptr);
                auto& src = test::addComponent<SoundSource>(s, o);
                src.clip = clips[i];
                src.loop = loop;
                src.length = 1000.0f;  // only the mixer ends a one-shot here
                out.push_back(&src);
            }
        });
        return out;
    }
    // Declared first so that the dummy driver is chosen before the harness or an AudioOutput
    // exists.
    test::EnvGuard driver{"SDL_AUDIODRIVER", "dummy"};
    test::Harness h;
    std::ostringstream err;
};

TEST_F(AudioTest, ALoopPlaysFollowsItsVolumeAndStops) {
    auto src = scene({"laser"}, true)[0];
    AudioOutput audio({}, err);
    ASSERT_TRUE(audio.isOpen()) << err.str();
    audio.update(h.scene());
    EXPECT_EQ(audio.channelOf(*src), -1) << "nothing plays before play()";

    src->volume = 0.5f;
    src->play();
    audio.update(h.scene());
    // Kept so the channel itself can be checked after stop, when channelOf no longer gives it.
    int ch = audio.channelOf(*src);
    ASSERT_GE(ch, 0);
    EXPECT_TRUE(AudioOutput::channelPlaying(ch));
    EXPECT_EQ(audio.channelVolume(ch), 64);

    struct Case { float volume; int expected; };
    // Volume maps to SDL_mixer's 0 to 128 range after clamping to 0..1: 0.25 gives 32, and 2.0
    // gives 128. The negative case follows the loud one on purpose of order: SDL_mixer treats a
    // negative volume as a query and changes nothing, so an unclamped -1 would leave 128 here.
    for (Case c : {Case{0.25f, 32}, Case{1.0f, 128}, Case{0.0f, 0}, Case{2.0f, 128}, Case{-1.0f, 0}}) {
        src->volume = c.volume;
        audio.update(h.scene());
        EXPECT_EQ(audio.channelVolume(ch), c.expected) << c.volume;
    }

    src->stop();
    audio.update(h.scene());
    EXPECT_EQ(audio.channelOf(*src), -1);
    EXPECT_FALSE(AudioOutput::channelPlaying(ch));
    EXPECT_EQ(err.str(), "");
}

TEST_F(AudioTest, PlayingAgainRestartsAndAnInactiveObjectFallsSilent) {
    auto src = scene({"saw"}, true)[0];
    AudioOutput audio({}, err);
    ASSERT_TRUE(audio.isOpen());
    src->play();
    audio.update(h.scene());
    ASSERT_GE(audio.channelOf(*src), 0);
    src->play();
    audio.update(h.scene());
    // Read again after the restart, since the sound may have moved to another channel.
    int ch = audio.channelOf(*src);
    ASSERT_GE(ch, 0);
    EXPECT_TRUE(AudioOutput::channelPlaying(ch));
    src->object().setActive(false);
    audio.update(h.scene());
    EXPECT_EQ(audio.channelOf(*src), -1);
    EXPECT_FALSE(AudioOutput::channelPlaying(ch));
}

TEST_F(AudioTest, ADestroyedSourceTakesItsSoundAlong) {
    auto src = scene({"laser"}, true)[0];
    AudioOutput audio({}, err);
    src->play();
    audio.update(h.scene());
    // Read while the source still exists. After the destroy and the frame, src may dangle, so only
    // the channel number is checked.
    int ch = audio.channelOf(*src);
    ASSERT_GE(ch, 0);
    h.scene().destroy(src->object());
    h.frame();
    audio.update(h.scene());
    EXPECT_FALSE(AudioOutput::channelPlaying(ch));
}

TEST_F(AudioTest, AOneShotThatEndsIsFinished) {
    auto src = scene({"click"}, false)[0];
    AudioOutput audio({}, err);
    ASSERT_TRUE(audio.isOpen());
    src->play();
    audio.update(h.scene());
    ASSERT_GE(audio.channelOf(*src), 0);
    // The dummy device consumes sound at its own pace; the click lasts a few hundredths of a second.
    for (int i = 0; i < 2000 && src->isPlaying(); ++i) {
        SDL_Delay(2);
        audio.update(h.scene());
    }
    EXPECT_FALSE(src->isPlaying()) << "the mixer's end reached the source";
    EXPECT_EQ(audio.channelOf(*src), -1);
}

TEST_F(AudioTest, EveryBuiltInClipPlays) {
    const auto& names = builtinClipNames();
    // All the clips loop at the same time, so the output needs a channel for each one. The twelve
    // built-in clips are more than SDL_mixer's default of 8 channels.
    auto sources = scene(names, true);
    AudioOutput audio({}, err);
    ASSERT_TRUE(audio.isOpen());
    for (SoundSource* s : sources) s->play();
    audio.update(h.scene());
    for (SoundSource* s : sources) EXPECT_GE(audio.channelOf(*s), 0) << s->clip;
    EXPECT_EQ(err.str(), "");
}

TEST_F(AudioTest, AClipFileIsFoundInTheContentFolder) {
    test::TempDir content;
    std::ofstream(content.file("beep.wav"), std::ios::binary) << wavFile(synthesizeClip("star"));
    auto src = scene({"beep.wav"}, true)[0];
    // Folders are searched in turn: one that does not exist is passed over without a warning, and
    // the clip is found in the next.
    AudioOutput audio({"/nonexistent-folder", content.path()}, err);
    src->play();
    audio.update(h.scene());
    EXPECT_GE(audio.channelOf(*src), 0) << err.str();
    EXPECT_EQ(err.str(), "");
}

// Set from code or from content, a clip plays only a file of the content folders.
TEST_F(AudioTest, AClipFileOutsideTheContentFolderStaysSilent) {
    test::TempDir top;
    std::filesystem::create_directories(top.file("content"));
    const std::string wav = wavFile(synthesizeClip("star"));
    std::ofstream(top.file("content/beep.wav"), std::ios::binary) << wav;
    // Holds the same bytes as beep.wav, so its silence can come only from where it lies and not
    // from bad sound data.
    std::ofstream(top.file("outside.wav"), std::ios::binary) << wav;
    struct Case {
        std::string clip;
        bool plays;
    };
    // What counts is where a relative path ends up: "../content/beep.wav" leaves the folder and
    // comes back, so it plays. An absolute path is refused even when it points into the folder.
    const std::vector<Case> cases = {{"beep.wav", true},
                                     {"../content/beep.wav", true},
                                     {"../outside.wav", false},
                                     {top.file("outside.wav"), false},
                                     {top.file("content/beep.wav"), false}};
    std::vector<std::string> clips;
    for (const Case& c : cases) clips.push_back(c.clip);
    auto sources = scene(clips, true);
    AudioOutput audio({top.file("content")}, err);
    ASSERT_TRUE(audio.isOpen()) << err.str();
    for (SoundSource* src : sources) src->play();
    audio.update(h.scene());
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(audio.channelOf(*sources[i]) >= 0, cases[i].plays) << cases[i].clip << "\n" << err.str();
}

TEST_F(AudioTest, AnUnknownClipWarnsOnceAndStaysSilent) {
    auto sources = scene({"no-such-clip", "no-such-clip", "missing/file.ogg", ""}, false);
    AudioOutput audio({}, err);
    // Four sources over three rounds make twelve plays, but there is one warning per distinct
    // name. The two sources that share a name also share its warning, which leaves three lines.
    for (int round = 0; round < 3; ++round) {
        for (SoundSource* s : sources) s->play();
        audio.update(h.scene());
        for (SoundSource* s : sources) EXPECT_EQ(audio.channelOf(*s), -1);
    }
    std::string text = err.str();
    EXPECT_EQ(lines(text), 3) << text;
    EXPECT_NE(text.find("\"no-such-clip\""), std::string::npos) << text;
    EXPECT_NE(text.find("\"missing/file.ogg\""), std::string::npos) << text;
}

TEST_F(AudioTest, WithoutADeviceThereIsOneNoticeThenSilenceUntilOneAppears) {
    auto src = scene({"laser"}, true)[0];
    // An optional lets the output be created under the broken driver and still be alive after that
    // guard ends.
    std::optional<AudioOutput> audio;
    {
        test::EnvGuard broken("SDL_AUDIODRIVER", "nonexistent");
        audio.emplace(std::vector<std::string>{}, err);
        EXPECT_FALSE(audio->isOpen());
        src->play();
        // Repeated updates and the failed retry below must add no further notice; the line count
        // after the block checks this.
        for (int i = 0; i < 3; ++i) audio->update(h.scene());
        EXPECT_EQ(audio->channelOf(*src), -1);
        EXPECT_FALSE(audio->retryNow());
    }
    std::string text = err.str();
    EXPECT_EQ(lines(text), 1) << text;
    // rfind from position 0 matches only at the start, so this tests the prefix.
    EXPECT_EQ(text.rfind("plimo: no audio device (", 0), 0u) << text;
    EXPECT_NE(text.find("); playing silently\n"), std::string::npos) << text;

    // The dummy driver stands for a device that was plugged in: the loop that should sound does.
    EXPECT_TRUE(audio->retryNow());
    // play() is not called again: the source has counted as playing all along, and this update
    // gives it a channel.
    audio->update(h.scene());
    int ch = audio->channelOf(*src);
    EXPECT_GE(ch, 0);
    EXPECT_TRUE(AudioOutput::channelPlaying(ch));
}

TEST(Synth, EveryBuiltInClipIsRealDeterministicSound) {
    const std::vector<std::string> expected = {"jump", "star", "checkpoint", "lose", "finish", "enemykill",
                                               "spring", "laser", "saw", "click", "menu-music", "level-music"};
    for (const std::string& name : expected) EXPECT_TRUE(isBuiltinClip(name)) << name;
    // Together with the loop above, this shows that the list has no clip beyond the expected ones.
    EXPECT_EQ(builtinClipNames().size(), expected.size());
    for (const std::string& name : builtinClipNames()) {
        SCOPED_TRACE(name);
        auto s = synthesizeClip(name);
        // Also makes front() and back() below valid.
        ASSERT_GT(s.size(), 1000u);
        int peak = 0, loud = 0;
        for (std::int16_t v : s) {
            // Widened to int first, so that -32768 has a positive counterpart.
            peak = std::max(peak, std::abs(static_cast<int>(v)));
            if (std::abs(static_cast<int>(v)) > 3000) ++loud;
        }
        EXPECT_GT(peak, 10000);
        // More than a fiftieth of the samples must exceed 3000, so a clip of 5000 samples needs at
        // least 101 loud ones. A single spike would pass the peak check but not this one.
        EXPECT_GT(loud, static_cast<int>(s.size()) / 50) << "more than a click of sound";
        // A second synthesis must match sample for sample, so no random or leftover state may
        // enter a clip.
        EXPECT_EQ(s, synthesizeClip(name));
        // No click at the start or end: one-shots begin and end near silence.
        bool looped = name == "laser" || name == "saw" || name.find("music") != std::string::npos;
        // Looped clips may start and end loud, since their end runs into their start;
        // LoopsJoinWithoutAJump checks that seam.
        if (!looped) {
            EXPECT_LT(std::abs(static_cast<int>(s.front())), 1500);
            EXPECT_LT(std::abs(static_cast<int>(s.back())), 1500);
        }
    }
    // Music loops last a few seconds.
    for (const char* music : {"menu-music", "level-music"}) {
        // The cast keeps the fraction, which integer division would drop: 1.9 seconds would
        // otherwise become 1.
        double seconds = static_cast<double>(synthesizeClip(music).size()) / kSynthRate;
        EXPECT_GE(seconds, 2.0) << music;
        EXPECT_LE(seconds, 10.0) << music;
    }
    // An unknown name gives no samples instead of an error, so callers must check for empty.
    EXPECT_TRUE(synthesizeClip("nope").empty());
    EXPECT_FALSE(isBuiltinClip("nope"));
}

TEST(Synth, LoopsJoinWithoutAJump) {
    for (const char* name : {"laser", "saw", "menu-music", "level-music"}) {
        auto s = synthesizeClip(name);
        ASSERT_FALSE(s.empty());
        // The step from the last sample to the first is no larger than steps inside the clip.
        int largest = 0;
        // Starts at 1 because each step looks back one sample. The 16-bit values are promoted to
        // int, so even a full-range step does not overflow.
        for (size_t i = 1; i < s.size(); ++i) largest = std::max(largest, std::abs(s[i] - s[i - 1]));
        EXPECT_LE(std::abs(s.front() - s.back()), largest) << name;
    }
}

TEST(Synth, TheWavFileHasAHeaderAndTheSamples) {
    std::vector<std::int16_t> samples = {0, 1000, -1000, 32767};
    std::string wav = wavFile(samples);
    // A 44-byte header, then four samples of two bytes each.
    ASSERT_EQ(wav.size(), 44u + 8u);
    EXPECT_EQ(wav.substr(0, 4), "RIFF");
    EXPECT_EQ(wav.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(wav.substr(36, 4), "data");
    // Sample 1 starts at byte 46, low byte first: 1000 is 0x3E8, so the byte is 0xE8, or 232. The
    // cast is needed because a signed char would read it as -24.
    EXPECT_EQ(static_cast<unsigned char>(wav[44 + 2]), 1000 & 0xff);
}

}  // namespace
}  // namespace plimo
