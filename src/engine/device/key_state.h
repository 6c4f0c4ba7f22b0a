#pragma once
// One device key as the game reads it once a frame, built from press and release events: a press counts
// in the next input phase even when the key was let go before it; a key still held from before a scene
// load, or whose press a control has taken, reads as up until it is let go and pressed again.
namespace kr {

class KeyState {
public:
    // A press (never a key repeat): seen going down at the next Latch.
    void Press() {
        pressed_ = true;
        input_ = true;
    }
    void Release() { input_ = false; }
    // The key's level as a script or a test sets it: going from up to held is a press.
    void SetHeld(bool held) {
        if (held && !input_) pressed_ = true;
        input_ = held;
    }
    // The input phase of a frame.
    void Latch() {
        down_ = pressed_;
        // A tap inside one frame reads as held for that frame.
        held_ = input_ || pressed_;
        if (pressed_ || !input_) spent_ = false;
        pressed_ = false;
    }
    // The press that is held now counts for nothing more (a scene load, a control that took it).
    void Spend() {
        if (held_) spent_ = true;
    }

    bool down() const { return down_ && !spent_; }
    bool held() const { return held_ && !spent_; }

private:
    bool pressed_ = false;  // a press since the last Latch
    bool input_ = false;    // held as of the last event
    bool down_ = false, held_ = false;
    bool spent_ = false;
};

}  // namespace kr
