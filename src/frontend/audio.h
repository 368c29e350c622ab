// Sound: plays the scene's sound sources through SDL_mixer, or stays silent without a device.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/scene_runtime.h"

union SDL_Event;
struct Mix_Chunk;

namespace plimo {

class SoundSource;

class AudioOutput {
public:
    /// Seconds between attempts to open a device while there is none.
    static constexpr std::uint32_t kRetryMs = 3000;

    /// Opens the device (44100 Hz stereo); without one it prints one notice to `err` and stays
    /// silent. `contentDirs` are tried in order for clip files given by relative path.
    AudioOutput(std::vector<std::string> contentDirs, std::ostream& err);
    ~AudioOutput();
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    bool isOpen() const { return open_; }

    /// Starts, stops and adjusts the channels of every sound source in `scene`; one-shots that
    /// ended are told so. Retries a missing device every few seconds.
    void update(SceneRuntime& scene);

    /// Device hot-plug: a removed output device closes ours (to be reopened by the retries).
    void handle(const SDL_Event& event);

    /// Tries to open the device now; true when it is open afterwards.
    bool retryNow();

    /// The channel playing `source`, or -1.
    int channelOf(const SoundSource& source) const;
    /// Whether the mixer is playing `channel` at the moment.
    static bool channelPlaying(int channel);
    /// Volume the mixer has for `channel` (0..128), -1 without a device.
    int channelVolume(int channel) const;

private:
    struct Tracked {
        std::uint32_t serial = 0;
        int channel = -1;
        bool oneShot = false;
        bool ended = false;  ///< the mixer reported the channel's end
    };

    bool tryOpen(bool quiet);
    void close();
    Mix_Chunk* clip(const std::string& name);
    void halt(Tracked& t);
    void collectFinished();

    std::vector<std::string> contentDirs_;
    std::ostream& err_;
    bool open_ = false;
    bool subsystem_ = false;
    std::uint32_t lastTry_ = 0;
    std::map<std::string, Mix_Chunk*> clips_;   // null: could not be loaded (warned once)
    std::set<std::string> warned_;
    std::map<const SoundSource*, Tracked> tracked_;
    std::map<int, const SoundSource*> byChannel_;
};

}  // namespace plimo
