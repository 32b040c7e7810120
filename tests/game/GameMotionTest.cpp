// The rate accumulator, the line stepper, the ship's arrowhead, thrust,
// drag and wrap-around.
#include "GameFixture.h"

#include "game/GamePlay.h"
#include "game/GameRate.h"
#include "game/LineStepper.h"
#include "game/Ship.h"
#include "game/ShipTriangle.h"

#include <cstdlib>
#include <vector>

// Each call adds elapsed * multiplier to what was left over, returns how many whole divisors fit
// and keeps the rest. With 1/10, 25 gives 2 and keeps 5, and the next 5 completes another step.
TEST(GameRateTest, TurnsElapsedTimeIntoStepsCarryingTheRemainder)
{
    struct Case {
        int32_t multiplier, divisor;
        std::vector<int32_t> elapsed, steps;
    };
    const Case cases[] = {
        {0, 5, {1, 100, 10000}, {0, 0, 0}},           // a multiplier of 0 never fires
        {1, 7, {3, 3, 3, 3, 14}, {0, 0, 1, 0, 2}},   // 3+3 stay, 9 gives 1 rest 2, 5, 19 gives 2
        {1, 10, {10, 25, 5}, {1, 2, 1}},
        {10, 20, {3, 1}, {1, 1}},                     // 30 gives 1 rest 10, 20 gives 1
    };
    for (const Case& c : cases) {
        // A new rate for each case, because the remainder would otherwise leak into the next one.
        GameRate rate;
        rate.Init(c.multiplier, c.divisor);
        for (size_t i = 0; i < c.elapsed.size(); ++i)
            EXPECT_EQ(c.steps[i], rate.Steps(c.elapsed[i])) << c.multiplier << "/" << c.divisor << " call " << i;
    }
}

TEST(LineStepperTest, WalksEveryDirectionOnePixelOfTheMajorAxisPerStepAndHaltsAtTheEnd)
{
    // One end in each of the eight octants, then an exact diagonal.
    const POINT ends[] = {{10, 3}, {-10, 3}, {10, -3}, {-10, -3}, {3, 10}, {-3, 10}, {3, -10}, {-3, -10}, {7, 7}};
    for (const POINT end : ends) {
        LineStepper stepper;
        stepper.Init(100, 100, 100 + end.x, 100 + end.y);
        // On the diagonal both axes are equally long, so either may serve as the major one; the
        // tie goes to y.
        const bool steep = std::abs(end.y) >= std::abs(end.x);
        const int32_t majorLength = steep ? std::abs(end.y) : std::abs(end.x);
        POINT last{100, 100};
        for (int32_t i = 0; i < majorLength; ++i) {
            // Checked before every step, so that together with the check after the loop it pins
            // the end to exactly majorLength steps: 10 for (10, 3), not 9 or 11.
            EXPECT_FALSE(stepper.AtEnd());
            const POINT p = stepper.Step(1);
            const int32_t major = steep ? std::abs(p.y - last.y) : std::abs(p.x - last.x);
            const int32_t minor = steep ? std::abs(p.x - last.x) : std::abs(p.y - last.y);
            EXPECT_EQ(1, major) << end.x << "," << end.y << " step " << i;
            EXPECT_LE(minor, 1);
            last = p;
        }
        EXPECT_EQ(100 + end.x, last.x) << end.x << "," << end.y;
        EXPECT_EQ(100 + end.y, last.y) << end.x << "," << end.y;
        EXPECT_TRUE(stepper.AtEnd());
        // Steps past the end are ignored, so a caller may ask for more than the line has left.
        const POINT after = stepper.Step(5);
        EXPECT_EQ(last.x, after.x);
        EXPECT_EQ(last.y, after.y);
    }
}

TEST(LineStepperTest, ManyStepsAtOnceGoAsFarAsSingleSteps)
{
    LineStepper many, single;
    many.Init(0, 0, 40, 13);
    single.Init(0, 0, 40, 13);
    const POINT at = many.Step(17);
    POINT p{};
    for (int i = 0; i < 17; ++i)
        p = single.Step(1);
    EXPECT_EQ(p.x, at.x);
    EXPECT_EQ(p.y, at.y);
    // x is the longer axis here, so 17 steps move it exactly 17 pixels, still short of the end at
    // 40.
    EXPECT_EQ(17, at.x);
}

TEST(ShipTriangleTest, PointsTheArrowheadAtTheTargetWithItsBoxCentredOnTheShip)
{
    struct Case {
        const char* name;
        POINT target;
        POINT first, second, tip;
    };
    // Size 5 gives e = 7: a base 14 wide, 14 behind the tip.
    const Case cases[] = {
        {"up", {100, 0}, {93, 107}, {107, 107}, {100, 93}},
        {"down", {100, 200}, {107, 93}, {93, 93}, {100, 107}},
        {"left", {0, 100}, {107, 93}, {107, 107}, {93, 100}},
        {"right", {200, 100}, {93, 107}, {93, 93}, {107, 100}},
        {"up-left at 45 degrees", {0, 0}, {107, 98}, {98, 107}, {94, 94}},
    };
    for (const Case& c : cases) {
        POINT corners[4];
        // The box of the three corners is centred on the ship, not the tip. For "up", x and y both
        // run from 93 to 107, with 100 in the middle; at 45 degrees they run from 94 to 107,
        // centred to within a pixel by rounding.
        ComputeShipTriangle(100, 100, c.target.x, c.target.y, 5, nullptr, corners);
        EXPECT_EQ(c.first.x, corners[0].x) << c.name;
        EXPECT_EQ(c.first.y, corners[0].y) << c.name;
        EXPECT_EQ(c.second.x, corners[1].x) << c.name;
        EXPECT_EQ(c.second.y, corners[1].y) << c.name;
        EXPECT_EQ(c.tip.x, corners[2].x) << c.name;
        EXPECT_EQ(c.tip.y, corners[2].y) << c.name;
        // The fourth point repeats the first, so the array can be drawn as a closed outline.
        EXPECT_EQ(corners[0].x, corners[3].x) << c.name;
        EXPECT_EQ(corners[0].y, corners[3].y) << c.name;
    }
}

using ShipMotionTest = GameFixture;

TEST_F(ShipMotionTest, ThrustAddsFixedPointVelocityThatCarriesIntoWholePixels)
{
    Ship ship;
    ship.Init(300, 200, 300, 0, kShipColour);
    // 100 pixels away: 4096 / 100 = 40 per pixel, 4000 of a 196607th a thrust.
    for (int i = 0; i < 49; ++i)
        ship.ApplyThrust(400, 200);
    EXPECT_EQ(0, ship.wholeX);
    // 49 * 4000 = 196000 is still below the unit of 196607, so nothing has carried yet.
    EXPECT_EQ(196000, ship.fractionX);
    ship.ApplyThrust(400, 200);
    EXPECT_EQ(1, ship.wholeX);
    // The fiftieth thrust makes 200000, and 200000 - 196607 = 3393 remains after the carry.
    EXPECT_EQ(3393, ship.fractionX);
    EXPECT_EQ(0, ship.wholeY);
    EXPECT_EQ(0, ship.fractionY);
    Ship back;
    back.Init(300, 200, 300, 0, kShipColour);
    for (int i = 0; i < 50; ++i)
        back.ApplyThrust(200, 200);
    EXPECT_EQ(-1, back.wholeX);
    // Leftward velocity mirrors the rightward one: whole part and fraction are both negative,
    // rather than -2 with a positive rest.
    EXPECT_EQ(-3393, back.fractionX);
    // Thrust toward the ship's own place does nothing.
    back.ApplyThrust(300, 200);
    // The distance is 0 here, which could not serve as the divisor of 4096, so the velocity has to
    // stay as it was.
    EXPECT_EQ(-3393, back.fractionX);
}

TEST_F(ShipMotionTest, EachTickMovesByTheVelocityAndDragTakesTwoOffTheFraction)
{
    HDC dc = ::CreateCompatibleDC(nullptr);
    Ship ship;
    ship.Init(300, 200, 300, 0, kShipColour);
    ship.wholeX = 1;
    ship.fractionX = 3393;
    ship.Move(3, dc); // one tick
    EXPECT_EQ(301, ship.x);
    EXPECT_EQ(3391, ship.fractionX);
    // The accumulator took the fraction as it stood before the drag, 3393 and not 3391.
    EXPECT_EQ(3393, ship.accumulatorX);
    ship.Move(6, dc); // two ticks
    EXPECT_EQ(303, ship.x);
    // Two less than before, not four: drag is taken once for each call of Move, however many ticks
    // the call covers.
    EXPECT_EQ(3389, ship.fractionX);

    struct DragCase {
        int32_t whole, fraction;
        int32_t wholeAfter, fractionAfter;
    };
    // Drag pulls toward zero from either side and stops there: -5 becomes -3, while 1 becomes 0
    // and not -1.
    const DragCase drags[] = {
        {0, 1, 0, 0}, {0, -1, 0, 0}, {0, 2, 0, 0}, {0, -5, 0, -3},
        // A whole unit moves into an empty fraction before the drag.
        {2, 0, 1, Ship::kFractionUnit - 2}, {-2, 0, -1, -Ship::kFractionUnit + 2}, {0, 0, 0, 0},
    };
    for (const DragCase& c : drags) {
        Ship s;
        s.Init(300, 200, 300, 0, kShipColour);
        s.wholeX = c.whole;
        s.fractionX = c.fraction;
        // No time passes, so the ship makes no tick, yet the drag is still applied. That lets each
        // case show the drag alone.
        s.Move(0, dc);
        EXPECT_EQ(c.wholeAfter, s.wholeX) << c.whole << " " << c.fraction;
        EXPECT_EQ(c.fractionAfter, s.fractionX) << c.whole << " " << c.fraction;
    }
    ::DeleteDC(dc);
}

TEST_F(ShipMotionTest, AShipThrownOffAnEdgeComesBackAtTheOppositeOne)
{
    struct Case {
        const char* name;
        POINT at;
        int32_t wholeX, wholeY;
        POINT after;
    };
    // Both edges belong to the playfield: 0 and 640 are valid places, and only a step beyond, to
    // -1 or 641, brings the ship to the opposite edge.
    const Case cases[] = {
        {"left", {0, 100}, -1, 0, {640, 100}},
        {"right", {640, 100}, 1, 0, {0, 100}},
        {"top", {100, 0}, 0, -1, {100, 480}},
        {"bottom", {100, 480}, 0, 1, {100, 0}},
    };
    HDC dc = ::CreateCompatibleDC(nullptr);
    for (const Case& c : cases) {
        Ship ship;
        ship.Init(c.at.x, c.at.y, c.at.x, 0, kShipColour);
        ship.wholeX = c.wholeX;
        // With an empty fraction the drag would break up the whole unit, as {2, 0} shows in the
        // test above. 100 is also far too small to add a pixel of its own.
        ship.fractionX = c.wholeX ? 100 : 0;
        ship.wholeY = c.wholeY;
        ship.fractionY = c.wholeY ? 100 : 0;
        EXPECT_TRUE(ship.Move(3, dc));
        EXPECT_EQ(c.after.x, ship.x) << c.name;
        EXPECT_EQ(c.after.y, ship.y) << c.name;
    }
    ::DeleteDC(dc);
}

TEST(PlayLoopTest, APassAfterAStallCountsAtMostTheLongestPass)
{
    struct Case {
        DWORD last, now;
        int32_t elapsed;
    };
    // The difference is taken in unsigned 32-bit arithmetic, so a wrap does no harm: 0x00000004 -
    // 0xFFFFFFF0 is 20. The cap then keeps a long stall from being played out as one huge step.
    const Case cases[] = {
        {1000, 1010, 10},
        {1000, 1000, 0},
        {1000, 1000 + 600000, kLongestPass},   // ten minutes suspended
        {0xFFFFFFF0u, 0x00000004u, 20},        // the tick count wrapped
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.elapsed, PassElapsed(c.last, c.now)) << c.last << " " << c.now;
}
