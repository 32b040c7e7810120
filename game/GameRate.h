// Turns elapsed milliseconds into whole steps at a rate of multiplier /
// divisor steps per millisecond, carrying the remainder to the next call.
#pragma once

#include <cstdint>

class GameRate {
public:
    void Init(int32_t multiplier, int32_t divisor);
    int32_t Steps(int32_t elapsed);

    int32_t Multiplier() const { return multiplier_; }
    int32_t Divisor() const { return divisor_; }
    void SetDivisor(int32_t divisor) { divisor_ = divisor; }

private:
    int32_t accumulator_ = 0;
    int32_t divisor_ = 1;
    int32_t multiplier_ = 0;
};
