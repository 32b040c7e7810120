/*
 * Each reading asks its installed source first and falls back to the system, or to the built-in
 * generator for random numbers. The sources and the generator's state live in one object shared by
 * the whole program.
 */
#include "framework/Clock.h"

#include <utility>

namespace {

struct ClockSources {
    std::function<DWORD()> tickCount;
    std::function<std::time_t()> now;
    std::function<SYSTEMTIME()> localTime;
    std::function<int()> random;
    unsigned randomState = 1;
};

// Built on first use, so static initialisers in other source files can already read the clock.
ClockSources& Sources()
{
    static ClockSources sources;
    return sources;
}

} // namespace

DWORD Clock::TickCount()
{
    return Sources().tickCount ? Sources().tickCount() : ::GetTickCount();
}

std::time_t Clock::Now()
{
    return Sources().now ? Sources().now() : std::time(nullptr);
}

SYSTEMTIME Clock::LocalTime()
{
    if (Sources().localTime)
        return Sources().localTime();
    SYSTEMTIME now;
    ::GetLocalTime(&now);
    return now;
}

int Clock::Random()
{
    if (Sources().random)
        return Sources().random();
    // The same linear congruence as the C library's rand(), kept here so
    // every caller shares one sequence that a seed can repeat.
    unsigned& state = Sources().randomState;
    // Unsigned arithmetic wraps by definition. From state 1 the new state is 1103527590, whose
    // upper half gives 16838.
    state = state * 1103515245u + 12345u;
    return int((state >> 16) & 0x7FFF);
}

void Clock::SeedRandom(unsigned seed) { Sources().randomState = seed; }

void Clock::FixTickCount(std::function<DWORD()> source) { Sources().tickCount = std::move(source); }
void Clock::FixNow(std::function<std::time_t()> source) { Sources().now = std::move(source); }
void Clock::FixLocalTime(std::function<SYSTEMTIME()> source) { Sources().localTime = std::move(source); }
void Clock::FixRandom(std::function<int()> source) { Sources().random = std::move(source); }

// Leaves the generator's state alone; only SeedRandom restarts the sequence.
void Clock::Reset()
{
    ClockSources& sources = Sources();
    sources.tickCount = nullptr;
    sources.now = nullptr;
    sources.localTime = nullptr;
    sources.random = nullptr;
}
