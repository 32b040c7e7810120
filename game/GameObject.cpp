/*
 * Decides whether two objects meet and scatters debris from those that are not shots.
 */
#include "game/GameObject.h"

#include "game/Dot.h"
#include "game/GameState.h"

bool GameObject::BoundsMeet(const GameObject& other) const
{
    RECT meet;
    return ::IntersectRect(&meet, &bounds, &other.bounds) != FALSE;
}

bool GameObject::Collides(const GameObject& other) const
{
    // An own shot (0x001) and a rock (0x700) share no bit and can meet; an own shot and debris
    // (0x101) share 0x001 and pass through each other.
    return drawn && other.drawn && (type & other.type) == 0 && BoundsMeet(other);
}

bool GameObject::Hit(GameObject&)
{
    if (type == kOwnShotType || type == kEnemyShotType)
        return true;
    const RECT& field = Game().playfield;
    const int32_t fragments = 3 + RandomBelow(3);
    for (int32_t i = 0; i < fragments; ++i) {
        auto* fragment = new Dot;
        const int32_t toX = RandomBelow(field.right);
        const int32_t toY = RandomBelow(field.bottom);
        fragment->SetRayPath(x, y, toX, toY, colour, 1, 7);
        fragment->type = kDebrisType;
        // Set after SetRayPath, which clears a dot's range.
        fragment->range = RandomBelow(field.bottom >> 2);
        fragment->halfWidth = 2 + (Coin() ? 1 : 0);
        fragment->halfHeight = 2 + (Coin() ? 1 : 0);
        AddGameObject(fragment);
    }
    return true;
}
