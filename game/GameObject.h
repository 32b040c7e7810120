// An object of the game's field: where it is and was drawn, what type it is
// (the bits that decide what it meets), and its five operations.
#pragma once

#include <windows.h>

#include <cstdint>

class GameObject {
public:
    virtual ~GameObject() = default;

    // Moves by the time elapsed and draws at the new place; false when the
    // object is gone.
    virtual bool Move(int32_t elapsed, HDC dc) = 0;
    virtual void Draw(HDC dc, int32_t x, int32_t y) = 0;
    virtual void Erase(HDC dc) = 0;
    // Both drawn, no type bit shared, bounds overlapping.
    virtual bool Collides(const GameObject& other) const;
    // Leaves debris as the object's kind does; true when it is destroyed.
    virtual bool Hit(GameObject& other);

    RECT bounds{0, 0, 0, 0};
    GameObject* prev = nullptr;
    GameObject* next = nullptr;
    COLORREF colour = 0;
    bool drawn = false;
    int32_t x = 0;
    int32_t y = 0;
    int32_t type = 0;

protected:
    bool BoundsMeet(const GameObject& other) const;
};
