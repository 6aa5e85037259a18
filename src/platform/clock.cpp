/*
 * Converts system clock times to unsigned Unix seconds and puts the calling thread to sleep.
 */
#include "platform/clock.h"

#include <thread>

namespace ravelo::platform {

std::uint64_t unix_seconds(std::chrono::system_clock::time_point t) {
  auto secs = std::chrono::floor<std::chrono::seconds>(t.time_since_epoch()).count();
  // Cast to unsigned, a negative count would wrap to a huge number, so -1 becomes 0.
  return secs < 0 ? 0 : static_cast<std::uint64_t>(secs);
}

std::uint64_t unix_seconds_now() { return unix_seconds(std::chrono::system_clock::now()); }

void sleep_ms(int milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

}  // namespace ravelo::platform
