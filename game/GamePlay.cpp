/*
 * Runs a game from the opening question to the loss of the last ship. RunPlayLoop hands messages
 * to a PlayPass and steps it by the time elapsed; the pass calls StepGameObjects, which moves the
 * objects, settles and scores their collisions and opens the next level once no rock or saucer is
 * left. All of it works on the one GameState and its object list. StartGame has to come before
 * RunPlayLoop, which steps nothing unless playing is set and both paused and quit are clear.
 */
#include "game/GamePlay.h"

#include "framework/Clock.h"
#include "framework/ModalSeam.h"
#include "game/GameShots.h"
#include "game/PlayPass.h"
#include "game/GameState.h"
#include "game/Rock.h"
#include "game/Saucer.h"
#include "game/Ship.h"
#include "game/ShipTriangle.h"

#include <algorithm>
#include <vector>

namespace {

const char kWelcomeText[] = "Would you like to start a new game?\t\n \nNotes:\n    Left Button to Fire\n"
                            "    Right Button for Thrust\n    Hold Shift key for Force-Field";

void Redraw()
{
    if (HWND window = Game().window) {
        ::InvalidateRect(window, nullptr, TRUE);
        ::UpdateWindow(window);
    }
}

} // namespace

// The ship a game starts with and each lost one is replaced by: in the
// centre, aiming straight up, shielded for a while.
void AddNewShip()
{
    GameState& game = Game();
    auto* ship = new Ship;
    // Takes the playfield's left and top as 0: one of 640 by 480 puts the ship at (320, 240),
    // aimed at (320, 0).
    ship->Init(game.playfield.right >> 1, game.playfield.bottom >> 1, game.playfield.right >> 1, 0, kShipColour);
    AddGameObject(ship);
    game.ship = ship;
    ship->invulnerableTime = kNewShipInvulnerable;
}

namespace {

// Erasing and scoring read the object, so both come before the delete. The ship pointer is cleared
// with its object, since PlayPass::Step takes a null one as a lost ship.
void DestroyObject(HDC dc, GameObject* object)
{
    GameState& game = Game();
    object->Erase(dc);
    ScoreDestroyed(*object);
    RemoveGameObject(object);
    if (object == game.ship)
        game.ship = nullptr;
    delete object;
}

// A drawing context of the game window for one step, or of memory when the
// objects are stepped without one.
class StepContext {
public:
    StepContext() : window_(Game().window)
    {
        dc_ = window_ ? ::GetDC(window_) : nullptr;
        if (!dc_) {
            // window_ stays set only for a context from GetDC, so the destructor can tell which of
            // the two release calls belongs to it.
            window_ = nullptr;
            dc_ = ::CreateCompatibleDC(nullptr);
        }
    }
    ~StepContext()
    {
        if (window_)
            ::ReleaseDC(window_, dc_);
        else
            ::DeleteDC(dc_);
    }
    // A copy would release the same context a second time.
    StepContext(const StepContext&) = delete;
    StepContext& operator=(const StepContext&) = delete;
    HDC DC() const { return dc_; }

private:
    HWND window_;
    HDC dc_;
};

} // namespace

// The unsigned difference survives the wrap of the tick count: from 0xFFFFFFF0 to 0x10 is 32 ms. A
// gap of 5000 ms counts as 100.
int32_t PassElapsed(DWORD last, DWORD now)
{
    // A pass after a stall (a suspended machine, a long repaint) counts as
    // a short one, so that nothing jumps and no fixed-point sum overflows.
    return int32_t(std::min<DWORD>(now - last, kLongestPass));
}

int32_t LevelObjectCount(int32_t level) { return (3 * level + 3) / 2; }

// Level 1 gives 3450 ms; from level 50 on the floor of 1000 holds.
int32_t SaucerInterval(int32_t level) { return std::max<int32_t>((70 - level) * 50, 1000); }

bool AskNewGame()
{
    GameState& game = Game();
    const int answer = ModalSeam::ShowMessageBox(game.window, kWelcomeText, "Welcome", MB_ICONQUESTION | MB_YESNO);
    if (answer != IDYES)
        game.quit = true;
    return answer == IDYES;
}

void StartGame()
{
    Game().quit = false;
    StartNewGame();
    Game().playing = true;
    Redraw();
}

void StartNewGame()
{
    GameState& game = Game();
    game.forceReserve = kStartForceReserve;
    game.lives = kStartLives;
    game.thrustReserve = kStartThrustReserve;
    // StartNewLevel counts up before it fills the field, so the first level is 1.
    game.level = 0;
    game.score = 0;
    // This also clears the ship pointer, so the new ship can only be added afterwards.
    DestroyAllGameObjects();
    AddNewShip();
    StartNewLevel();
    Redraw();
}

void StartNewLevel()
{
    GameState& game = Game();
    Clock::SeedRandom(Clock::TickCount());
    game.thrustReserve = kStartThrustReserve;
    ++game.level;
    // A reserve above the starting one is carried into the level: 1400 stays, while 300 is raised
    // to 1000.
    game.forceReserve = std::max(game.forceReserve, kStartForceReserve);
    const int32_t count = LevelObjectCount(game.level);
    for (int32_t i = 0; i < count; ++i) {
        // One object in ten is a saucer on average.
        if (RandomBelow(10) == 2) {
            auto* saucer = new Saucer;
            saucer->Init(nullptr, nullptr);
            AddGameObject(saucer);
        } else {
            auto* rock = new Rock;
            rock->Init(3, nullptr);
            AddGameObject(rock);
        }
    }
}

// Each object moves and is then tested against the whole list, including objects that have not
// moved yet in this pass. Objects added meanwhile go in at the head, behind the walk, and are
// first stepped in the next pass.
int32_t StepGameObjects(int32_t elapsed)
{
    GameState& game = Game();
    int32_t result = 0;
    {
        StepContext context;
        const HDC dc = context.DC();
        GameObject* next = nullptr;
        for (GameObject* object = game.head; object; object = next) {
            // Taken before the move, since the object may be deleted below.
            next = object->next;
            // Noted before the move, so an object that goes in this pass still counts in the
            // result.
            result |= object->type;
            if (!object->Move(elapsed, dc)) {
                // An object that ends by itself is removed without a score, unlike one destroyed
                // by a hit.
                object->Erase(dc);
                RemoveGameObject(object);
                if (object == game.ship)
                    game.ship = nullptr;
                delete object;
                continue;
            }
            for (GameObject* other = game.head; other; other = other->next) {
                if (other == object || !object->Collides(*other))
                    continue;
                // Both hits are settled before either object is deleted, because each is given the
                // other.
                const bool objectGone = object->Hit(*other);
                const bool otherGone = other->Hit(*object);
                if (objectGone)
                    DestroyObject(dc, object);
                if (otherGone) {
                    // The outer walk would otherwise go on from a deleted object.
                    if (next == other)
                        next = other->next;
                    DestroyObject(dc, other);
                }
                // After a deletion neither pointer can be relied on for the rest of this scan.
                // When both survive, the object is tested against the others too.
                if (objectGone || otherGone)
                    break;
            }
        }
    }
    // Rocks (0x700) and saucers (0x300) carry both bits, enemy shots and debris only 0x100. An
    // object of the shielded ship's type, -1, has every bit and so also holds back the next level.
    constexpr int32_t kLevelBits = 0x100 | 0x200;
    if ((result & kLevelBits) != kLevelBits) {
        bool anyLeft = false;
        // The result covers only objects that were stepped, so the list is searched for a rock or
        // saucer added during the pass.
        for (GameObject* object = game.head; object && !anyLeft; object = object->next)
            anyLeft = (object->type & kLevelBits) == kLevelBits;
        if (!anyLeft)
            StartNewLevel();
    }
    return result;
}

void ScoreDestroyed(const GameObject& object)
{
    GameState& game = Game();
    switch (object.type) {
    case kSaucerType:
        game.score += 1000;
        break;
    case kRockType:
        // Smaller rocks are worth more: size 3 scores 166, size 2 scores 250 and size 1 scores
        // 500. The lower bound of 1 prevents a division by zero.
        game.score += 500 / std::max<int32_t>(static_cast<const Rock&>(object).size, 1);
        break;
    case kEnemyShotType:
        game.score += 50;
        break;
    default:
        // Nothing was scored, so the title stays as it is.
        return;
    }
    if (game.window) {
        // Three 32-bit numbers of at most 11 characters each make the longest title 61 bytes with
        // its terminator.
        char title[96];
        ::wsprintfA(title, "Level: %d,  Score: %ld,  Lives: %d", int(game.level), long(game.score), int(game.lives));
        ::SetWindowTextA(game.window, title);
    }
}

// Launches one volley from the ship toward the point, or two with rapid fire. Without a ship a
// click does nothing.
void FireShots(int32_t x, int32_t y)
{
    GameState& game = Game();
    Ship* ship = game.ship;
    if (!ship)
        return;
    const bool sideGuns = (ship->powers & (kTwoGuns | kThreeGuns)) != 0;
    POINT centreFrom{ship->x, ship->y}, centreTo{x, y};
    POINT sideFrom[2]{}, sideTo[2]{};
    if (sideGuns) {
        POINT a[4], b[4];
        ComputeShipTriangle(ship->x, ship->y, x, y, 5, nullptr, a);
        // This triangle is computed with the two points exchanged, so its side corners are paired
        // crosswise with those at the ship: a[0] with b[1] and a[1] with b[0].
        ComputeShipTriangle(x, y, ship->x, ship->y, 5, nullptr, b);
        centreFrom = a[2];
        centreTo = b[2];
        sideFrom[0] = a[0];
        sideTo[0] = b[1];
        sideFrom[1] = a[1];
        sideTo[1] = b[0];
    }
    // Two guns alone leave out the centre shot. No gun power gives one shot, two guns give two,
    // and three guns give three even when both powers are held.
    const bool centreGun = !((ship->powers & kTwoGuns) && !(ship->powers & kThreeGuns));
    const auto volley = [&](std::vector<Dot*>* made) {
        const auto launch = [&](POINT from, POINT to) {
            Dot* shot = LaunchShot(from.x, from.y, to.x, to.y, kOwnShotColour, ship->shotHalfSize, ship->shotMultiplier,
                                   ship->shotDivisor, true);
            if (made)
                made->push_back(shot);
        };
        if (centreGun)
            launch(centreFrom, centreTo);
        if (sideGuns)
            for (int i = 0; i < 2; ++i)
                launch(sideFrom[i], sideTo[i]);
    };
    // Borrowed pointers: LaunchShot has already put the shots in the object list, which owns them.
    std::vector<Dot*> first;
    volley(&first);
    if (ship->powers & kRapidFire) {
        {
            StepContext context;
            // This time makes five times the multiplier in whole steps, whatever the divisor: at
            // 2/7, 35 ms are 10 steps. The first volley is thus ahead of the second, which starts
            // from the same points.
            for (Dot* shot : first)
                shot->Move(5 * ship->shotDivisor, context.DC());
        }
        volley(nullptr);
    }
}

// Only a real change of state touches the timer and repaints; a repeated call returns early.
// Setting the flag also makes RunPlayLoop return.
void SetGamePaused(bool on)
{
    GameState& game = Game();
    if (on && !game.paused) {
        game.paused = true;
        if (!game.pauseTimer && game.window)
            game.pauseTimer = ::SetTimer(game.window, kPauseTimer, kPauseTimerMs, nullptr);
    } else if (!on && game.paused) {
        game.paused = false;
        if (game.pauseTimer && game.window)
            ::KillTimer(game.window, game.pauseTimer);
        // Zero marks that no timer runs, so the next pause starts one.
        game.pauseTimer = 0;
    } else {
        return;
    }
    Redraw();
}

void PaintGame(HDC dc)
{
    GameState& game = Game();
    for (GameObject* object = game.head; object; object = object->next) {
        // Makes a dot's next Move draw it even if it has not moved. Until then
        // GameObject::Collides answers false for it.
        object->drawn = false;
        object->Draw(dc, object->x, object->y);
    }
    if (game.paused) {
        ::SetTextColor(dc, RGB(255, 0, 0));
        ::SetBkColor(dc, RGB(0, 0, 0));
        // A copy, because DrawText takes a rectangle it may write to.
        RECT field = game.playfield;
        ::DrawTextA(dc, "Paused...", 9, &field, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
    }
}

void EndGame()
{
    Redraw();
    // Posted rather than sent, so the play loop has returned before the command is handled.
    if (HWND window = Game().window)
        ::PostMessageA(window, WM_COMMAND, kNewGameCommand, 0);
}

void RunPlayLoop()
{
    GameState& game = Game();
    // Counting starts afresh at each entry, so time spent paused does not move the objects.
    DWORD last = Clock::TickCount();
    // With the capture, button releases and moves outside the window still reach the loop.
    if (game.window)
        ::SetCapture(game.window);
    PlayPass pass;
    const auto releaseCapture = [&] {
        // Another window may have taken the capture since; it is then left alone.
        if (game.window && ::GetCapture() == game.window)
            ::ReleaseCapture();
    };
    // Asked again after every message and step, because either can pause or end the play.
    const auto held = [&] { return game.playing && !game.paused && !game.quit; };
    while (held()) {
        MSG msg;
        while (held() && ::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                game.quit = true;
                // PeekMessage has removed the quit message from the queue, so its code is kept for
                // the caller to post again.
                game.quitTaken = true;
                game.quitCode = msg.wParam;
                releaseCapture();
                return;
            }
            if (!pass.Handle(msg)) {
                ::TranslateMessage(&msg);
                ::DispatchMessageA(&msg);
            }
        }
        if (!held())
            break;
        const DWORD now = Clock::TickCount();
        pass.Step(PassElapsed(last, now));
        last = now;
        // Wait for input or the next step instead of spinning.
        if (held())
            ::MsgWaitForMultipleObjectsEx(0, nullptr, kPassWaitMs, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    }
    releaseCapture();
    // A pause leaves playing set, so a new game is offered only after PlayPass::Step has found
    // neither ship nor life left.
    if (!game.playing)
        EndGame();
}
