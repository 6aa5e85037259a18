#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace ravelo {

// What one FFmpeg program can do, from its "-encoders" and "-filters" lists.
struct FfmpegCapabilities {
  std::vector<std::string> video_encoders;
  std::vector<std::string> filters;

  bool has_video_encoder(std::string_view name) const;
  bool has_filter(std::string_view name) const;
  bool operator==(const FfmpegCapabilities&) const = default;
};

std::vector<std::string> encoder_list_arguments();  // -hide_banner -encoders
std::vector<std::string> filter_list_arguments();   // -hide_banner -filters

// The names of the video encoders in the text of "ffmpeg -encoders"; the
// legend above the dashed line is skipped. CRLF or LF.
std::vector<std::string> parse_video_encoders(std::string_view listing);
// The names of the filters in the text of "ffmpeg -filters".
std::vector<std::string> parse_filters(std::string_view listing);

}  // namespace ravelo
