#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace ravelo {

// Why FFmpeg failed, for a person: one German sentence naming the cause and
// the FFmpeg line it was recognised from (for an unknown failure: FFmpeg's
// last lines that look like errors, one per line; may be empty).
struct FfmpegFailure {
  std::string sentence;
  std::string line;
};

FfmpegFailure explain_ffmpeg_failure(std::string_view log);

// The log's lines, split at "\n", "\r\n" and a lone "\r" (FFmpeg ends its
// progress lines with a carriage return only); empty lines are dropped.
std::vector<std::string_view> ffmpeg_log_lines(std::string_view log);

// The log with every line on a line of its own, for showing it whole.
std::string ffmpeg_log_for_display(std::string_view log);

}  // namespace ravelo
