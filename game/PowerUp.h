// A power-up left by a saucer: its label drifts to an edge of the field; the
// ship that touches it gains its kind.
#pragma once

#include "game/Dot.h"

class PowerUp : public Dot {
public:
    void Init(int32_t x, int32_t y);

    void Draw(HDC dc, int32_t x, int32_t y) override;
    void Erase(HDC dc) override;

    // The label of a kind, one bit of the power set.
    static const char* Label(uint32_t kind);

    uint32_t kind = kFirstKind;

private:
    static constexpr uint32_t kFirstKind = 1;
};
