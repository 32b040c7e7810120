// Ends the test program when what it guards does not finish in time: a read
// that loops must fail the run, not hang it.
#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>

class Watchdog {
public:
    explicit Watchdog(int seconds);
    ~Watchdog();
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

private:
    std::mutex mutex_;
    std::condition_variable done_;
    bool finished_ = false;
    std::thread thread_;
};
