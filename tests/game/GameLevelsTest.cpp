// Levels, saucers arriving, the lost ship, the force field and the held
// thrust, as the play loop's passes run them.
#include "GameFixture.h"

#include "framework/Clock.h"
#include "game/GamePlay.h"
#include "game/PlayPass.h"
#include "game/Rock.h"
#include "game/Saucer.h"
#include "game/Ship.h"
#include "support/DibSurface.h"

namespace {

// Puts a ship in the middle of the 640 x 480 playfield, aimed straight up. It is recorded twice,
// in the object list and in Game().ship, and the two have to agree: a test that deletes the ship
// takes it off the list first and then clears the pointer.
Ship* AddShip()
{
    auto* ship = new Ship;
    ship->Init(320, 240, 320, 0, kShipColour);
    AddGameObject(ship);
    Game().ship = ship;
    return ship;
}

// Builds a message as the queue would deliver it, with x in the low word of lParam and y in the
// high word. It is handed straight to PlayPass::Handle, so no window is needed.
MSG Message(UINT message, WPARAM wParam, int x = 0, int y = 0)
{
    MSG msg{};
    msg.message = message;
    msg.wParam = wParam;
    msg.lParam = MAKELPARAM(x, y);
    return msg;
}

} // namespace

using GameLevelsTest = GameFixture;

TEST_F(GameLevelsTest, EachLevelOpensWithMoreObjects)
{
    // The counts fit (3 * level + 3) / 2 in whole numbers: level 2 gives 9 / 2 = 4 and level 5
    // gives 18 / 2 = 9.
    const int32_t expected[] = {3, 4, 6, 7, 9};
    // StartNewLevel raises the level before it is checked, so starting from 0 makes the first call
    // open level 1.
    Game().level = 0;
    for (int32_t level = 1; level <= 5; ++level) {
        DestroyAllGameObjects();
        StartNewLevel();
        EXPECT_EQ(level, Game().level);
        EXPECT_EQ(expected[level - 1], CountGameObjects()) << "level " << level;
        EXPECT_EQ(expected[level - 1], CountOfType(kRockType) + CountOfType(kSaucerType));
        EXPECT_EQ(kStartThrustReserve, Game().thrustReserve);
    }
    // The reserve is filled up, never cut down: 10 rises to the starting amount, while 1500 stays
    // as it is.
    Game().forceReserve = 10;
    StartNewLevel();
    EXPECT_EQ(kStartForceReserve, Game().forceReserve) << "at least 1000 at each level";
    Game().forceReserve = 1500;
    StartNewLevel();
    EXPECT_EQ(1500, Game().forceReserve);
}

TEST_F(GameLevelsTest, SaucersArriveFasterUpToLevelFiftyAndOnlyWithARockOrTheShieldedShip)
{
    // From level 1 to level 50 the interval drops by 2450 over 49 levels, an average of 50 a
    // level, and then stays at 1000.
    EXPECT_EQ(3450, SaucerInterval(1));
    EXPECT_EQ(1000, SaucerInterval(50));
    EXPECT_EQ(1000, SaucerInterval(69));
    EXPECT_EQ(1000, SaucerInterval(120));

    // A chance of one in four per interval: the random numbers say 2 always.
    Clock::FixRandom([] { return 2; });
    Game().level = 50;
    {
        AddShip()->invulnerableTime = 0;
        auto* saucer = new Saucer; // keeps the level going
        saucer->Init(nullptr, nullptr);
        AddGameObject(saucer);
        PlayPass pass;
        // One short of the 1000 that level 50 needs; the single unit stepped next completes the
        // interval. Each block makes its own PlayPass, so time counted in one does not carry into
        // the next.
        pass.Step(999);
        EXPECT_EQ(1, CountOfType(kSaucerType)) << "no rock, no shield: no saucer";
        pass.Step(1);
        EXPECT_EQ(1, CountOfType(kSaucerType));
    }
    DestroyAllGameObjects();
    {
        AddShip()->invulnerableTime = 500; // shielded
        PlayPass pass;
        pass.Step(999);
        EXPECT_EQ(0, CountOfType(kSaucerType)) << "not before the interval";
        pass.Step(1);
        EXPECT_EQ(1, CountOfType(kSaucerType));
    }
    Clock::FixRandom([] { return 1; });
    DestroyAllGameObjects();
    {
        AddShip()->invulnerableTime = 500;
        PlayPass pass;
        // Five intervals' worth of time in one step, so the missing saucer is due to the random
        // number and not to too short a wait.
        pass.Step(5000);
        EXPECT_EQ(0, CountOfType(kSaucerType)) << "the other three chances bring none";
    }
}

TEST_F(GameLevelsTest, NoLevelEndsWhileTheShipIsShielded)
{
    Ship* ship = AddShip();
    ship->invulnerableTime = 15; // five ticks
    Game().level = 4;
    // Three of the five ticks, which leaves the shield up and the level unchanged.
    StepGameObjects(9);
    EXPECT_EQ(4, Game().level);
    EXPECT_EQ(1, CountGameObjects());
    StepGameObjects(36); // the shield drops during this step
    EXPECT_EQ(0, ship->invulnerableTime);
    EXPECT_EQ(4, Game().level);
    StepGameObjects(3);
    EXPECT_EQ(5, Game().level) << "the first step after the shield dropped starts the next level";
    // The ship stays on the list beside the nine objects that level 5 opens with.
    EXPECT_EQ(1 + 9, CountGameObjects());
}

TEST_F(GameLevelsTest, ALostShipIsReplacedInTheCentreAndTheGameWaitsPaused)
{
    // No ship has been added, so the first pass finds the game being played without one and takes
    // a life to replace it: 2 becomes 1.
    Game().playing = true;
    Game().lives = 2;
    Game().forceReserve = 0;
    Game().thrustReserve = 3;
    // A rock keeps the level going.
    auto* rock = new Rock;
    rock->Init(3, nullptr);
    AddGameObject(rock);
    PlayPass pass;
    pass.Step(1);
    ASSERT_NE(nullptr, Game().ship);
    EXPECT_EQ(1, Game().lives);
    EXPECT_EQ(320, Game().ship->x);
    EXPECT_EQ(240, Game().ship->y);
    EXPECT_EQ(320, Game().ship->aim.x);
    EXPECT_EQ(0, Game().ship->aim.y);
    EXPECT_EQ(kNewShipInvulnerable, Game().ship->invulnerableTime);
    EXPECT_EQ(kStartForceReserve, Game().forceReserve);
    EXPECT_EQ(kStartThrustReserve, Game().thrustReserve);
    EXPECT_TRUE(Game().paused);

    DibSurface surface(640, 480, RGB(0, 0, 0));
    PaintGame(surface.DC());
    // Counts red pixels in a box of 120 x 40 around the centre. The bound is loose because the
    // exact number depends on the font.
    EXPECT_GT(surface.CountPixels(RECT{260, 220, 380, 260}, RGB(255, 0, 0)), 20) << "\"Paused...\" in red in the middle";

    // The last ship lost ends the game.
    SetGamePaused(false);
    Game().lives = 0;
    // Off the list before the delete, or the list would keep a pointer to freed memory. Clearing
    // Game().ship is what lets the next pass notice the loss.
    RemoveGameObject(Game().ship);
    delete Game().ship;
    Game().ship = nullptr;
    pass.Step(1);
    EXPECT_FALSE(Game().playing);
    EXPECT_EQ(nullptr, Game().ship);
}

TEST_F(GameLevelsTest, ShiftRaisesTheForceFieldFromTheReserveAndAnEarlyReleaseKeepsTheRest)
{
    Ship* ship = AddShip();
    PlayPass pass;
    Game().forceReserve = 0;
    // The key counts as handled even when there is no reserve to spend.
    EXPECT_TRUE(pass.Handle(Message(WM_KEYDOWN, VK_SHIFT)));
    EXPECT_EQ(0, ship->forceTime) << "an empty reserve raises no shield";
    EXPECT_TRUE(pass.Handle(Message(WM_KEYUP, VK_SHIFT)));

    Game().forceReserve = 300;
    pass.Handle(Message(WM_KEYDOWN, VK_SHIFT));
    EXPECT_EQ(300, ship->forceTime);
    HDC dc = ::CreateCompatibleDC(nullptr);
    ship->Move(30, dc); // ten ticks
    // Force is spent by the tick, not by the elapsed time: 30 is ten ticks, so 300 becomes 290.
    EXPECT_EQ(290, ship->forceTime);
    EXPECT_EQ(kShieldedShipType, ship->type);
    pass.Handle(Message(WM_KEYUP, VK_SHIFT));
    // Releasing the key writes what the ship has left back to the reserve and takes the force off
    // the ship.
    EXPECT_EQ(290, Game().forceReserve);
    EXPECT_EQ(0, ship->forceTime);
    ship->Move(3, dc);
    EXPECT_EQ(kShipType, ship->type);

    // Running the force out empties the reserve.
    pass.Handle(Message(WM_KEYDOWN, VK_SHIFT));
    // 290 ticks of 3 use up exactly the 290 that were left.
    ship->Move(290 * 3, dc);
    EXPECT_EQ(0, ship->forceTime);
    EXPECT_EQ(0, Game().forceReserve);
    ::DeleteDC(dc);
    // Other keys go on to the window.
    EXPECT_FALSE(pass.Handle(Message(WM_KEYDOWN, 'P')));
}

TEST_F(GameLevelsTest, TheHeldRightButtonThrustsTowardThePressUntilTheReserveIsUsed)
{
    Ship* ship = AddShip();
    ship->invulnerableTime = 100000; // shielded: the level goes on
    Game().playing = true;
    PlayPass pass;
    EXPECT_TRUE(pass.Handle(Message(WM_RBUTTONDOWN, MK_RBUTTON, 600, 240)));
    // The press itself thrusts once, before any time has passed.
    EXPECT_EQ(kStartThrustReserve - 1, Game().thrustReserve);
    // Whole and fractional velocity are joined into one number, as a single thrust may leave the
    // whole part at 0. It is positive because the press at x = 600 lies to the right of the ship.
    EXPECT_GT(ship->fractionX + ship->wholeX * Ship::kFractionUnit, 0);
    for (int i = 0; i < 10; ++i)
        pass.Step(10);
    // One thrust from the press and ten from the passes make 11.
    EXPECT_EQ(kStartThrustReserve - 11, Game().thrustReserve) << "one thrust each 10 ms";
    // Long enough to drain the reserve; the loop also stops if the ship is lost.
    for (int i = 0; i < 6000 && Game().ship; ++i) {
        pass.Step(10);
    }
    EXPECT_EQ(0, Game().thrustReserve);
    pass.Handle(Message(WM_RBUTTONUP, 0));
    EXPECT_FALSE(pass.thrustHeld);
    // Without a ship the button goes on to the window.
    RemoveGameObject(Game().ship);
    delete Game().ship;
    Game().ship = nullptr;
    EXPECT_FALSE(pass.Handle(Message(WM_RBUTTONDOWN, MK_RBUTTON, 10, 10)));
}

TEST_F(GameLevelsTest, PowerUpTargetsOnATinyPlayfieldTakeZeroInsteadOfFaulting)
{
    Game().playfield = RECT{0, 0, 80, 60};
    EXPECT_EQ(0, RandomBelow(0));
    EXPECT_EQ(0, RandomBelow(-20));
    // Different seeds lead Hit through different random choices. The saucer is a local that the
    // test does not put on the list, so the objects counted at the end were added while Init or
    // Hit ran.
    for (unsigned seed = 1; seed < 30; ++seed) {
        Clock::SeedRandom(seed);
        Saucer saucer;
        saucer.Init(nullptr, nullptr);
        Dot shot;
        shot.type = kOwnShotType;
        saucer.Hit(shot);
    }
    EXPECT_GT(CountGameObjects(), 0);
}
