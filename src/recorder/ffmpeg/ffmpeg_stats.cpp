/*
 * Reads FFmpeg's progress figures out of its log text. The log is searched from its end for a
 * complete line that parses; within a line each figure is looked up by its key and converted by a
 * helper that returns nothing on unreadable text. Only the frame count is required, so a line with
 * other figures missing still yields a result.
 */
#include "recorder/ffmpeg/ffmpeg_stats.h"

#include <charconv>
#include <string>

namespace ravelo {
namespace {

// The value after "key=" (FFmpeg pads numbers with blanks after the "="),
// up to the next blank. Keys are matched as whole words.
std::optional<std::string_view> field(std::string_view line, std::string_view key) {
  std::size_t at = 0;
  while ((at = line.find(key, at)) != std::string_view::npos) {
    const std::size_t end = at + key.size();
    // The key must follow a blank or start the line, so "size" does not match inside "Lsize=". For
    // "size=     256kB" the blanks are skipped and "256kB" is returned.
    const bool word_start = at == 0 || line[at - 1] == ' ';
    if (word_start && end < line.size() && line[end] == '=') {
      std::size_t begin = end + 1;
      while (begin < line.size() && line[begin] == ' ') ++begin;
      std::size_t stop = line.find(' ', begin);
      if (stop == std::string_view::npos) stop = line.size();
      return line.substr(begin, stop - begin);
    }
    // A rejected match is stepped over, and the search goes on behind it.
    at = end;
  }
  return std::nullopt;
}

// Takes the leading digits and ignores what follows them. "N/A", a minus sign and a number too
// large for 64 bits give nothing.
std::optional<std::uint64_t> to_count(std::string_view text) {
  std::uint64_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end == text.data()) return std::nullopt;
  return value;
}

// Leading number of `text`; the rest (a unit) must be `unit`.
std::optional<double> to_number(std::string_view text, std::string_view unit = {}) {
  // With the default empty unit this passes for every text, and the number must then fill all of
  // it. "0.998x" with the unit "x" gives 0.998.
  if (!text.ends_with(unit)) return std::nullopt;
  text.remove_suffix(unit.size());
  double value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<std::uint64_t> to_size(std::string_view text) {
  // FFmpeg 5 writes "kB", later versions "KiB"; both mean 1024 bytes.
  for (std::string_view unit : {"KiB", "kB"}) {
    // Below 2^64 bytes, so the conversion is defined (also for "inf").
    if (auto kib = to_number(text, unit); kib && *kib >= 0 && *kib * 1024.0 < 18446744073709551616.0) {
      return static_cast<std::uint64_t>(*kib * 1024.0);
    }
  }
  return std::nullopt;
}

// "HH:MM:SS.cc", possibly with a minus sign.
std::optional<double> to_seconds(std::string_view text) {
  // The sign is taken off first because to_count refuses a minus, and it has to apply to the whole
  // sum: "-00:00:01.50" is -1.5.
  const bool negative = text.starts_with('-');
  if (negative) text.remove_prefix(1);
  const std::size_t first = text.find(':');
  // Without a first colon, first + 1 wraps to 0 and this search finds nothing either, so the check
  // below covers both. "00:01:02.50" gives 60 + 2.5 = 62.5.
  const std::size_t second = text.find(':', first + 1);
  if (first == std::string_view::npos || second == std::string_view::npos) return std::nullopt;
  auto hours = to_count(text.substr(0, first));
  auto minutes = to_count(text.substr(first + 1, second - first - 1));
  auto seconds = to_number(text.substr(second + 1));
  if (!hours || !minutes || !seconds) return std::nullopt;
  const double total = static_cast<double>(*hours) * 3600.0 +
                       static_cast<double>(*minutes) * 60.0 + *seconds;
  return negative ? -total : total;
}

}  // namespace

std::optional<FfmpegStats> parse_stats_line(std::string_view line) {
  if (!line.starts_with("frame=")) return std::nullopt;
  auto frames = field(line, "frame").and_then(to_count);
  if (!frames) return std::nullopt;
  FfmpegStats stats;
  stats.frames = *frames;
  stats.duplicated = field(line, "dup").and_then(to_count).value_or(0);
  stats.dropped = field(line, "drop").and_then(to_count).value_or(0);
  // The summary line has "Lsize" in place of "size", and this key alone marks the result as final.
  if (auto size = field(line, "Lsize")) {
    stats.final = true;
    stats.size_bytes = to_size(*size);
  } else {
    stats.size_bytes = field(line, "size").and_then(to_size);
  }
  stats.time_seconds = field(line, "time").and_then(to_seconds);
  stats.speed = field(line, "speed").and_then([](std::string_view s) { return to_number(s, "x"); });
  return stats;
}

std::optional<FfmpegStats> latest_stats(std::string_view log) {
  // From the last line end backwards over whole lines.
  std::size_t end = log.find_last_of("\r\n");
  while (end != std::string_view::npos) {
    // At end == 0 the subtraction would wrap and search the whole log again, so the loop would not
    // finish. In "frame=1\rframe=2\rfra" the first pass has end 15 and before 7, and parses
    // "frame=2".
    const std::size_t before = end == 0 ? std::string_view::npos : log.find_last_of("\r\n", end - 1);
    const std::size_t begin = before == std::string_view::npos ? 0 : before + 1;
    if (auto stats = parse_stats_line(log.substr(begin, end - begin))) return stats;
    end = before;
  }
  return std::nullopt;
}

}  // namespace ravelo
