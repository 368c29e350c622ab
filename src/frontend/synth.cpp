/*
 * Builds sound clips from formulas and can wrap samples as a WAV file. A table pairs each clip
 * name with a function that mixes tones, noise or hand-written sample loops into a Buffer of
 * doubles; Buffer::pcm then scales the loudest sample to a chosen peak and converts to 16 bits.
 * Because of that scaling, the amplitudes inside a recipe set the balance between its parts, not
 * its loudness. Listing, testing and synthesizing by name all read the same table, so one new
 * entry there adds a clip.
 */
#include "frontend/synth.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

namespace plimo {

namespace {

constexpr double kPi = 3.14159265358979323846;

enum class Wave { Sine, Triangle, Square, Saw };

double wave(Wave w, double phase) {  // phase in cycles
    // Subtracting the floor keeps p in 0 to 1 for a phase of any size, so callers may let it grow.
    double p = phase - std::floor(phase);
    switch (w) {
        case Wave::Sine: return std::sin(2 * kPi * p);
        // Rises from -1 at p = 0 to 1 at p = 0.5 and falls back; p = 0.25 gives 0.
        case Wave::Triangle: return p < 0.5 ? 4 * p - 1 : 3 - 4 * p;
        // Softened edges: pure squares and saws sound harsh on small speakers.
        case Wave::Square: return std::tanh(4 * std::sin(2 * kPi * p)) * 0.8;
        case Wave::Saw: return (2 * p - 1) * 0.8;
    }
    return 0;
}

// Equal temperament: note 69 is 440 Hz and 12 notes more double it, so 81 gives 880.
double midi(int note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

struct Buffer {
    std::vector<double> s;
    // Rounds to whole samples: 0.18 s makes 7938 of them, all silent at first.
    explicit Buffer(double seconds) : s(static_cast<size_t>(std::lround(seconds * kSynthRate)), 0.0) {}

    // A tone from `start` for `length` seconds gliding from f0 to f1 Hz, with a short attack
    // and an exponential decay (`decay` per second; 0 holds the level) that ends in a release to
    // silence, so notes never click and loops join seamlessly.
    void tone(double start, double length, double f0, double f1, Wave w, double amp, double decay = 6.0) {
        size_t a = static_cast<size_t>(std::lround(start * kSynthRate));
        size_t n = static_cast<size_t>(std::lround(length * kSynthRate));
        double phase = 0;
        // Capping the release at a quarter of the length leaves short tones a body: 0.035 s gets
        // 0.00875 s, not 0.02.
        const double attack = 0.004, release = std::min(0.02, length / 4);
        // A tone that runs past the end of the buffer is cut there; the buffer never grows.
        for (size_t i = 0; i < n && a + i < s.size(); ++i) {
            double t = static_cast<double>(i) / kSynthRate;
            double f = f0 + (f1 - f0) * (t / length);
            double env = std::exp(-decay * t);
            if (t < attack) env *= t / attack;
            if (t > length - release) env *= std::max(0.0, (length - t) / release);
            // Adds to what is there, so overlapping tones mix; sums above 1 are fine until pcm
            // scales them.
            s[a + i] += amp * env * wave(w, phase);
            // The phase is summed sample by sample because the pitch moves. Computing it as f * t
            // would overshoot: a glide from 320 to 760 Hz would end at 1200.
            phase += f / kSynthRate;
        }
    }

    void noise(double start, double length, double amp, double decay) {
        size_t a = static_cast<size_t>(std::lround(start * kSynthRate));
        size_t n = static_cast<size_t>(std::lround(length * kSynthRate));
        std::uint32_t state = 0x2545F491u;  // fixed seed: the same burst every time
        for (size_t i = 0; i < n && a + i < s.size(); ++i) {
            state = state * 1664525u + 1013904223u;
            // The low bits of such a generator repeat quickly, so the top 24 are used, mapped to
            // -1 up to just below 1.
            double r = static_cast<double>(state >> 8) / static_cast<double>(1u << 24) * 2 - 1;
            double t = static_cast<double>(i) / kSynthRate;
            // The decay is multiplied by a 2 ms fade-in and a 5 ms fade-out, so the burst starts
            // at zero and ends near it.
            double env = std::exp(-decay * t) * std::min(1.0, (length - t) / 0.005) * std::min(1.0, t / 0.002);
            s[a + i] += amp * env * r;
        }
    }

    std::vector<std::int16_t> pcm(double peak = 0.7) const {
        double m = 0;
        for (double v : s) m = std::max(m, std::fabs(v));
        // With a loudest sample of 1.4 and a peak of 0.7 the gain is 0.5. A silent buffer gets
        // gain 0 instead of a division by zero.
        double gain = m > 0 ? peak / m : 0;
        std::vector<std::int16_t> out(s.size());
        for (size_t i = 0; i < s.size(); ++i)
            out[i] = static_cast<std::int16_t>(std::lround(std::clamp(s[i] * gain, -1.0, 1.0) * 32767));
        return out;
    }
};

// A loop of `beats` beats: the melody (MIDI notes, 0 a rest) one note per beat, a bass note
// every two beats. Every note fades out inside its beat, so the end joins the start.
std::vector<std::int16_t> music(double beat, const std::vector<int>& melody, const std::vector<int>& bass, Wave lead) {
    // The melody alone sets the length, so the bass needs half as many entries to fill the loop;
    // later bass notes would fall outside the buffer.
    Buffer b(beat * static_cast<double>(melody.size()));
    for (size_t i = 0; i < melody.size(); ++i)
        if (melody[i]) b.tone(beat * static_cast<double>(i), beat * 0.95, midi(melody[i]), midi(melody[i]), lead, 0.35, 3.0);
    for (size_t i = 0; i < bass.size(); ++i)
        if (bass[i]) b.tone(beat * 2 * static_cast<double>(i), beat * 1.9, midi(bass[i]), midi(bass[i]), Wave::Sine, 0.45, 1.2);
    return b.pcm(0.5);
}

struct Recipe {
    const char* name;
    std::function<std::vector<std::int16_t>()> make;
};

const std::vector<Recipe>& recipes() {
    // Built on the first call and kept, so references to it stay valid; the samples themselves are
    // computed anew at each make().
    static const std::vector<Recipe> all = {
        {"jump", [] {
             Buffer b(0.18);
             b.tone(0, 0.18, 320, 760, Wave::Square, 0.5, 8);
             return b.pcm();
         }},
        {"star", [] {
             Buffer b(0.4);
             b.tone(0, 0.09, midi(88), midi(88), Wave::Sine, 0.6, 10);
             // An octave above the note before it (100 = 88 + 12), quieter and quicker to decay,
             // which brightens the start. The next pair begins 10 ms before this one ends.
             b.tone(0, 0.09, midi(100), midi(100), Wave::Sine, 0.15, 14);
             b.tone(0.08, 0.32, midi(95), midi(95), Wave::Sine, 0.6, 8);
             b.tone(0.08, 0.32, midi(107), midi(107), Wave::Sine, 0.15, 12);
             return b.pcm();
         }},
        {"checkpoint", [] {
             Buffer b(0.5);
             b.tone(0.0, 0.12, midi(72), midi(72), Wave::Triangle, 0.5, 6);
             b.tone(0.1, 0.12, midi(76), midi(76), Wave::Triangle, 0.5, 6);
             b.tone(0.2, 0.3, midi(79), midi(79), Wave::Triangle, 0.5, 5);
             return b.pcm();
         }},
        {"lose", [] {
             Buffer b(0.7);
             b.tone(0, 0.7, 440, 110, Wave::Square, 0.5, 2);
             return b.pcm();
         }},
        {"finish", [] {
             Buffer b(0.9);
             const int notes[] = {67, 72, 76};
             for (int i = 0; i < 3; ++i)
                 b.tone(0.12 * i, 0.12, midi(notes[i]), midi(notes[i]), Wave::Square, 0.4, 4);
             b.tone(0.36, 0.54, midi(84), midi(84), Wave::Square, 0.4, 3);
             b.tone(0.36, 0.54, midi(72), midi(72), Wave::Triangle, 0.4, 3);
             return b.pcm();
         }},
        {"enemykill", [] {
             Buffer b(0.2);
             b.noise(0, 0.15, 0.5, 25);
             b.tone(0, 0.2, 220, 60, Wave::Sine, 0.6, 12);
             return b.pcm();
         }},
        {"spring", [] {
             Buffer b(0.45);
             // A glide whose pitch wobbles: the boing.
             double phase = 0;
             // Fills the samples directly because tone() can only glide in a straight line.
             for (size_t i = 0; i < b.s.size(); ++i) {
                 double t = static_cast<double>(i) / kSynthRate;
                 // The base climbs from 180 to 300 Hz while a 14 Hz wobble shrinks from 90 Hz to
                 // about 15 at the end.
                 double f = 180 + 120 * t / 0.45 + 90 * std::sin(2 * kPi * 14 * t) * std::exp(-4 * t);
                 double env = std::exp(-5 * t) * std::min(1.0, t / 0.004) * std::min(1.0, (0.45 - t) / 0.02);
                 b.s[i] = 0.6 * env * wave(Wave::Sine, phase);
                 phase += f / kSynthRate;
             }
             return b.pcm();
         }},
        {"laser", [] {
             // 0.5 s holding whole cycles of every partial: the loop has no seam.
             Buffer b(0.5);
             for (size_t i = 0; i < b.s.size(); ++i) {
                 double t = static_cast<double>(i) / kSynthRate;
                 // In 0.5 s the partials complete 55, 3 and 110 cycles. No envelope is applied,
                 // since a fade would be heard at every repeat.
                 b.s[i] = 0.4 * wave(Wave::Saw, 110 * t) * (0.8 + 0.2 * std::sin(2 * kPi * 6 * t)) +
                          0.3 * std::sin(2 * kPi * 220 * t);
             }
             return b.pcm(0.45);
         }},
        {"saw", [] {
             // The same seamless length: 90, 8 and 180 Hz fit 45, 4 and 90 whole cycles. Changing
             // a frequency or the length must keep these whole.
             Buffer b(0.5);
             for (size_t i = 0; i < b.s.size(); ++i) {
                 double t = static_cast<double>(i) / kSynthRate;
                 b.s[i] = wave(Wave::Saw, 90 * t) * (0.7 + 0.3 * std::sin(2 * kPi * 8 * t)) +
                          0.3 * wave(Wave::Square, 180 * t);
             }
             return b.pcm(0.45);
         }},
        {"click", [] {
             Buffer b(0.035);
             b.tone(0, 0.035, 1800, 1500, Wave::Sine, 0.6, 90);
             b.noise(0, 0.01, 0.2, 300);
             return b.pcm(0.5);
         }},
        {"menu-music", [] {
             // C major, calm: 16 beats of 0.25 s.
             return music(0.25, {72, 0, 76, 79, 77, 0, 76, 74, 72, 0, 74, 76, 74, 0, 71, 0},
                          {48, 53, 45, 43, 48, 53, 43, 43}, Wave::Triangle);
         }},
        {"level-music", [] {
             // A minor, bouncier: 24 beats of 0.2 s.
             return music(0.2, {69, 72, 76, 72, 74, 0, 72, 71, 69, 0, 64, 0,
                                69, 72, 76, 79, 77, 76, 74, 72, 71, 0, 69, 0},
                          {45, 45, 41, 43, 45, 45, 41, 40, 45, 40, 45, 40}, Wave::Square);
         }},
    };
    return all;
}

}  // namespace

const std::vector<std::string>& builtinClipNames() {
    // Collected once, in table order; the returned reference stays valid for the rest of the
    // program.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (const Recipe& r : recipes()) n.emplace_back(r.name);
        return n;
    }();
    return names;
}

bool isBuiltinClip(std::string_view name) {
    for (const Recipe& r : recipes())
        if (name == r.name) return true;
    return false;
}

std::vector<std::int16_t> synthesizeClip(std::string_view name) {
    // An unknown name falls through to an empty vector, which a caller can tell from a clip.
    for (const Recipe& r : recipes())
        if (name == r.name) return r.make();
    return {};
}

std::string wavFile(const std::vector<std::int16_t>& samples, int rate) {
    std::string out;
    // WAV fields are little-endian; shifting out the low byte first gives that order on any host.
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
    };
    auto u16 = [&](std::uint16_t v) {
        out.push_back(static_cast<char>(v & 0xff));
        out.push_back(static_cast<char>(v >> 8));
    };
    std::uint32_t dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    out += "RIFF";
    // Counts what follows this field: 4 bytes of "WAVE", 24 of format chunk, 8 of data header,
    // then the samples. "jump" has 15876 data bytes, so this holds 15912.
    u32(36 + dataBytes);
    out += "WAVEfmt ";
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(static_cast<std::uint32_t>(rate));
    // Bytes per second: 88200 at the default rate. The next two fields are bytes per sample frame
    // and bits per sample, and all three must change together with the sample format.
    u32(static_cast<std::uint32_t>(rate) * 2);
    u16(2);
    u16(16);
    out += "data";
    u32(dataBytes);
    // The cast keeps the two's complement bits: -1 is written as FF FF.
    for (std::int16_t s : samples) u16(static_cast<std::uint16_t>(s));
    return out;
}

}  // namespace plimo
