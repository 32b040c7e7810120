// The state of the one game that can run at a time: the playfield and the
// list of live objects that the objects share, and the window, flags, lives,
// score and reserves of the play.
#pragma once

#include <windows.h>

#include <cstdint>

class GameObject;
class Ship;

// Object types: their bits decide what meets what.
constexpr int32_t kOwnShotType = 0x001;
constexpr int32_t kShipType = 0x003;
constexpr int32_t kShieldedShipType = -1;
constexpr int32_t kEnemyShotType = 0x100;
constexpr int32_t kDebrisType = 0x101;
constexpr int32_t kPowerUpType = 0x107;
constexpr int32_t kSaucerType = 0x300;
constexpr int32_t kRockType = 0x700;

// The ship's power set and the power-ups' kinds.
enum GamePower : uint32_t {
    kFreeField = 1,
    kForceField = 2,
    kTwoGuns = 4,
    kRapidFire = 8,
    kFastMissle = 16,
    kBigMissle = 32,
    kThreeGuns = 64,
    kExplodeAmmo = 128,
    kCloak = 256,
};

constexpr int32_t kStartForceReserve = 1000;
constexpr int32_t kStartThrustReserve = 5000;
constexpr int32_t kStartLives = 2;
constexpr int32_t kNewShipInvulnerable = 1000;
constexpr COLORREF kShipColour = RGB(192, 192, 192);
constexpr COLORREF kOwnShotColour = RGB(255, 0, 0);
constexpr UINT kNewGameCommand = 16002;
constexpr UINT_PTR kPauseTimer = 1;
constexpr UINT kPauseTimerMs = 3000;

struct GameState {
    // Shared with the objects.
    RECT playfield{0, 0, 0, 0};
    GameObject* head = nullptr;
    GameObject* tail = nullptr;
    Ship* ship = nullptr;
    int32_t level = 0;
    int32_t forceReserve = kStartForceReserve;

    // The play.
    bool quit = false;
    bool playing = false;
    bool paused = false;
    HWND window = nullptr;
    HINSTANCE instance = nullptr;
    int32_t lives = kStartLives;
    int32_t score = 0;
    int32_t thrustReserve = kStartThrustReserve;
    UINT_PTR pauseTimer = 0;
    // A WM_QUIT the game's loops took, posted again when the game returns.
    bool quitTaken = false;
    WPARAM quitCode = 0;
};

GameState& Game();
// Destroys every object and sets the state as at the start of a run.
void ResetGame();

// Random below n (0 for n of 0 or less) and a coin, from the program's clock.
int32_t RandomBelow(int32_t n);
bool Coin();
// Entry `index` (0 to 10) of the game's colour table.
COLORREF GameColour(int32_t index);
constexpr int32_t kGameColourCount = 11;

// New objects go in at the head of the list, which owns them.
void AddGameObject(GameObject* object);
// Unlinks the object; the caller destroys it.
void RemoveGameObject(GameObject* object);
void DestroyAllGameObjects();
int32_t CountGameObjects();
