/*
 * Starts a thread that waits for the destructor's signal and ends the process if the time runs out
 * first.
 */
#include "support/Watchdog.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

Watchdog::Watchdog(int seconds)
    : thread_([this, seconds] {
          std::unique_lock<std::mutex> lock(mutex_);
          // The predicate catches a finish signalled before the wait began and ignores spurious
          // wake-ups.
          if (!done_.wait_for(lock, std::chrono::seconds(seconds), [this] { return finished_; })) {
              std::fprintf(stderr, "watchdog: a read did not end\n");
              std::fflush(stderr);
              // Ends the process without running destructors or exit handlers, which could block
              // on the thread that is stuck.
              std::_Exit(3);
          }
      })
{
}

Watchdog::~Watchdog()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        finished_ = true;
    }
    done_.notify_all();
    // The thread uses the members, so it must have ended before they are destroyed.
    thread_.join();
}
