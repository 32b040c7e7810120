/*
 * Turns the play loop's messages and elapsed time into actions of the ship. Handle acts on the
 * mouse and the Shift key at once and remembers the mouse point and whether thrust is held. Step
 * then moves the objects, deals with a lost ship and repeats the thrust from what Handle
 * remembered. Both draw on the same thrust reserve.
 */
#include "game/PlayPass.h"

#include "game/GamePlay.h"
#include "game/GameState.h"
#include "game/Saucer.h"
#include "game/Ship.h"

namespace {

// The signed cast keeps points left of or above the window negative, as captured mouse messages
// can report them: 0xFFFB becomes -5.
POINT MessagePoint(LPARAM lParam) { return POINT{int16_t(LOWORD(lParam)), int16_t(HIWORD(lParam))}; }

} // namespace

PlayPass::PlayPass()
{
    thrustRepeat_.Init(1, 10);
    appearance_.Init(1, SaucerInterval(Game().level));
}

bool PlayPass::Handle(const MSG& msg)
{
    GameState& game = Game();
    Ship* ship = game.ship;
    switch (msg.message) {
    case WM_LBUTTONDOWN: {
        const POINT p = MessagePoint(msg.lParam);
        FireShots(p.x, p.y);
        return true;
    }
    case WM_MOUSEMOVE:
        if (ship) {
            remembered = MessagePoint(msg.lParam);
            ship->SetAim(remembered.x, remembered.y);
            // Read from the message's button state, so a missed press or release is corrected by
            // the next mouse move.
            thrustHeld = (msg.wParam & MK_RBUTTON) != 0;
        }
        return true;
    case WM_LBUTTONUP:
        return true;
    case WM_RBUTTONUP:
        if (!ship)
            return false;
        thrustHeld = false;
        return true;
    case WM_RBUTTONDOWN:
        if (!ship)
            return false;
        remembered = MessagePoint(msg.lParam);
        // The press itself thrusts once for one unit; Step repeats it while the button is held.
        if (game.thrustReserve > 0) {
            --game.thrustReserve;
            ship->ApplyThrust(remembered.x, remembered.y);
        }
        thrustHeld = true;
        return true;
    case WM_KEYDOWN:
        if (msg.wParam != VK_SHIFT || !ship)
            return false;
        // Key repeat sends this message again while Shift is down; a running force time is not
        // reloaded.
        if (ship->forceTime == 0)
            ship->forceTime = game.forceReserve;
        return true;
    case WM_KEYUP:
        if (msg.wParam != VK_SHIFT || !ship)
            return false;
        // What is left of the force time goes back to the reserve for the next press.
        game.forceReserve = ship->forceTime;
        ship->forceTime = 0;
        return true;
    default:
        return false;
    }
}

int32_t PlayPass::Step(int32_t elapsed)
{
    GameState& game = Game();
    const int32_t levelBefore = game.level;
    const int32_t result = StepGameObjects(elapsed);
    // The step opened a new level, so the interval is set anew and the time already counted is
    // dropped.
    if (game.level != levelBefore)
        appearance_.Init(1, SaucerInterval(game.level));
    if (!game.ship) {
        // Lives count the spare ships, so the last one flies with 0 left.
        if (game.lives > 0) {
            --game.lives;
            game.forceReserve = kStartForceReserve;
            game.thrustReserve = kStartThrustReserve;
            AddNewShip();
            SetGamePaused(true);
        } else {
            game.playing = false;
        }
    }
    // Steps is asked first so that its remainder runs on even without thrust. A pass of 35 ms
    // counts three steps but gives one thrust, with 5 ms carried over.
    if (thrustRepeat_.Steps(elapsed) > 0 && thrustHeld && game.ship && game.thrustReserve > 0) {
        --game.thrustReserve;
        game.ship->ApplyThrust(remembered.x, remembered.y);
    }
    // A saucer arrives only while a rock or the shielded ship took part.
    if (appearance_.Steps(elapsed) > 0 && RandomBelow(4) == 2 && (result & kRockType) == kRockType) {
        auto* saucer = new Saucer;
        saucer->Init(nullptr, nullptr);
        AddGameObject(saucer);
    }
    return result;
}
