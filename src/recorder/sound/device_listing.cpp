/*
 * Holds the FFmpeg arguments that list audio devices and the steps that turn the printed text into
 * a sorted list. The same DeviceListing value must go to listing_arguments() and
 * parse_audio_devices(), since it selects both the command and the parser for its output.
 */
#include "recorder/sound/device_listing.h"

#include <algorithm>

namespace ravelo {

// The lines are views into `text`, which must outlive them. Empty lines inside are kept:
// "a\r\n\nb" gives "a", "" and "b".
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

std::vector<AudioDevice> sorted_unique(std::vector<AudioDevice> devices) {
  // std::string compares as unsigned bytes (char_traits<char>::lt), so UTF-8
  // texts sort by code point and upper case before lower case.
  auto by_name = [](const AudioDevice& a, const AudioDevice& b) { return a.name < b.name; };
  std::ranges::sort(devices, by_name);
  // std::unique removes only neighbours, hence the sort by name before it.
  devices.erase(std::unique(devices.begin(), devices.end(),
                            [](const AudioDevice& a, const AudioDevice& b) { return a.name == b.name; }),
                devices.end());
  // Must be stable to keep the name order among equal labels: names "b" and "a", both labelled
  // "Mic", come out as "a", "b".
  std::ranges::stable_sort(devices, [](const AudioDevice& a, const AudioDevice& b) {
    return a.label < b.label;
  });
  return devices;
}

std::vector<AudioDevice> parse_audio_devices(DeviceListing listing, std::string_view text) {
  switch (listing) {
    case DeviceListing::dshow: {
      std::vector<AudioDevice> devices;
      // This listing yields names only, so the name also serves as the label.
      for (std::string& name : parse_dshow_devices(text)) devices.push_back({name, name});
      return sorted_unique(std::move(devices));
    }
    case DeviceListing::pulse_sources:
      return sorted_unique(parse_pulse_sources(text));
  }
  return {};
}

std::vector<std::string> listing_arguments(DeviceListing listing) {
  switch (listing) {
    case DeviceListing::dshow:
      return {"-hide_banner", "-list_devices", "true", "-f", "dshow", "-i", "dummy"};
    case DeviceListing::pulse_sources:
      return {"-hide_banner", "-sources", "pulse"};
  }
  return {};
}

}  // namespace ravelo
