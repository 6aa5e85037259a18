#include "recorder/recording_pace.h"

#include <charconv>
#include <cstdint>
#include <optional>

namespace ravelo {
namespace {

// The number after the last `key` in `text` (spaces allowed before it).
std::optional<std::uint64_t> last_count(std::string_view text, std::string_view key) {
  const std::size_t at = text.rfind(key);
  if (at == std::string_view::npos) return std::nullopt;
  std::string_view rest = text.substr(at + key.size());
  while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
  std::uint64_t value = 0;
  const auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), value);
  if (ec != std::errc() || end == rest.data()) return std::nullopt;
  return value;
}

}  // namespace

bool recording_fell_behind(std::string_view ffmpeg_log) {
  // Only the last statistics line counts; "frame=" begins it.
  const std::size_t line = ffmpeg_log.rfind("frame=");
  if (line == std::string_view::npos) return false;
  const std::string_view stats = ffmpeg_log.substr(line, ffmpeg_log.find_first_of("\r\n", line) - line);
  const auto frames = last_count(stats, "frame=");
  const auto repeated = last_count(stats, "dup=");
  if (!frames || !repeated || *frames == 0) return false;
  return *repeated * 50 > *frames;
}

}  // namespace ravelo
