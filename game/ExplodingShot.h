// An own shot that bursts into three splinters where it hits.
#pragma once

#include "game/Dot.h"

class ExplodingShot : public Dot {
public:
    bool Hit(GameObject& other) override;
};
