#include "game/GameRate.h"

void GameRate::Init(int32_t multiplier, int32_t divisor)
{
    multiplier_ = multiplier;
    divisor_ = divisor;
    accumulator_ = 0;
}

int32_t GameRate::Steps(int32_t elapsed)
{
    // A divisor of 0 or less would never be reached and cannot divide.
    if (divisor_ <= 0)
        return 0;
    const int64_t sum = int64_t(elapsed) * multiplier_ + accumulator_;
    if (sum < divisor_) {
        accumulator_ = int32_t(sum);
        return 0;
    }
    accumulator_ = int32_t(sum % divisor_);
    return int32_t(sum / divisor_);
}
