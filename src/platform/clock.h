#pragma once

#include <chrono>
#include <cstdint>

namespace ravelo::platform {

using MonoClock = std::chrono::steady_clock;
using MonoTime = MonoClock::time_point;

inline MonoTime mono_now() { return MonoClock::now(); }

// Whole seconds since 1970-01-01 UTC, rounded down; 0 for a clock before that.
std::uint64_t unix_seconds_now();
std::uint64_t unix_seconds(std::chrono::system_clock::time_point t);

void sleep_ms(int milliseconds);

}  // namespace ravelo::platform
