#include "platform/audio/clip_synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace stuntline {

namespace {

constexpr double kRate = AudioClip::kSampleRate;
constexpr double kTau = 2.0 * std::numbers::pi;
// Fade at the edges of every note, so no note starts or stops on a jump.
constexpr double kEdge = 0.003;

using Buffer = std::vector<float>;

size_t framesFor(double seconds) { return size_t(std::lround(seconds * kRate)); }

// xorshift32: the same noise on every machine, unlike std::rand.
class Noise {
public:
    explicit Noise(uint32_t seed) : state_(seed ? seed : 1u) {}
    float next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return float(double(state_) / 2147483648.0 - 1.0);
    }

private:
    uint32_t state_;
};

enum class Wave { Sine, Square, Triangle };

// A few odd harmonics only: bright enough to read as square or triangle, without the aliasing
// hiss of the ideal shapes. The harmonics come from sin x by the multiple-angle identities.
double wave(Wave shape, double s1) {
    if (shape == Wave::Sine) return s1;
    double s2 = s1 * s1;
    double s3 = s1 * (3.0 - 4.0 * s2);                  // sin 3x
    double s5 = s1 * (5.0 - 20.0 * s2 + 16.0 * s2 * s2); // sin 5x
    if (shape == Wave::Square) return (s1 + s3 / 3 + s5 / 5) * 0.8;
    return s1 - s3 / 9 + s5 / 25;
}

struct Tone {
    double start = 0.0;  // seconds into the clip
    double length = 0.1; // seconds, edge fades included
    double from = 440.0; // Hz at the start
    double to = 0.0;     // Hz at the end (0: no glide); the glide is exponential
    double amp = 0.5;
    double attack = kEdge;
    double decay = 0.0; // exponential time constant after the attack (0: held)
    Wave shape = Wave::Sine;
};

// Rises over the attack, then decays, and fades out over the last kEdge seconds. Stepped one
// frame at a time, the decay by a constant factor, so no sample pays for an exp().
class Envelope {
public:
    Envelope(double length, double attack, double decay)
        : length_(length), attack_(attack), fall_(decay > 0.0 ? std::exp(-1.0 / (decay * kRate)) : 1.0) {}
    double at(double t) {
        double e = attack_ > 0.0 && t < attack_ ? t / attack_ : level_;
        if (t >= attack_) level_ *= fall_;
        if (t > length_ - kEdge) e *= std::max(0.0, (length_ - t) / kEdge);
        return e;
    }

private:
    double length_;
    double attack_;
    double fall_;
    double level_ = 1.0;
};

// Where a part sits in a stereo clip: the gain of each side. A mono clip uses `left` only.
struct Pan {
    float left = 1.0f;
    float right = 1.0f;
};

void mix(Buffer& out, int channels, size_t frame, double value, Pan pan) {
    size_t at = frame * size_t(channels);
    out[at] += float(value * pan.left);
    if (channels == 2) out[at + 1] += float(value * pan.right);
}

void addTone(Buffer& out, int channels, const Tone& tone, Pan pan = {}) {
    size_t first = framesFor(tone.start);
    size_t count = framesFor(tone.length);
    size_t frames = out.size() / size_t(channels);
    double to = tone.to > 0.0 ? tone.to : tone.from;
    // The oscillator is a unit vector turned by the step angle each frame: no sine per sample
    // for a held note. An exponential glide is a constant ratio of the angle per frame.
    double angle = kTau * tone.from / kRate;
    double ratio = std::pow(to / tone.from, 1.0 / std::max<double>(double(count), 1.0));
    const bool glides = to != tone.from;
    double turnCos = std::cos(angle);
    double turnSin = std::sin(angle);
    double sine = 0.0;
    double cosine = 1.0;
    Envelope envelope(tone.length, tone.attack, tone.decay);
    for (size_t i = 0; i < count && first + i < frames; ++i) {
        double t = double(i) / kRate;
        mix(out, channels, first + i, tone.amp * envelope.at(t) * wave(tone.shape, sine), pan);
        angle *= ratio;
        // Re-aimed every few frames: a glide moves far too slowly to hear the steps.
        if (glides && i % 16 == 15) {
            turnCos = std::cos(angle);
            turnSin = std::sin(angle);
        }
        double next = sine * turnCos + cosine * turnSin;
        cosine = cosine * turnCos - sine * turnSin;
        sine = next;
    }
}

void addToneMono(Buffer& out, const Tone& tone) { addTone(out, 1, tone); }

struct Burst {
    double start = 0.0;
    double length = 0.05;
    double amp = 0.5;
    double attack = kEdge;
    double decay = 0.02;
    // One-pole low pass, as a share of the new sample each step (1: unfiltered). The cutoff may
    // fall over the burst, from `smooth` to `smoothEnd` (0: constant).
    double smooth = 1.0;
    double smoothEnd = 0.0;
    bool highPass = false; // keep what the low pass takes away: a hiss
    uint32_t seed = 1;
};

void addBurst(Buffer& out, int channels, const Burst& burst, Pan pan = {}) {
    Noise noise(burst.seed);
    size_t first = framesFor(burst.start);
    size_t count = framesFor(burst.length);
    size_t frames = out.size() / size_t(channels);
    double low = 0.0;
    Envelope envelope(burst.length, burst.attack, burst.decay);
    for (size_t i = 0; i < count && first + i < frames; ++i) {
        double t = double(i) / kRate;
        double k = burst.smoothEnd > 0.0 ? burst.smooth + (burst.smoothEnd - burst.smooth) * t / burst.length
                                         : burst.smooth;
        double n = noise.next();
        low += k * (n - low);
        double s = burst.highPass ? n - low : low;
        mix(out, channels, first + i, burst.amp * envelope.at(t) * s, pan);
    }
}

void addBurstMono(Buffer& out, const Burst& burst) { addBurst(out, 1, burst); }

// Scales the clip so its loudest sample sits at `peak`.
void normalise(Buffer& out, float peak) {
    float loudest = 0.0f;
    for (float s : out) loudest = std::max(loudest, std::abs(s));
    if (loudest <= 0.0f) return;
    for (float& s : out) s *= peak / loudest;
}

double note(int semitonesFromA4) { return 440.0 * std::pow(2.0, semitonesFromA4 / 12.0); }

// A clip of `seconds` whose samples `fill` mixes, scaled to `peak`, when it is first played: the
// length is known at once, and a run that plays nothing never pays for the mixing.
template <class Fill>
AudioClipPtr clipOf(Log& log, const char* name, int channels, double seconds, float peak, Fill fill) {
    const size_t frames = framesFor(seconds);
    return AudioClip::deferred(log, name, channels, frames, [=] {
        Buffer out(frames * size_t(channels), 0.0f);
        fill(out);
        normalise(out, peak);
        return out;
    });
}

} // namespace

AudioClipPtr synthButtonClick(Log& log) {
    return clipOf(log, "buttonClick", 1, 0.05, 0.7f, [](Buffer& out) {
        addBurstMono(out, {.length = 0.02, .amp = 0.6, .attack = 0.0005, .decay = 0.003, .smooth = 0.5, .seed = 7});
        addToneMono(out, {.length = 0.05, .from = 1800, .to = 1500, .amp = 0.5, .attack = 0.0005, .decay = 0.01});
    });
}

AudioClipPtr synthCoinPop(Log& log) {
    return clipOf(log, "coinPop", 1, 0.18, 0.8f, [](Buffer& out) {
        addToneMono(out, {.length = 0.18, .from = 520, .to = 1400, .amp = 0.7, .attack = 0.002, .decay = 0.05});
        addToneMono(out, {.length = 0.18, .from = 1040, .to = 2800, .amp = 0.15, .attack = 0.002, .decay = 0.03});
    });
}

AudioClipPtr synthCoinPick(Log& log) {
    return clipOf(log, "coinPick", 1, 0.36, 0.7f, [](Buffer& out) {
        addToneMono(out, {.length = 0.075, .from = note(26), .amp = 0.5, .shape = Wave::Square}); // B5
        addToneMono(out, {.start = 0.07, .length = 0.29, .from = note(31), .amp = 0.5, .decay = 0.1,
                          .shape = Wave::Square}); // E6
    });
}

AudioClipPtr synthExplosion(Log& log) {
    return clipOf(log, "explosion", 1, 1.4, 0.9f, [](Buffer& out) {
        addBurstMono(out, {.length = 1.4, .amp = 1.0, .attack = 0.004, .decay = 0.3, .smooth = 0.35,
                           .smoothEnd = 0.03, .seed = 99});
        addBurstMono(out, {.start = 0.05, .length = 0.4, .amp = 0.3, .attack = 0.01, .decay = 0.08, .smooth = 0.9,
                           .seed = 4242}); // crackle
        addToneMono(out, {.length = 1.0, .from = 70, .to = 28, .amp = 0.9, .attack = 0.004, .decay = 0.25});
    });
}

AudioClipPtr synthPurchase(Log& log) {
    return clipOf(log, "purchase", 1, 0.6, 0.75f, [](Buffer& out) {
        addBurstMono(out, {.length = 0.03, .amp = 0.4, .attack = 0.0005, .decay = 0.008, .highPass = true, .seed = 3});
        addToneMono(out, {.start = 0.01, .length = 0.3, .from = note(22), .amp = 0.5, .decay = 0.12,
                          .shape = Wave::Triangle}); // G6
        addToneMono(out, {.start = 0.09, .length = 0.51, .from = note(27), .amp = 0.6, .decay = 0.18,
                          .shape = Wave::Triangle}); // C7
        addToneMono(out, {.start = 0.09, .length = 0.51, .from = note(27) * 2.76, .amp = 0.12, .decay = 0.08});
    });
}

AudioClipPtr synthLevelComplete(Log& log) {
    return clipOf(log, "levelComplete", 1, 1.7, 0.8f, [](Buffer& out) {
        const int arpeggio[] = {3, 7, 10}; // C5 E5 G5
        for (int i = 0; i < 3; ++i)
            addToneMono(out, {.start = 0.12 * i, .length = 0.3, .from = note(arpeggio[i]), .amp = 0.45, .decay = 0.12,
                              .shape = Wave::Triangle});
        addToneMono(out, {.start = 0.36, .length = 1.34, .from = note(15), .amp = 0.55, .attack = 0.01, .decay = 0.5,
                          .shape = Wave::Triangle}); // C6
        addToneMono(out, {.start = 0.36, .length = 1.34, .from = note(22), .amp = 0.2, .attack = 0.02, .decay = 0.4}); // G6
    });
}

AudioClipPtr synthMusicLoop(Log& log) {
    constexpr double kBeat = 0.5;
    constexpr int kBeats = 8;
    return clipOf(log, "music", 2, kBeats * kBeat, 0.6f, [](Buffer& out) {
        // A minor, F, C, G: one chord every two beats. Roots from A2; the pad sits two octaves up.
        const int roots[] = {-24, -28, -21, -26};
        const int thirds[] = {3, 4, 4, 4};
        const Pan padPans[] = {{1.0f, 0.5f}, {0.5f, 1.0f}, {0.8f, 0.8f}};
        for (int chord = 0; chord < 4; ++chord) {
            double at = chord * 2 * kBeat;
            int root = roots[chord];
            for (int eighth = 0; eighth < 4; ++eighth)
                addTone(out, 2,
                        {.start = at + eighth * kBeat / 2, .length = kBeat / 2 - 0.01, .from = note(root), .amp = 0.35,
                         .decay = 0.12, .shape = Wave::Triangle});
            const int pad[] = {root + 24, root + 24 + thirds[chord], root + 24 + 7};
            for (int i = 0; i < 3; ++i)
                addTone(out, 2,
                        {.start = at, .length = 2 * kBeat - 0.01, .from = note(pad[i]), .amp = 0.08, .attack = 0.08,
                         .decay = 0.9},
                        padPans[i]);
        }
        for (int beat = 0; beat < kBeats; ++beat) {
            addTone(out, 2,
                    {.start = beat * kBeat, .length = 0.2, .from = 130, .to = 45, .amp = 0.5, .attack = 0.001,
                     .decay = 0.07});
            addBurst(out, 2,
                     {.start = beat * kBeat + kBeat / 2, .length = 0.06, .amp = 0.18, .attack = 0.0005, .decay = 0.015,
                      .smooth = 0.6, .highPass = true, .seed = uint32_t(11 + beat)},
                     {0.4f, 1.0f});
        }
    });
}

} // namespace stuntline
