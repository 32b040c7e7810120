// The clock, the tick count and random numbers, read in one place so that a
// test can fix them.
#pragma once

#include <windows.h>

#include <ctime>
#include <functional>

class Clock {
public:
    static DWORD TickCount();          // milliseconds since start, as GetTickCount
    static std::time_t Now();          // seconds since 1970, as time()
    static SYSTEMTIME LocalTime();     // the local date and time, as GetLocalTime
    static int Random();               // 0 to 32767, as rand()
    static void SeedRandom(unsigned seed);

    // Test hooks: each fixes one reading until Reset.
    static void FixTickCount(std::function<DWORD()> source);
    static void FixNow(std::function<std::time_t()> source);
    static void FixLocalTime(std::function<SYSTEMTIME()> source);
    static void FixRandom(std::function<int()> source);
    static void Reset();
};
