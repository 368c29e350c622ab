// A blade that follows the pointer while it is pressed, with a trail, and cuts a rope where
// it leaves one of its links: at most one cut per 0.2 s, within a limit per rope and per run.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

#include "platform/engine.h"

namespace plimo {

class RopeCutter : public Behaviour {
public:
    static constexpr const char* kType = "RopeCutter";
    static constexpr double kCutSpacing = 0.2;   ///< seconds that must pass between two cuts
    static constexpr double kTrailDelay = 0.05;  ///< seconds of a new press before the trail shows
    static constexpr double kFxLife = 1.0;       ///< seconds a cut's effect lives

    bool useTouch = false;           ///< true: follows the first touch; false: the mouse while its left button is held
    std::string cutSound;            ///< the clip played on a cut (a built-in name or a sound file)
    Object* cutFX = nullptr;         ///< optional: an effect copied at a cut link, removed 1 s later
    bool limitCutCount = false;      ///< limits the cuts of the run
    int maxCutCount = 5;             ///< the run's limit when `limitCutCount`
    bool limitCutPerObject = false;  ///< limits the cuts of each rope
    int maxCutPerObject = 2;         ///< each rope's limit when `limitCutPerObject`
    bool newMatPerChunk = true;      ///< a drawn rope's two pieces each get their own material at a cut

    static void declare(Declaration<RopeCutter>& d) {
        d.field("useTouch", &RopeCutter::useTouch)
            .field("cutSound", &RopeCutter::cutSound)
            .field("cutFX", &RopeCutter::cutFX)
            .field("limitCutCount", &RopeCutter::limitCutCount)
            .field("maxCutCount", &RopeCutter::maxCutCount)
            .atLeast(0)
            .field("limitCutPerObject", &RopeCutter::limitCutPerObject)
            .field("maxCutPerObject", &RopeCutter::maxCutPerObject)
            .atLeast(0)
            .field("newMatPerChunk", &RopeCutter::newMatPerChunk);
    }

    void onStart() override;
    void onFrame() override;
    void onContactEnd(const Contact& c) override;

    bool isCutting() const { return cutting; }
    int cutsMade() const { return cutCount; }
    /// Cuts the run still allows (meaningful with `limitCutCount`).
    int cutsLeft() const { return maxCutCount - cutCount; }
    /// Cuts counted on the rope held by `holder` beyond its first (the per-rope table's entry),
    /// or -1 when it has none yet.
    int ropeEntry(const Object& holder) const;

private:
    Routine removeLater(Object* fx);

    Camera* cam_ = nullptr;
    SoundSource* audio_ = nullptr;
    Trail* trail_ = nullptr;

    bool cutting = false;
    bool cut = true;
    int cutCount = 0;
    double lastCutTime = 0.0;
    float trailRendTime = 0.0f;
    double dragEndTime = 0.0;
    std::unordered_map<std::uint64_t, int> ropeHash;  // by the rope holder's instance id
};

}  // namespace plimo
