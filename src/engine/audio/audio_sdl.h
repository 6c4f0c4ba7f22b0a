#pragma once
// The sound device: an AudioListener whose sources sound through SDL2_mixer, one mixer channel per
// source. Without a device (no audio subsystem, or the device will not open) the game runs silent and
// says so in one log line; the listener and the sources keep all their state either way.
#include <atomic>
#include <map>
#include <memory>
#include <vector>

#include "platform/audio.h"
#include "platform/engine.h"

struct Mix_Chunk;

namespace kr {

class Log;

// Where the sound goes. Silent runs use SDL's "dummy" driver (the mixing still runs, nothing is heard and
// no sound system is asked), unless SDL_AUDIODRIVER names another, such as "disk" to record a run.
enum class AudioOutput { Speakers, Silent };

class SdlAudio : public AudioListener, public EngineSystem {
public:
    SdlAudio(Trace& trace, Log& log, AudioOutput output = AudioOutput::Speakers);
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    bool hasDevice() const { return open_; }
    // The mixer channel a source sounds on; -1 when it has none (no device, or never played).
    int ChannelOf(const AudioSource& source) const;

    void SourceChanged(AudioSource& source) override;
    void SourceGone(AudioSource& source) override;
    // Once a frame: follows changes made to sources' fields directly (volume, exemptions).
    void OnRender(Engine& engine) override;
    // A game in the background falls silent; the engine stops the frame, so this runs in the input phase.
    void OnInput(Engine& engine) override;

protected:
    void Changed() override;

private:
    // A looping source plays at its own rate: a mixer effect on its channel reads the clip itself, at
    // `pitch` frames per frame, in place of what the mixer would have played.
    struct Rate {
        ClipPtr clip;
        std::atomic<float> pitch{1};
        double position = 0;  // frames into the clip; only the audio thread touches it while registered
    };
    struct Voice {
        int channel = -1;
        const AudioClip* clip = nullptr;
        uint64_t starts = 0;  // the source's starts when the channel last began its clip
        bool started = false;
        std::unique_ptr<Rate> rate;
    };
    static void Resample(int channel, void* stream, int bytes, void* rate);
    void FollowPitch(AudioSource& source, Voice& voice);
    Mix_Chunk* ChunkOf(const ClipPtr& clip);
    Voice& VoiceOf(AudioSource& source);
    void Follow(AudioSource& source);

    Log& log_;
    bool open_ = false;
    bool backgrounded_ = false;
    std::map<const AudioSource*, Voice> voices_;
    std::vector<int> freeChannels_;
    int channels_ = 0;
    // The chunks point into the clips' samples, so the clips are kept as long as their chunks.
    std::map<const AudioClip*, std::pair<ClipPtr, Mix_Chunk*>> chunks_;
};

}  // namespace kr
