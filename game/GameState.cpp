/*
 * Keeps the single GameState, its doubly linked object list, and the random and colour helpers.
 * Adding an object hands it to the list, and removing it hands it back to the caller to delete.
 */
#include "game/GameState.h"

#include "framework/Clock.h"
#include "game/GameObject.h"

GameState& Game()
{
    static GameState state;
    return state;
}

void ResetGame()
{
    // The objects go first, since overwriting the state would lose the only pointer to the list.
    DestroyAllGameObjects();
    Game() = GameState{};
}

int32_t RandomBelow(int32_t n)
{
    // The power-ups' targets ask below (right - 100): 0 or less on a small
    // playfield, where a division would fault.
    if (n <= 0)
        return 0;
    return Clock::Random() % n;
}

bool Coin() { return (Clock::Random() & 1) != 0; }

COLORREF GameColour(int32_t index)
{
    static const COLORREF table[kGameColourCount] = {
        RGB(0, 255, 0),   RGB(0, 0, 255),   RGB(127, 0, 0),     RGB(0, 127, 0),
        RGB(0, 0, 127),   RGB(0, 255, 255), RGB(255, 255, 0),   RGB(255, 0, 255),
        RGB(0, 127, 127), RGB(127, 127, 0), RGB(127, 0, 127),
    };
    // An index outside the table falls back to its first entry.
    if (index < 0 || index >= kGameColourCount)
        index = 0;
    return table[index];
}

void AddGameObject(GameObject* object)
{
    GameState& game = Game();
    // Inserting at the head leaves the links ahead of a running walk unchanged, so objects may be
    // added during a step.
    object->prev = nullptr;
    object->next = game.head;
    if (game.head)
        game.head->prev = object;
    game.head = object;
    if (!game.tail)
        game.tail = object;
}

void RemoveGameObject(GameObject* object)
{
    GameState& game = Game();
    if (object->prev)
        object->prev->next = object->next;
    else if (game.head == object)
        game.head = object->next;
    if (object->next)
        object->next->prev = object->prev;
    else if (game.tail == object)
        game.tail = object->prev;
    // With both links cleared, removing the same object again changes nothing.
    object->prev = nullptr;
    object->next = nullptr;
}

void DestroyAllGameObjects()
{
    GameState& game = Game();
    while (GameObject* object = game.head) {
        RemoveGameObject(object);
        delete object;
    }
    // The ship was deleted with the list.
    game.ship = nullptr;
}

int32_t CountGameObjects()
{
    int32_t count = 0;
    for (GameObject* object = Game().head; object; object = object->next)
        ++count;
    return count;
}
