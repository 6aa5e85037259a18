/*
 * Gives the benchmarks their stopwatch, median, memory reading and output format. A measurement
 * collects time_once results, reduces them with median and passes the ratio to print_figure, with
 * the detail text built by format_ms and format_mib. give_up is the common way out when a figure
 * would mean nothing.
 */
#include "bench_support.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "platform/clock.h"
#include "platform/fs.h"

namespace ravelo::bench {

Millis time_once(const std::function<void()>& work) {
  const auto start = platform::mono_now();
  work();
  return platform::mono_now() - start;
}

// Sorts its own copy, so the caller's samples keep their order. An even count yields the upper
// middle: four samples give index 2, the third smallest.
Millis median(std::vector<Millis> samples) {
  if (samples.empty()) return Millis(0);
  std::ranges::sort(samples);
  return samples[samples.size() / 2];
}

std::optional<std::uint64_t> status_kib(std::string_view field) {
  const auto status = platform::read_file("/proc/self/status");
  if (!status) return std::nullopt;
  std::istringstream lines(*status);
  std::string line;
  while (std::getline(lines, line)) {
    // The colon must follow the field directly, so "VmRSS" matches but a shorter prefix such as
    // "Vm" does not.
    if (!line.starts_with(field) || line.size() <= field.size() || line[field.size()] != ':')
      continue;
    // strtoull skips the blanks before the number and stops at the unit behind it.
    return std::strtoull(line.c_str() + field.size() + 1, nullptr, 10);
  }
  return std::nullopt;
}

void print_figure(std::string_view name, double ratio, std::string_view reference,
                  std::string_view detail) {
  // A string_view need not end in a zero byte, so each length goes in as the precision.
  std::printf("%-36.*s %6.2f x %.*s  (%.*s)\n", static_cast<int>(name.size()), name.data(), ratio,
              static_cast<int>(reference.size()), reference.data(), static_cast<int>(detail.size()),
              detail.data());
  std::fflush(stdout);
}

std::string format_ms(Millis value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f ms", value.count());
  return text;
}

std::string format_mib(std::uint64_t kib) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f MiB", static_cast<double>(kib) / 1024.0);
  return text;
}

void give_up(std::string_view why) {
  std::fprintf(stderr, "bench: %.*s\n", static_cast<int>(why.size()), why.data());
  std::exit(1);
}

}  // namespace ravelo::bench
