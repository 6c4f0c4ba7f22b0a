#pragma once
// The audio listener: the global pause and volume that every audio source follows unless it is set to
// ignore them. Audio sources, clips and the mixer build on this.
namespace kr {

class Trace;

class AudioListener {
public:
    explicit AudioListener(Trace& trace) : trace_(trace) {}
    virtual ~AudioListener() = default;
    bool paused() const { return paused_; }
    // Writes "audio pause on|off" when the state changes.
    void SetPaused(bool paused);
    float volume() const { return volume_; }
    // Writes "audio volume X" when the volume changes.
    void SetVolume(float volume);

protected:
    // The audio backend follows changes here.
    virtual void Changed() {}

private:
    Trace& trace_;
    bool paused_ = false;
    float volume_ = 1;
};

}  // namespace kr
