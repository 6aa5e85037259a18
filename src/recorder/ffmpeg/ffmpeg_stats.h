#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace ravelo {

// One statistics line that FFmpeg prints on its error output about twice a
// second ("frame=  120 fps= 60 q=28.0 size=     256kB time=00:00:02.00
// bitrate=1048.6kbits/s dup=0 drop=3 speed=0.998x"). FFmpeg's own fps,
// bitrate and speed are averages since its start; the figures of the moment
// come from the difference of two lines (see recording_health.h).
struct FfmpegStats {
  std::uint64_t frames = 0;      // frames written, duplicates included
  std::uint64_t duplicated = 0;  // "dup="
  std::uint64_t dropped = 0;     // "drop="
  std::optional<std::uint64_t> size_bytes;  // "size=" / "Lsize=", given in units of 1024 bytes
  std::optional<double> time_seconds;       // position in the output
  std::optional<double> speed;              // output time per wall time since the start
  bool final = false;                       // the summary line at the end ("Lsize=")

  bool operator==(const FfmpegStats&) const = default;
};

// Parses one line (without its line end). Nothing for a line that is not a
// statistics line; a field FFmpeg gives as "N/A", or not at all, stays empty.
std::optional<FfmpegStats> parse_stats_line(std::string_view line);

// The last complete statistics line of a log. FFmpeg ends these lines with
// a carriage return (the last one with a line feed); a line still being
// written at the end of the log does not count.
std::optional<FfmpegStats> latest_stats(std::string_view log);

}  // namespace ravelo
