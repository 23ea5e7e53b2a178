#include "platform/audio/sdl_mixer_backend.h"

#include "platform/audio/null_audio_backend.h"
#include "platform/audio/sdl_subsystem_lock.h"
#include "platform/log/log.h"

#include <SDL.h>
#include <SDL_mixer.h>

#ifndef __EMSCRIPTEN__
#include <dlfcn.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <mutex>
#include <string>

namespace stuntline {

namespace {

constexpr const char* kNoDevice = "no sound device: playing silent";
constexpr int kAllowedChanges = SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE;
// Samples fed to the converter at a time: its int-sized lengths stay far from overflow.
constexpr size_t kConvertPiece = size_t(1) << 16;
// A chunk's length is 32-bit; anything near that is bad input, not a game sound.
constexpr size_t kMaxChunkBytes = size_t(std::numeric_limits<int32_t>::max());

#ifndef __EMSCRIPTEN__
// SDL_mixer is reached at run time too: it links a MIDI synthesiser and a decoder for every sound
// format (some thirty libraries) that the game's own samples never need, which would otherwise all
// be loaded and bound before main. Loaded at the first open, on the thread that opens the device,
// and kept; its functions go by their own names here, so the calls below read as SDL_mixer's.
#define STUNTLINE_MIXER_FUNCTIONS(F)                                                                                 \
    F(Mix_QuerySpec) F(Mix_OpenAudioDevice) F(Mix_AllocateChannels) F(Mix_CloseAudio) F(Mix_QuickLoad_RAW)          \
    F(Mix_FreeChunk) F(Mix_PlayChannel) F(Mix_HaltChannel) F(Mix_Playing) F(Mix_Volume) F(Mix_Pause)                 \
    F(Mix_Resume)
#define STUNTLINE_MIXER_POINTER(name) decltype(&::name) name = nullptr;
STUNTLINE_MIXER_FUNCTIONS(STUNTLINE_MIXER_POINTER)
#undef STUNTLINE_MIXER_POINTER

// Empty when SDL_mixer is there with every function above, else why not. Any thread; once.
const std::string& loadMixer() {
    static std::once_flag once;
    static std::string missing;
    std::call_once(once, [] {
        void* library = dlopen("libSDL2_mixer-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
        if (!library) {
            const char* why = dlerror();
            missing = why ? why : "libSDL2_mixer-2.0.so.0 cannot be loaded";
            return;
        }
#define STUNTLINE_MIXER_FIND(name)                                                                                   \
    name = reinterpret_cast<decltype(name)>(dlsym(library, #name));                                                  \
    if (!name) missing = "libSDL2_mixer-2.0.so.0 has no " #name;
        STUNTLINE_MIXER_FUNCTIONS(STUNTLINE_MIXER_FIND)
#undef STUNTLINE_MIXER_FIND
    });
    return missing;
}
#else
// A browser's build has SDL_mixer linked in.
const std::string& loadMixer() {
    static const std::string none;
    return none;
}
#endif

std::string formatName(uint16_t format) {
    switch (format) {
    case AUDIO_S16SYS: return "16-bit";
    case AUDIO_F32SYS: return "float";
    case AUDIO_S32SYS: return "32-bit";
    case AUDIO_U8: return "8-bit";
    default: return "format " + std::to_string(format);
    }
}

// SDL_mixer marks a paused channel with the tick count of the pause, so a pause made in the
// millisecond the tick count reads 0 (right after SDL starts, or when it wraps) would not hold.
void pause(int channel) {
    while (SDL_GetTicks() == 0) SDL_Delay(1);
    Mix_Pause(channel);
}

#ifndef __EMSCRIPTEN__
// ALSA's library writes its own lines to stderr while SDL probes for a card that is not there.
// It is reached at run time, as SDL reaches it, so the game gains no link to it: while one of
// these lives, ALSA's error handler is a silent one; the default comes back after.
class QuietAlsa {
public:
    QuietAlsa() {
        library_ = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
        if (!library_) return;
        setHandler_ = reinterpret_cast<SetHandler>(dlsym(library_, "snd_lib_error_set_handler"));
        if (setHandler_) setHandler_(&silent);
    }
    ~QuietAlsa() {
        if (setHandler_) setHandler_(nullptr); // ALSA's default handler
        // Kept loaded: SDL may hold the same library, and a reload would be wasted work.
    }
    QuietAlsa(const QuietAlsa&) = delete;
    QuietAlsa& operator=(const QuietAlsa&) = delete;

private:
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    static void silent(const char*, int, const char*, int, const char*, ...) {}

    void* library_ = nullptr;
    SetHandler setHandler_ = nullptr;
};
#else
// A browser plays through Web Audio: there is no ALSA to quiet, and nothing to load at run time.
class QuietAlsa {
public:
    QuietAlsa() {}
};
#endif

} // namespace

struct SdlMixerBackend::Converted {
    AudioClipPtr clip; // pins the cache key: its address cannot be reused while the entry exists
    std::vector<Uint8> bytes;
    Mix_Chunk* chunk = nullptr; // null for a clip with no frames

    Converted() = default;
    Converted(const Converted&) = delete;
    Converted& operator=(const Converted&) = delete;
    // Mix_FreeChunk halts any channel still reading the chunk before the bytes go.
    ~Converted() {
        if (chunk) Mix_FreeChunk(chunk);
    }
};

std::unique_ptr<SdlMixerBackend> SdlMixerBackend::create(Log& log) {
    if (const std::string& missing = loadMixer(); !missing.empty()) {
        log.error("audio device not opened: " + missing + "; sound is off");
        return nullptr;
    }
    int frequency = 0;
    uint16_t format = 0;
    int channels = 0;
    // SDL_mixer is one per process: a second owner would halt and re-volume the first's channels.
    if (Mix_QuerySpec(&frequency, &format, &channels) != 0) {
        log.error("audio device not opened: SDL_mixer is already open in this process; sound is off");
        return nullptr;
    }
    // Held through the failures' stops too: on the device's own thread the main thread may be
    // starting the controllers meanwhile.
    std::lock_guard subsystems(sdlSubsystemLock());
    QuietAlsa quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        // A driver the user named that cannot start is a fault to show; finding none is not.
        const char* named = std::getenv("SDL_AUDIODRIVER");
        if (named && *named)
            log.error(std::string("audio device not opened: ") + SDL_GetError() + "; sound is off");
        else
            log.info(kNoDevice);
        return nullptr;
    }
    if (Mix_OpenAudioDevice(AudioClip::kSampleRate, AUDIO_S16SYS, 2, kBufferFrames, nullptr, kAllowedChanges) != 0) {
        log.info(kNoDevice);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    if (Mix_AllocateChannels(kChannels) != kChannels || Mix_QuerySpec(&frequency, &format, &channels) == 0 ||
        frequency <= 0 || channels <= 0) {
        log.error(std::string("audio device not opened: no ") + std::to_string(kChannels) +
                  " mixer channels (" + Mix_GetError() + "); sound is off");
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    const char* driver = SDL_GetCurrentAudioDriver();
    log.info(std::string("audio device open: ") + (driver ? driver : "?") + ", " + std::to_string(frequency) +
             " Hz, " + std::to_string(channels) + " channels, " + formatName(format));
    return std::unique_ptr<SdlMixerBackend>(new SdlMixerBackend(log, DeviceFormat{frequency, format, channels}));
}

SdlMixerBackend::SdlMixerBackend(Log& log, DeviceFormat device)
    : log_(log), device_(device), channels_(size_t(kChannels)) {}

SdlMixerBackend::~SdlMixerBackend() {
    Mix_HaltChannel(-1);
    channels_.clear();
    converted_.clear(); // chunks go while the mixer is still open
    Mix_CloseAudio();
    std::lock_guard subsystems(sdlSubsystemLock());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

int SdlMixerBackend::mixVolume(float gain) {
    if (!(gain > 0.0f)) return 0; // NaN included
    if (gain >= 1.0f) return MIX_MAX_VOLUME;
    return int(std::lround(gain * float(MIX_MAX_VOLUME)));
}

int SdlMixerBackend::channel(VoiceId voice) const {
    if (voice == kNoVoice) return -1;
    int ch = int(voice % VoiceId(kChannels));
    return channels_[size_t(ch)].voice == voice ? ch : -1;
}

int SdlMixerBackend::freeChannel() const {
    // Paused channels count as playing, so a voice waiting for the resume keeps its channel.
    for (int ch = 0; ch < kChannels; ++ch)
        if (!Mix_Playing(ch)) return ch;
    return -1;
}

VoiceId SdlMixerBackend::start(AudioClipPtr clip, float gain, bool loop) {
    if (!clip) return kNoVoice;
    int ch = freeChannel();
    if (ch < 0) return kNoVoice;

    std::shared_ptr<Converted> sound;
    if (auto it = converted_.find(clip.get()); it != converted_.end()) {
        sound = it->second;
    } else {
        sound = convert(clip);
        if (!sound) return kNoVoice;
        dropUnused();
        converted_.emplace(clip.get(), sound);
    }

    VoiceId voice = (++starts_) * VoiceId(kChannels) + VoiceId(ch);
    // A clip with no frames ends as it starts, looping or not.
    if (!sound->chunk) return voice;

    // The volume is set before the channel starts so no buffer is mixed at the last voice's
    // level; while paused it starts silent until it is paused too.
    const int volume = mixVolume(gain);
    Mix_Volume(ch, paused_ ? 0 : volume);
    if (Mix_PlayChannel(ch, sound->chunk, loop ? -1 : 0) < 0) {
        log_.error("audio clip \"" + clip->name() + "\" not played: " + Mix_GetError());
        return kNoVoice;
    }
    if (paused_) {
        pause(ch);
        Mix_Volume(ch, volume);
    }
    channels_[size_t(ch)] = Channel{voice, std::move(sound)};
    return voice;
}

void SdlMixerBackend::setGain(VoiceId voice, float gain) {
    int ch = channel(voice);
    if (ch >= 0 && Mix_Playing(ch)) Mix_Volume(ch, mixVolume(gain));
}

void SdlMixerBackend::stop(VoiceId voice) {
    int ch = channel(voice);
    if (ch < 0) return;
    Mix_HaltChannel(ch);
    channels_[size_t(ch)] = Channel{};
}

bool SdlMixerBackend::playing(VoiceId voice) const {
    int ch = channel(voice);
    return ch >= 0 && Mix_Playing(ch) != 0;
}

void SdlMixerBackend::setPaused(bool paused) {
    paused_ = paused;
    if (paused)
        pause(-1);
    else
        Mix_Resume(-1);
}

std::shared_ptr<SdlMixerBackend::Converted> SdlMixerBackend::convert(const AudioClipPtr& clip) {
    const int frameBytes = int(SDL_AUDIO_BITSIZE(device_.format) / 8) * device_.channels;
    const double outFrames = double(clip->frames()) * device_.frequency / AudioClip::kSampleRate;
    if (outFrames * frameBytes > double(kMaxChunkBytes)) {
        log_.error("audio clip \"" + clip->name() + "\" not played: too long to hold in the device's format");
        return nullptr;
    }

    auto sound = std::make_shared<Converted>();
    sound->clip = clip;
    if (clip->frames() == 0) return sound;

    SDL_AudioStream* stream = SDL_NewAudioStream(AUDIO_F32SYS, Uint8(clip->channels()), AudioClip::kSampleRate,
                                                 device_.format, Uint8(device_.channels), device_.frequency);
    if (!stream) {
        log_.error("audio clip \"" + clip->name() + "\" not played: " + SDL_GetError());
        return nullptr;
    }
    sound->bytes.reserve(size_t(outFrames + 64.0) * size_t(frameBytes));
    bool ok = true;
    auto drain = [&] {
        int ready = SDL_AudioStreamAvailable(stream);
        if (ready <= 0) return;
        size_t at = sound->bytes.size();
        sound->bytes.resize(at + size_t(ready));
        int got = SDL_AudioStreamGet(stream, sound->bytes.data() + at, ready);
        if (got < 0) ok = false;
        sound->bytes.resize(at + size_t(std::max(got, 0)));
    };
    const std::vector<float>& samples = clip->samples();
    for (size_t at = 0; ok && at < samples.size(); at += kConvertPiece) {
        size_t count = std::min(kConvertPiece, samples.size() - at);
        ok = SDL_AudioStreamPut(stream, samples.data() + at, int(count * sizeof(float))) == 0;
        if (ok) drain();
    }
    if (ok) ok = SDL_AudioStreamFlush(stream) == 0;
    if (ok) drain();
    if (!ok) log_.error("audio clip \"" + clip->name() + "\" not played: " + SDL_GetError());
    SDL_FreeAudioStream(stream);
    if (!ok) return nullptr;

    // The mixer refuses a chunk that ends inside a frame.
    sound->bytes.resize(sound->bytes.size() - sound->bytes.size() % size_t(frameBytes));
    if (sound->bytes.empty()) return sound;
    sound->chunk = Mix_QuickLoad_RAW(sound->bytes.data(), Uint32(sound->bytes.size()));
    if (!sound->chunk) {
        log_.error("audio clip \"" + clip->name() + "\" not played: " + Mix_GetError());
        return nullptr;
    }
    return sound;
}

void SdlMixerBackend::dropUnused() {
    // A channel that has finished no longer reads its chunk.
    for (int ch = 0; ch < kChannels; ++ch)
        if (!Mix_Playing(ch)) channels_[size_t(ch)].sound.reset();
    std::erase_if(converted_, [](const auto& entry) {
        const std::shared_ptr<Converted>& sound = entry.second;
        return sound.use_count() == 1 && sound->clip.use_count() == 1;
    });
}

std::unique_ptr<AudioBackend> openAudioBackend(Log& log, bool useDevice) {
    if (useDevice)
        if (auto device = SdlMixerBackend::create(log)) return device;
    return std::make_unique<NullAudioBackend>();
}

} // namespace stuntline
