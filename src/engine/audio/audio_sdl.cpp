#include "engine/audio/audio_sdl.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/log.h"

namespace kr {

namespace {
constexpr int kChunkFrames = 1024;  // about 23 ms of latency at 44.1 kHz
// Nobody listens to a silent run, and closing SDL's device waits out two chunks of "draining" (and the
// chunk its thread sleeps in): small chunks let a screenshot or headless run end ~60 ms sooner.
constexpr int kSilentChunkFrames = 128;
constexpr float kLowestPitch = 0.25f, kHighestPitch = 4;
}  // namespace

SdlAudio::SdlAudio(Trace& trace, Log& log, AudioOutput output) : AudioListener(trace), log_(log) {
    // At default priority, so an SDL_AUDIODRIVER in the environment still wins.
    if (output == AudioOutput::Silent)
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_DEFAULT);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log_.Info(std::string("Audio off: no audio subsystem (") + SDL_GetError() + ")");
        return;
    }
    // No format changes allowed: SDL converts to the device, so the clips' samples are used as they are.
    const int chunk = output == AudioOutput::Silent ? kSilentChunkFrames : kChunkFrames;
    if (Mix_OpenAudioDevice(AudioClip::kSampleRate, AUDIO_S16SYS, AudioClip::kChannels, chunk, nullptr, 0) !=
        0) {
        log_.Info(std::string("Audio off: the sound device does not open (") + Mix_GetError() + ")");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    open_ = true;
    Mix_AllocateChannels(0);
    // The mixer marks a paused channel with the tick count of the pause, and a count of 0 reads as "not
    // paused": a pause within the first millisecond after start-up would be lost. Let the clock pass 0.
    while (SDL_GetTicks() == 0) SDL_Delay(1);
}

SdlAudio::~SdlAudio() {
    if (!open_) return;
    Mix_HaltChannel(-1);
    for (auto& [clip, entry] : chunks_) Mix_FreeChunk(entry.second);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

int SdlAudio::ChannelOf(const AudioSource& source) const {
    auto it = voices_.find(&source);
    return it == voices_.end() ? -1 : it->second.channel;
}

Mix_Chunk* SdlAudio::ChunkOf(const ClipPtr& clip) {
    if (!clip || clip->samples.empty()) return nullptr;
    auto it = chunks_.find(clip.get());
    if (it != chunks_.end()) return it->second.second;
    auto* bytes = reinterpret_cast<Uint8*>(const_cast<int16_t*>(clip->samples.data()));
    Mix_Chunk* chunk = Mix_QuickLoad_RAW(bytes, static_cast<Uint32>(clip->samples.size() * sizeof(int16_t)));
    if (!chunk) return nullptr;
    chunks_[clip.get()] = {clip, chunk};
    return chunk;
}

// Each source keeps its own channel for life, so a finished channel is never taken over by another
// source while the first still thinks it owns it.
SdlAudio::Voice& SdlAudio::VoiceOf(AudioSource& source) {
    Voice& voice = voices_[&source];
    if (voice.channel >= 0) return voice;
    if (!freeChannels_.empty()) {
        voice.channel = freeChannels_.back();
        freeChannels_.pop_back();
    } else {
        voice.channel = channels_++;
        Mix_AllocateChannels(channels_);
    }
    return voice;
}

void SdlAudio::Follow(AudioSource& source) {
    if (!open_) return;
    // A source that never sounded needs no channel yet.
    if (!source.isPlaying() && !source.isPaused() && !voices_.count(&source)) return;
    Voice& voice = VoiceOf(source);
    const int ch = voice.channel;
    const bool playing = source.isPlaying();
    if (!playing && !source.isPaused()) {
        // Stopped, or a one-shot that has run out.
        if (voice.started) Mix_HaltChannel(ch);
        voice.started = false;
        return;
    }
    const bool restart = !voice.started || voice.starts != source.starts() || voice.clip != source.clip.get();
    if (playing && restart) {
        Mix_Chunk* chunk = ChunkOf(source.clip);
        Mix_HaltChannel(ch);
        voice.started = false;
        if (!chunk) return;
        Mix_Volume(ch, 0);
        if (Mix_PlayChannel(ch, chunk, source.loop ? -1 : 0) < 0) return;
        voice.started = true;
        voice.starts = source.starts();
        voice.clip = source.clip.get();
        // The halt above took any earlier effect off the channel; a loop gets its rate back from the start.
        if (source.loop) {
            if (!voice.rate) voice.rate = std::make_unique<Rate>();
            voice.rate->clip = source.clip;
            voice.rate->position = 0;
            if (!Mix_RegisterEffect(ch, &SdlAudio::Resample, nullptr, voice.rate.get())) voice.rate.reset();
        }
    }
    if (!voice.started) return;
    FollowPitch(source, voice);
    const float gain = std::clamp(source.gain(), 0.f, 1.f);
    Mix_Volume(ch, static_cast<int>(std::lround(gain * MIX_MAX_VOLUME)));
    if (source.audible() && !backgrounded_) {
        Mix_Resume(ch);
    } else {
        Mix_Pause(ch);
    }
}

void SdlAudio::FollowPitch(AudioSource& source, Voice& voice) {
    if (!voice.rate) return;
    const float pitch =
        std::isnan(source.pitch) ? 1.0f : std::clamp(source.pitch, kLowestPitch, kHighestPitch);
    voice.rate->pitch.store(pitch, std::memory_order_relaxed);
}

// On the audio thread, with the mixer locked: the channel's share of the stream, made from the clip at
// the voice's rate with linear interpolation between frames.
void SdlAudio::Resample(int, void* stream, int bytes, void* userdata) {
    auto& rate = *static_cast<Rate*>(userdata);
    const AudioClip* clip = rate.clip.get();
    const size_t frames = clip ? clip->frames() : 0;
    auto* out = static_cast<int16_t*>(stream);
    const int count = bytes / int(sizeof(int16_t) * AudioClip::kChannels);
    if (frames == 0) {
        std::fill(out, out + count * AudioClip::kChannels, int16_t{0});
        return;
    }
    const double step = rate.pitch.load(std::memory_order_relaxed);
    const int16_t* in = clip->samples.data();
    double position = rate.position;
    for (int i = 0; i < count; ++i) {
        const size_t a = static_cast<size_t>(position);
        const size_t b = a + 1 < frames ? a + 1 : 0;
        const float frac = static_cast<float>(position - static_cast<double>(a));
        for (int c = 0; c < AudioClip::kChannels; ++c) {
            const float x = in[a * 2 + c], y = in[b * 2 + c];
            out[i * 2 + c] = static_cast<int16_t>(std::lround(x + (y - x) * frac));
        }
        position += step;
        if (position >= static_cast<double>(frames)) position -= static_cast<double>(frames);
    }
    rate.position = position;
}

void SdlAudio::SourceChanged(AudioSource& source) { Follow(source); }

void SdlAudio::SourceGone(AudioSource& source) {
    auto it = voices_.find(&source);
    if (it == voices_.end()) return;
    if (open_ && it->second.channel >= 0) {
        Mix_HaltChannel(it->second.channel);
        freeChannels_.push_back(it->second.channel);
    }
    voices_.erase(it);
}

void SdlAudio::Changed() {
    for (AudioSource* s : sources()) Follow(*s);
}

void SdlAudio::OnRender(Engine&) { Changed(); }

void SdlAudio::OnInput(Engine& engine) {
    if (engine.appPaused() == backgrounded_) return;
    backgrounded_ = engine.appPaused();
    Changed();
}

}  // namespace kr
