#include "main/state/format.h"

#include <charconv>
#include <system_error>

namespace ravelo {
namespace {

std::string two_digits_at_least(std::uint64_t value) {
  std::string text = std::to_string(value);
  if (text.size() < 2) text.insert(0, 1, '0');
  return text;
}

// to_chars rounds the exact binary value, so ties go to even, and it writes
// a decimal point whatever the locale says.
std::string one_decimal(double value) {
  char buffer[64];
  const auto [end, error] =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 1);
  if (error != std::errc()) return "?";
  return std::string(buffer, end);
}

}  // namespace

std::string format_elapsed(std::uint64_t seconds) {
  return two_digits_at_least(seconds / 3600) + ":" + two_digits_at_least((seconds / 60) % 60) +
         ":" + two_digits_at_least(seconds % 60);
}

std::string format_size(std::uint64_t bytes) {
  if (bytes <= 1048575) return one_decimal(static_cast<double>(bytes) / 1024.0) + " KiB";
  return one_decimal(static_cast<double>(bytes) / 1048576.0) + " MiB";
}

}  // namespace ravelo
