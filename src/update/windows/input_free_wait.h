#pragma once
// A wait on the user-interface thread that keeps every window painting and timers running
// while it ignores the user's input: clicks, keys and attempts to close a window made
// meanwhile are dropped, not kept for later, so nothing the user did while the hourglass
// showed runs once the wait is over.

#include <chrono>

namespace vantor::update {

// Lets the program's windows run for at most `atMost`, without the user's input.
void waitIgnoringInput(std::chrono::milliseconds atMost);

}  // namespace vantor::update
