// What meets what, scores, splits, powers, guns, levels, the lost ship, the
// force field and the held thrust.
#include "GameFixture.h"

#include "framework/Clock.h"
#include "game/Dot.h"
#include "game/ExplodingShot.h"
#include "game/GamePlay.h"
#include "game/GameShots.h"
#include "game/PlayPass.h"
#include "game/PowerUp.h"
#include "game/Rock.h"
#include "game/Saucer.h"
#include "game/Ship.h"
#include "support/DibSurface.h"

#include <memory>
#include <string>

namespace {

// One object of each of the eight types, drawn on the same spot.
std::unique_ptr<GameObject> MakeOfType(int index)
{
    std::unique_ptr<GameObject> object;
    // The index is the type number the tests use, and it also picks the row and column in the
    // collision table below. The score test passes the same numbers, so 6 has to stay a saucer and
    // 7 a rock. One class can serve several types: a Dot is own shot, enemy shot or debris by its
    // type alone.
    switch (index) {
    case 0: object = std::make_unique<Dot>(); object->type = kOwnShotType; break;
    case 1: object = std::make_unique<Ship>(); object->type = kShipType; break;
    case 2: object = std::make_unique<Ship>(); object->type = kShieldedShipType; break;
    case 3: object = std::make_unique<Dot>(); object->type = kEnemyShotType; break;
    case 4: object = std::make_unique<Dot>(); object->type = kDebrisType; break;
    case 5: object = std::make_unique<PowerUp>(); object->type = kPowerUpType; break;
    case 6: object = std::make_unique<Saucer>(); object->type = kSaucerType; break;
    default: object = std::make_unique<Rock>(); object->type = kRockType; break;
    }
    // Each object gets the same 20 by 20 rectangle, so two of them overlap completely and only
    // their types can keep them from meeting.
    object->bounds = RECT{100, 100, 120, 120};
    object->drawn = true;
    return object;
}

// The shots FireShots adds: their count and their paths.
std::vector<Dot*> ShotsOnList()
{
    std::vector<Dot*> shots;
    // The cast to Dot relies on kOwnShotType being carried by Dots and classes derived from it.
    // The pointers still belong to the game's list and must not be used after
    // DestroyAllGameObjects.
    for (GameObject* object = Game().head; object; object = object->next)
        if (object->type == kOwnShotType)
            shots.push_back(static_cast<Dot*>(object));
    return shots;
}

// A window of the test's own to carry the game's title.
class TitleWindow {
public:
    // Without WS_VISIBLE the window never appears on screen, yet it still holds a title that can
    // be set and read.
    TitleWindow() : window_(::CreateWindowExA(0, "STATIC", "Vekko's Game", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr)) {}
    ~TitleWindow() { ::DestroyWindow(window_); }
    HWND Handle() const { return window_; }
    std::string Title() const
    {
        // The zeroed buffer gives an empty string if no title can be read; a title over 127
        // characters would be cut.
        char text[128] = {};
        ::GetWindowTextA(window_, text, sizeof text);
        return text;
    }

private:
    HWND window_;
};

} // namespace

using GameRulesTest = GameFixture;

TEST_F(GameRulesTest, EachTypeMeetsOnlyWhatItsBitsAllowAskingAndAsked)
{
    // Indexed by the same numbers as MakeOfType, for the failure messages.
    const char* names[8] = {"own shot", "ship", "shielded ship", "enemy shot", "debris", "power-up", "saucer", "rock"};
    // Row: the object asking; column: the other.
    const bool meets[8][8] = {
        //  shot  ship  shld  enemy debr  power sauc  rock
        {false, false, false, true, false, false, true, true},     // own shot
        {false, false, false, true, false, true, true, true},      // ship
        {false, false, false, false, false, true, false, false},   // shielded ship
        {true, true, false, false, false, false, false, false},    // enemy shot
        {false, false, false, false, false, false, false, false},  // debris
        {false, false, false, false, false, false, false, false},  // power-up
        {true, true, false, false, false, false, false, false},    // saucer
        {true, true, false, false, false, false, false, false},    // rock
    };
    // All 64 ordered pairs are tried because the table is not symmetric: a ship asking about a
    // power-up meets it, while a power-up asking about a ship does not.
    for (int asking = 0; asking < 8; ++asking)
        for (int asked = 0; asked < 8; ++asked) {
            auto a = MakeOfType(asking);
            auto b = MakeOfType(asked);
            EXPECT_EQ(meets[asking][asked], a->Collides(*b)) << names[asking] << " asking about " << names[asked];
            // Apart, or not drawn yet, nothing meets.
            b->drawn = false;
            // Only the asked object is hidden here, so Collides has to look at the other's drawn
            // flag and not just its own.
            EXPECT_FALSE(a->Collides(*b)) << names[asking] << " and an undrawn " << names[asked];
            // Drawn again, so that distance alone must explain the next refusal.
            b->drawn = true;
            b->bounds = RECT{300, 300, 310, 310};
            EXPECT_FALSE(a->Collides(*b)) << names[asking] << " and a distant " << names[asked];
        }
}

TEST_F(GameRulesTest, DestroyedObjectsScoreByTypeAndOnlyScoresChangeTheTitle)
{
    TitleWindow title;
    Game().window = title.Handle();
    // Level and lives are set to fixed values because the expected title quotes both.
    Game().level = 3;
    Game().lives = 2;
    struct Case {
        const char* name;
        int type;
        // Used for rocks only. A hit has already lowered the size by one when the score is
        // counted, so 2 means a large rock was struck.
        int32_t sizeAfterHit;
        int32_t points;
    };
    // The types worth nothing come first, while the total is still 0, to show that they leave the
    // original title alone. After them the total runs 1000, 1250, 1750, 2250, 2300.
    const Case cases[] = {
        {"debris", 4, 0, 0},          {"own shot", 0, 0, 0},     {"power-up", 5, 0, 0},
        {"saucer", 6, 0, 1000},       {"large rock", 7, 2, 250}, {"medium rock", 7, 1, 500},
        {"small rock", 7, 0, 500},    {"enemy shot", 3, 0, 50},
    };
    int32_t total = 0;
    for (const Case& c : cases) {
        auto object = MakeOfType(c.type);
        // The cast gives null for everything but a rock, so the other cases skip the size.
        if (auto* rock = dynamic_cast<Rock*>(object.get()))
            rock->size = c.sizeAfterHit;
        ScoreDestroyed(*object);
        total += c.points;
        EXPECT_EQ(total, Game().score) << c.name;
        // Before the first points the window must still carry the title it was created with; from
        // the saucer on it must show the running total.
        const std::string expected =
            total == 0 ? std::string("Vekko's Game") : "Level: 3,  Score: " + std::to_string(total) + ",  Lives: 2";
        EXPECT_EQ(expected, title.Title()) << c.name;
    }
    // The title window is destroyed when the test returns, so the game must not keep its handle.
    Game().window = nullptr;
}

TEST_F(GameRulesTest, ALargeRockSplitsIntoTwoMediumOnesAndFragmentsAndASmallOneOnlyFragments)
{
    // Twenty fixed seeds vary the random choices and still let a failing run be repeated; the
    // messages name the seed.
    for (unsigned seed = 1; seed <= 20; ++seed) {
        for (int32_t size : {3, 2, 1}) {
            // The counts below cover the whole list, so the pieces of the previous round must go
            // first.
            DestroyAllGameObjects();
            Clock::SeedRandom(seed);
            // This rock lives on the stack and is not put on the list, so CountOfType finds only
            // the pieces it leaves.
            Rock rock;
            rock.Init(size, nullptr);
            rock.x = 200;
            rock.y = 200;
            Dot shot;
            shot.type = kOwnShotType;
            EXPECT_TRUE(rock.Hit(shot));
            // Hit lowers the size of the struck rock itself, and its pieces take that lowered
            // size: a rock of size 3 leaves pieces of size 2.
            EXPECT_EQ(size - 1, rock.size);
            const int fragments = CountOfType(kDebrisType);
            EXPECT_GE(fragments, 3) << "seed " << seed << " size " << size;
            EXPECT_LE(fragments, 5) << "seed " << seed << " size " << size;
            const int rocks = CountOfType(kRockType);
            // Size 3 leaves two rocks, size 2 leaves three, and size 1 leaves none.
            EXPECT_EQ(size == 3 ? 2 : size == 2 ? 3 : 0, rocks) << "seed " << seed << " size " << size;
            ForEachObject([&](GameObject& object) {
                if (auto* piece = dynamic_cast<Rock*>(&object)) {
                    EXPECT_EQ(size - 1, piece->size);
                    // Pieces start where the parent stood, at the 200, 200 set above.
                    EXPECT_EQ(200, piece->start.x);
                    EXPECT_EQ(200, piece->start.y);
                }
                if (object.type == kDebrisType) {
                    EXPECT_EQ(RGB(127, 127, 127), object.colour);
                }
            });
            EXPECT_EQ(0, CountOfType(kPowerUpType)) << "a rock leaves no power-up";
        }
    }
}

TEST_F(GameRulesTest, ShotsLeaveNothingAndSaucersSometimesAPowerUp)
{
    Dot shot;
    shot.type = kOwnShotType;
    // Hit answers true when the object is destroyed by the meeting. The shot stands in for its own
    // opponent here, as only the empty list afterwards matters.
    EXPECT_TRUE(shot.Hit(shot));
    EXPECT_EQ(0, CountGameObjects());
    int powerUps = 0;
    for (unsigned seed = 1; seed <= 20; ++seed) {
        DestroyAllGameObjects();
        Clock::SeedRandom(seed);
        Saucer saucer;
        saucer.Init(nullptr, nullptr);
        EXPECT_TRUE(saucer.Hit(shot));
        EXPECT_GE(CountOfType(kDebrisType), 3);
        powerUps += CountOfType(kPowerUpType);
    }
    // The power-up is a matter of chance, so the bounds are wide: 3 to 17 of the 20 saucers may
    // leave one. They rule out never and always without fixing the exact odds.
    EXPECT_GT(powerUps, 2);
    EXPECT_LT(powerUps, 18);
}

TEST_F(GameRulesTest, PowerUpsGiveTheirKindToTheShip)
{
    Ship ship;
    ship.Init(100, 100, 100, 0, kShipColour);
    // A known reserve makes the gain visible: the force field adds 50, giving 1050.
    Game().forceReserve = 1000;
    ship.ApplyPower(kFreeField);
    EXPECT_EQ(50, ship.invulnerableTime);
    ship.ApplyPower(kForceField);
    EXPECT_EQ(1050, Game().forceReserve);
    // Both field kinds act at once on a counter of the ship or the game, so powers stays 0.
    EXPECT_EQ(0u, ship.powers) << "the fields keep no bit";
    for (uint32_t kind : {kTwoGuns, kRapidFire, kThreeGuns, kExplodeAmmo, kCloak}) {
        ship.ApplyPower(kind);
        EXPECT_TRUE(ship.powers & kind) << kind;
    }
    // Clears the bits left by the loop, so that the next checks see only what kFastMissle does.
    ship.powers = 0;
    // One below the limit, the power raises the multiplier to 20 and sets no bit. The second time
    // the multiplier stays at 20 and the bit is set instead.
    ship.shotMultiplier = 19;
    ship.ApplyPower(kFastMissle);
    EXPECT_EQ(20, ship.shotMultiplier);
    EXPECT_EQ(0u, ship.powers);
    ship.ApplyPower(kFastMissle); // at 20 of 20
    EXPECT_EQ(20, ship.shotMultiplier);
    EXPECT_EQ(uint32_t(kFastMissle), ship.powers);
    // Ten in a row go well past the limit: the half size must stop at 6, with the bit set.
    for (int i = 0; i < 10; ++i)
        ship.ApplyPower(kBigMissle);
    EXPECT_EQ(6, ship.shotHalfSize);
    EXPECT_TRUE(ship.powers & kBigMissle);

    // Touching a power-up applies it and the ship survives; a rock kills an
    // unshielded ship only.
    PowerUp power;
    power.type = kPowerUpType;
    power.kind = kCloak;
    ship.powers = 0;
    EXPECT_FALSE(ship.Hit(power));
    EXPECT_TRUE(ship.powers & kCloak);
    Rock rock;
    rock.type = kRockType;
    // The 50 from the free field is still there, as nothing has moved the ship's time on, and it
    // alone must save the ship from the first rock.
    EXPECT_TRUE(ship.invulnerableTime > 0);
    EXPECT_FALSE(ship.Hit(rock));
    // The two protections are tested one at a time: first only the force field is left, then
    // neither, and only then does the rock destroy the ship.
    ship.invulnerableTime = 0;
    ship.forceTime = 3;
    EXPECT_FALSE(ship.Hit(rock));
    ship.forceTime = 0;
    EXPECT_TRUE(ship.Hit(rock));
}

TEST_F(GameRulesTest, EachGunSetFiresItsShotsAndRapidFireFiresThemTwice)
{
    struct Case {
        uint32_t powers;
        size_t shots;
    };
    // Three guns win over two: both bits together fire 3 shots, not 5. Rapid fire doubles whatever
    // the guns give, so three guns fire 6.
    const Case cases[] = {
        {0, 1}, {kTwoGuns, 2}, {kThreeGuns, 3}, {kTwoGuns | kThreeGuns, 3},
        {kRapidFire, 2}, {kRapidFire | kTwoGuns, 4}, {kRapidFire | kThreeGuns, 6},
    };
    for (const Case& c : cases) {
        DestroyAllGameObjects();
        // Made with new because it goes on the game's list, which is emptied by
        // DestroyAllGameObjects at the next round.
        auto* ship = new Ship;
        ship->Init(320, 240, 320, 0, kShipColour);
        ship->powers = c.powers;
        AddGameObject(ship);
        // FireShots takes no ship as an argument, so the game state has to name the one that
        // fires.
        Game().ship = ship;
        // The aim is straight above the ship, which stands at 320, 240, so a shot parallel to it
        // keeps its x from start to target. Side guns that converged on the aim would fail that
        // check.
        FireShots(320, 40);
        const auto shots = ShotsOnList();
        EXPECT_EQ(c.shots, shots.size()) << "powers " << c.powers;
        for (Dot* shot : shots) {
            EXPECT_EQ(kOwnShotColour, shot->colour);
            EXPECT_EQ(2, shot->halfWidth);
            // Every gun fires up the screen, parallel to the aim.
            EXPECT_LT(shot->target.y, shot->start.y) << "powers " << c.powers;
            EXPECT_EQ(shot->start.x, shot->target.x) << "powers " << c.powers;
        }
    }
    DestroyAllGameObjects();
    FireShots(10, 10);
    EXPECT_EQ(0, CountGameObjects()) << "no ship, no shots";
}

TEST_F(GameRulesTest, ExplodeAmmoMakesShotsThatBurstIntoThreeSplinters)
{
    auto* ship = new Ship;
    ship->Init(320, 240, 320, 0, kShipColour);
    ship->powers = kExplodeAmmo;
    AddGameObject(ship);
    Game().ship = ship;
    Dot* shot = LaunchShot(320, 240, 320, 40, kOwnShotColour, 4, 10, 20, true);
    Rock rock;
    rock.type = kRockType;
    // Counted after the launch, so the ship and the shot are included, while the rock is a local
    // object off the list. A rise of exactly 3 also shows that the burst adds no debris.
    const int before = CountGameObjects();
    EXPECT_TRUE(shot->Hit(rock));
    EXPECT_EQ(before + 3, CountGameObjects());
    int splinters = 0;
    ForEachObject([&](GameObject& object) {
        // The shot itself is told apart by its address, so that only the splinters are counted.
        if (&object == shot || object.type != kOwnShotType)
            return;
        auto& splinter = static_cast<Dot&>(object);
        ++splinters;
        EXPECT_EQ(3, splinter.halfWidth);
        EXPECT_EQ(15, splinter.rate.Multiplier()); // 10 + (20 - 10) / 2
        EXPECT_EQ(20, splinter.rate.Divisor());
        // Splinters are plain shots, so they cannot burst in their turn.
        EXPECT_EQ(nullptr, dynamic_cast<ExplodingShot*>(&object));
    });
    EXPECT_EQ(3, splinters);
}
