#pragma once
// The traffic's own seeded generator (xorshift32): the same seed gives the same traffic on every
// machine, which the standard library's distributions do not promise.
#include <cstdint>

namespace kr {

class TrafficDice {
public:
    explicit TrafficDice(uint32_t seed) : state_(seed ? seed : 0x9e3779b9u) {}
    uint32_t Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_;
    }
    // 0 .. n-1; 0 when n < 1.
    int Below(int n) { return n < 1 ? 0 : int(Next() % uint32_t(n)); }
    // 0 up to (not including) 1.
    double Unit() { return double(Next() >> 8) / double(1u << 24); }

private:
    uint32_t state_;
};

}  // namespace kr
