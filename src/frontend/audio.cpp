#include "frontend/audio.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <ostream>
#include <string_view>

#include "engine/components.h"
#include "engine/scene_file/content_root.h"
#include "frontend/synth.h"

namespace plimo {

namespace {

constexpr int kChannels = 32;

// Set by the mixer's callback (on the audio thread) and read on the main thread: the callback
// must not touch the game.
std::atomic<bool> g_finished[kChannels];

void onChannelFinished(int channel) {
    if (channel >= 0 && channel < kChannels) g_finished[channel].store(true);
}

// ALSA's error lines, printed by the library itself on standard error each time a device
// cannot be opened, after the first time: the notice "no audio device" has said it, and the
// retries every few seconds must not repeat it. The handler is ALSA's own switch for this, set
// through the library SDL loaded (no ALSA headers or link needed); our reference keeps it
// loaded, and so the handler in place, while SDL closes and reopens it between retries.
extern "C" void ignoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

void silenceAlsa() {
    static void* library = nullptr;
    if (library) return;
    library = dlopen("libasound.so.2", RTLD_NOW | RTLD_NOLOAD);
    if (!library) return;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    auto set = reinterpret_cast<SetHandler>(dlsym(library, "snd_lib_error_set_handler"));
    if (set) set(ignoreAlsaError);
}

// The WAV text of each built-in clip, synthesized once per process.
const std::string& builtinWav(const std::string& name) {
    static std::map<std::string, std::string> cache;
    auto it = cache.find(name);
    if (it == cache.end()) it = cache.emplace(name, wavFile(synthesizeClip(name))).first;
    return it->second;
}

}  // namespace

AudioOutput::AudioOutput(std::vector<std::string> contentDirs, std::ostream& err)
    : contentDirs_(std::move(contentDirs)), err_(err) {
    tryOpen(false);
}

AudioOutput::~AudioOutput() { close(); }

bool AudioOutput::tryOpen(bool quiet) {
    lastTry_ = SDL_GetTicks();
    if (open_) return true;
    std::string why;
    if (!subsystem_) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) subsystem_ = true;
        else why = SDL_GetError();
    }
    if (subsystem_) {
        Mix_Init(MIX_INIT_OGG);
        if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) == 0) {
            open_ = true;
            Mix_AllocateChannels(kChannels);
            for (auto& f : g_finished) f.store(false);
            Mix_ChannelFinished(onChannelFinished);
            if (quiet) err_ << "plimo: an audio device is back; playing sound again\n";
            return true;
        }
        why = Mix_GetError();
        if (const char* driver = SDL_GetCurrentAudioDriver(); driver && std::string_view(driver) == "alsa") silenceAlsa();
        // Without the subsystem the next attempt looks for drivers and devices afresh.
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        subsystem_ = false;
    }
    if (!quiet) err_ << "plimo: no audio device (" << why << "); playing silently\n";
    return false;
}

void AudioOutput::close() {
    if (open_) {
        Mix_ChannelFinished(nullptr);
        Mix_HaltChannel(-1);
        for (auto& [name, chunk] : clips_)
            if (chunk) Mix_FreeChunk(chunk);
        clips_.clear();
        Mix_CloseAudio();
        Mix_Quit();
        open_ = false;
    }
    for (auto& [src, t] : tracked_) t.channel = -1;
    byChannel_.clear();
    if (subsystem_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        subsystem_ = false;
    }
}

bool AudioOutput::retryNow() { return tryOpen(true); }

void AudioOutput::handle(const SDL_Event& event) {
    if (event.type == SDL_AUDIODEVICEREMOVED && !event.adevice.iscapture && open_) {
        err_ << "plimo: the audio device went away; playing silently until one is back\n";
        close();
        tryOpen(true);
    }
}

Mix_Chunk* AudioOutput::clip(const std::string& name) {
    auto it = clips_.find(name);
    if (it != clips_.end()) return it->second;
    Mix_Chunk* chunk = nullptr;
    std::string why;
    if (isBuiltinClip(name)) {
        const std::string& wav = builtinWav(name);
        chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size())), 1);
        if (!chunk) why = Mix_GetError();
    } else if (!name.empty()) {
        // Only files of the content folders, as the scene loader demands of content; a clip set
        // by code is held to the same.
        std::vector<std::string> tries;
        for (const std::string& dir : contentDirs_) {
            scenefile::ContentRoot root(dir);
            std::string path = root.below(name);
            if (root.refusal(name, path).empty()) tries.push_back(path);
        }
        for (const std::string& path : tries) {
            std::error_code ec;
            if (!std::filesystem::is_regular_file(path, ec)) continue;
            chunk = Mix_LoadWAV(path.c_str());
            if (chunk) break;
            why = Mix_GetError();
        }
        if (!chunk && why.empty()) why = "not a built-in clip and no such file in the content folder";
    } else {
        why = "no clip name";
    }
    if (!chunk && warned_.insert(name).second)
        err_ << "plimo: cannot play sound \"" << name << "\": " << why << "; it stays silent\n";
    clips_[name] = chunk;
    return chunk;
}

void AudioOutput::halt(Tracked& t) {
    if (t.channel < 0) return;
    int ch = t.channel;
    t.channel = -1;
    byChannel_.erase(ch);
    if (open_) {
        Mix_HaltChannel(ch);
        // Our own halt is no end of the clip.
        g_finished[ch].store(false);
    }
}

void AudioOutput::collectFinished() {
    for (int ch = 0; ch < kChannels; ++ch) {
        if (!g_finished[ch].exchange(false)) continue;
        auto it = byChannel_.find(ch);
        if (it == byChannel_.end()) continue;
        auto t = tracked_.find(it->second);
        byChannel_.erase(it);
        if (t == tracked_.end() || t->second.channel != ch) continue;
        t->second.channel = -1;
        t->second.ended = true;
    }
}

void AudioOutput::update(SceneRuntime& scene) {
    if (!open_ && SDL_GetTicks() - lastTry_ >= kRetryMs) tryOpen(true);
    if (open_) collectFinished();

    auto start = [&](const SoundSource& src, Tracked& t) {
        Mix_Chunk* chunk = clip(src.clip);
        if (!chunk) return;
        int ch = Mix_PlayChannel(-1, chunk, src.loop ? -1 : 0);
        if (ch < 0 || ch >= kChannels) return;
        // The channel was free, so any end it reported belonged to an earlier clip.
        g_finished[ch].store(false);
        if (auto prev = byChannel_.find(ch); prev != byChannel_.end()) {
            auto other = tracked_.find(prev->second);
            if (other != tracked_.end() && other->second.channel == ch) {
                other->second.channel = -1;
                other->second.ended = true;
            }
        }
        t.channel = ch;
        t.oneShot = !src.loop;
        byChannel_[ch] = &src;
    };

    std::set<const SoundSource*> seen;
    for (const auto& obj : scene.allObjects()) {
        if (obj->destroyed()) continue;
        bool active = obj->activeInHierarchy();
        for (const auto& comp : obj->components()) {
            auto* src = dynamic_cast<SoundSource*>(comp.get());
            if (!src) continue;
            seen.insert(src);
            Tracked& t = tracked_[src];
            if (t.ended) {
                t.ended = false;
                if (t.oneShot && src->playSerial() == t.serial && src->isPlaying()) src->finished();
            }
            if (src->playSerial() != t.serial) {
                t.serial = src->playSerial();
                halt(t);
                if (open_ && active && src->isPlaying()) start(*src, t);
            } else if (open_ && active && src->loop && src->isPlaying() && t.channel < 0) {
                // A loop that should sound but does not: the device came back, or it was cut off.
                start(*src, t);
            }
            if (t.channel >= 0) {
                if (!src->isPlaying() || !active) {
                    halt(t);
                } else {
                    float v = std::clamp(src->volume, 0.0f, 1.0f);
                    Mix_Volume(t.channel, static_cast<int>(std::lround(v * MIX_MAX_VOLUME)));
                }
            }
        }
    }
    // Sources that are gone (destroyed, or another scene): their sound goes with them.
    for (auto it = tracked_.begin(); it != tracked_.end();) {
        if (seen.count(it->first)) {
            ++it;
            continue;
        }
        halt(it->second);
        it = tracked_.erase(it);
    }
}

int AudioOutput::channelOf(const SoundSource& source) const {
    auto it = tracked_.find(&source);
    return it == tracked_.end() ? -1 : it->second.channel;
}

bool AudioOutput::channelPlaying(int channel) { return channel >= 0 && Mix_Playing(channel) != 0; }

int AudioOutput::channelVolume(int channel) const {
    if (!open_ || channel < 0) return -1;
    return Mix_Volume(channel, -1);
}

}  // namespace plimo
