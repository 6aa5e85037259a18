#include "recorder/ffmpeg/ffmpeg_capabilities.h"

#include <algorithm>

namespace ravelo {
namespace {

// Calls `each` with every line, without its CR or LF.
template <class Each>
void for_each_line(std::string_view text, Each each) {
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    each(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
}

// The words of a line separated by blanks.
std::vector<std::string_view> words(std::string_view line, std::size_t at_most) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while (out.size() < at_most) {
    i = line.find_first_not_of(' ', i);
    if (i == std::string_view::npos) break;
    const std::size_t end = std::min(line.find(' ', i), line.size());
    out.push_back(line.substr(i, end - i));
    i = end;
  }
  return out;
}

bool contains(const std::vector<std::string>& names, std::string_view name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

bool FfmpegCapabilities::has_video_encoder(std::string_view name) const {
  return contains(video_encoders, name);
}

bool FfmpegCapabilities::has_filter(std::string_view name) const { return contains(filters, name); }

std::vector<std::string> encoder_list_arguments() { return {"-hide_banner", "-encoders"}; }
std::vector<std::string> filter_list_arguments() { return {"-hide_banner", "-filters"}; }

std::vector<std::string> parse_video_encoders(std::string_view listing) {
  std::vector<std::string> names;
  bool past_legend = false;
  for_each_line(listing, [&](std::string_view line) {
    const auto w = words(line, 2);
    if (!past_legend) {
      past_legend = w.size() == 1 && w[0].find_first_not_of('-') == std::string_view::npos;
      return;
    }
    // " V....D libx264   description": six flag letters, the first the kind.
    if (w.size() == 2 && w[0].size() == 6 && w[0][0] == 'V') names.emplace_back(w[1]);
  });
  return names;
}

std::vector<std::string> parse_filters(std::string_view listing) {
  std::vector<std::string> names;
  for_each_line(listing, [&](std::string_view line) {
    // " ..C scale   V->V   description": three flags, the name, then the
    // pads; the legend lines have "=" where the name would be.
    const auto w = words(line, 3);
    if (w.size() == 3 && w[0].size() == 3 && w[0].find_first_not_of(".TSC") == std::string_view::npos &&
        w[2].find("->") != std::string_view::npos) {
      names.emplace_back(w[1]);
    }
  });
  return names;
}

}  // namespace ravelo
