/*
 * Turns the text of a device listing into sorted names without duplicates, with one parser for
 * each kind of listing. split_lines returns views into the text it was given, so that text must
 * outlive them.
 */
#include "recorder/device_listing.h"

#include <algorithm>

namespace ravelo {

// "a\r\nb\n" gives "a" and "b": the final newline adds no empty line, but empty lines in between
// are kept.
std::vector<std::string_view> split_lines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    if (end == std::string_view::npos) {
      lines.push_back(text);
      break;
    }
    std::string_view line = text.substr(0, end);
    if (line.ends_with('\r')) line.remove_suffix(1);
    lines.push_back(line);
    text.remove_prefix(end + 1);
  }
  return lines;
}

std::vector<std::string> sorted_unique(std::vector<std::string> names) {
  // std::string compares as unsigned bytes (char_traits<char>::lt), so UTF-8
  // texts sort by code point and upper case before lower case.
  std::ranges::sort(names);
  // std::unique drops only equal neighbours, so the sort has to come first.
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

std::vector<std::string> parse_audio_devices(DeviceListing listing, std::string_view text) {
  switch (listing) {
    case DeviceListing::dshow:
      return sorted_unique(parse_dshow_devices(text));
    case DeviceListing::pulse_sources:
      return sorted_unique(parse_pulse_sources(text));
  }
  return {};
}

}  // namespace ravelo
