// Delivers the calling thread's queued messages.
#pragma once

#include <functional>

// Dispatches messages until the queue is empty.
void PumpMessages();

// Dispatches messages (waiting for new ones) until `done` answers true or
// `timeoutMs` has passed; answers whether `done` came true.
bool PumpUntil(const std::function<bool()>& done, unsigned timeoutMs = 2000);
