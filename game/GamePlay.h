// The rules of a game: new games and levels, the play loop, a step of every
// object, scoring, firing, pausing and painting.
#pragma once

#include <windows.h>

#include <cstdint>

// The Welcome question; any answer but Yes sets the quit flag.
bool AskNewGame();
void StartGame();
void StartNewGame();
void StartNewLevel();
// Plays until the game is paused, over or left; the messages of the thread
// are served meanwhile.
void RunPlayLoop();
// Moves every object by `elapsed` ms and settles their collisions; answers
// the types of the objects stepped, OR-ed together.
int32_t StepGameObjects(int32_t elapsed);
void ScoreDestroyed(const class GameObject& object);
void FireShots(int32_t x, int32_t y);
void SetGamePaused(bool on);
void PaintGame(HDC dc);
void EndGame();
// Adds a new ship in the centre, aiming up, invulnerable for a while.
void AddNewShip();

// The objects a level opens with: 3, 4, 6, 7, 9 at levels 1-5.
int32_t LevelObjectCount(int32_t level);
// The saucers' appearance interval at a level, in ms.
int32_t SaucerInterval(int32_t level);
// A pass after a stall counts at most this many ms.
constexpr int32_t kLongestPass = 100;
// The ms a pass counts from the tick counts of the last pass and now.
int32_t PassElapsed(DWORD last, DWORD now);
// The longest wait between passes: the thrust repeat needs a step every 10 ms.
constexpr DWORD kPassWaitMs = 10;
