#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Timing, memory and output helpers of the benchmark program.
namespace ravelo::bench {

using Millis = std::chrono::duration<double, std::milli>;

// Runs `work` once and returns how long it took.
Millis time_once(const std::function<void()>& work);
Millis median(std::vector<Millis> samples);

// This process's resident set from /proc/self/status, in KiB ("VmRSS",
// "VmHWM" for the peak).
std::optional<std::uint64_t> status_kib(std::string_view field);

// One figure: its name, the ratio, what it is a ratio of, and the measured
// values behind it.
void print_figure(std::string_view name, double ratio, std::string_view reference,
                  std::string_view detail);
std::string format_ms(Millis value);
std::string format_mib(std::uint64_t kib);

// Fails the benchmark with a message on stderr.
[[noreturn]] void give_up(std::string_view why);

}  // namespace ravelo::bench
