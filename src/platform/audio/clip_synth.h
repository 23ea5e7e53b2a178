#pragma once
// The game's sounds, made from oscillators and noise: no sound file ships with the game or is
// fetched. Each clip's length is set when it is made, its samples are mixed the first time they
// are read (a backend's first play of it), so a run without a sound device never mixes them. The
// noise is seeded, so every call makes the same samples and headless runs stay repeatable. Each
// clip peaks below full scale.

#include "platform/audio/audio_clip.h"

namespace stuntline {

class Log;

AudioClipPtr synthButtonClick(Log& log);   // "buttonClick": a short tick, mono
AudioClipPtr synthCoinPop(Log& log);       // "coinPop": a rising blip, mono
AudioClipPtr synthCoinPick(Log& log);      // "coinPick": two bright notes, mono
AudioClipPtr synthExplosion(Log& log);     // "explosion": a noise burst over a falling thump, mono
AudioClipPtr synthPurchase(Log& log);      // "purchase": a till's ring, mono
AudioClipPtr synthLevelComplete(Log& log); // "levelComplete": a rising arpeggio, mono
// "music": two bars at 120 beats a minute (4 s), stereo. Every note fades inside the loop, so
// the end joins the start without a click when the source loops it.
AudioClipPtr synthMusicLoop(Log& log);

} // namespace stuntline
