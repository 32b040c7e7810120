// A game of the tests' own: a 640 x 480 playfield, an empty list, random
// numbers from a fixed seed, and a clean state after each test.
#pragma once

#include <gtest/gtest.h>

#include "framework/Clock.h"
#include "game/GameObject.h"
#include "game/GameState.h"

#include <functional>

class GameFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetGame();
        Game().playfield = RECT{0, 0, 640, 480};
        Game().level = 1;
        Clock::SeedRandom(1234);
    }
    void TearDown() override
    {
        ResetGame();
        Clock::Reset();
    }

    // The objects of the list whose type is `type`.
    static int CountOfType(int32_t type)
    {
        int count = 0;
        for (GameObject* object = Game().head; object; object = object->next)
            count += object->type == type ? 1 : 0;
        return count;
    }
    static void ForEachObject(const std::function<void(GameObject&)>& visit)
    {
        for (GameObject* object = Game().head; object; object = object->next)
            visit(*object);
    }
};
