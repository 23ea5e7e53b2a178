#pragma once
// The "effects" section of the settings file: how a run looks and feels (the speed camera, the
// speedometer, the nitro kick, the low-time warning, the explosion, the splash, the coin pop and
// the finish moment). Presentation only: nothing here changes what the simulation does, only the
// finish moment's panel delay changes when the Level Complete panel comes up.
//
// Every entry is optional; a missing one keeps its default. A value out of its range, or of the
// wrong type, is an error line naming the entry, its range and the default it falls back to.
// Each effect has an "on" switch; at low quality the costly ones (speed lines, debris, ripples,
// smoke, confetti) are off and particle counts halved (forQuality).

#include "platform/json/json.h"

namespace stuntline {

class Log;

struct EffectsSettings {
    struct SpeedCamera {
        bool on = true;
        float topSpeed = 40.0f;     // m/s at which the view is widest and farthest (1..200)
        float fovGain = 14.0f;      // degrees added at topSpeed (0..40)
        float distanceGain = 2.5f;  // m added behind the car at topSpeed (0..10)
        float smoothing = 3.0f;     // 1/s the view eases towards its target (0.5..30)
    } camera;
    struct Speedometer {
        bool on = true;
    } speedometer;
    struct Nitro {
        bool on = true;
        float fovKick = 8.0f;       // degrees added while it burns (0..30)
        float push = 1.5f;          // m the camera drops back at a burst's start (0..5)
        int flameCount = 72;        // particles of the flame (8..256)
        bool speedLines = true;     // streaks at the screen's edges
    } nitro;
    struct LowTime {
        bool on = true;
        int seconds = 10;           // the warning's start, seconds left (1..60)
        bool tick = true;           // a tick each second of the warning
    } lowTime;
    struct Shake {
        bool on = true;
        float strength = 0.35f;     // m at the blast (0..2)
        float seconds = 0.6f;       // how long it dies away (0.05..3)
    } shake;
    struct Explosion {
        bool on = true;
        int debris = 28;            // flung fragments (0..200)
        bool flash = true;
        bool smoke = true;
    } explosion;
    struct Splash {
        bool on = true;
        int droplets = 90;          // of the plume (0..400)
        bool ripples = true;
    } splash;
    struct CoinPop {
        bool on = true;
        float seconds = 0.9f;       // the "+50" rises and fades (0.2..3)
    } coinPop;
    struct Finish {
        bool on = true;
        float panelDelaySeconds = 1.0f; // from the finish to the Level Complete panel (0..10)
        bool confetti = true;
        bool banner = true;
        float starPopSeconds = 0.25f;   // each star grows into place (0..2)
    } finish;

    static EffectsSettings read(const Json& settingsDocument, Log& log);
    // These settings as a render quality (0 low, 1 medium, 2 high) can afford them.
    EffectsSettings forQuality(int quality) const;
};

} // namespace stuntline
