#include "recorder/sound/device_listing.h"

// `ffmpeg -sources pulse` prints one source a line, the default one marked:
//   Auto-detected sources for pulse:
//   * test_sink.monitor [Monitor of NullSink] (none)
//     other.source [Some description] (none)
namespace ravelo {

std::vector<AudioDevice> parse_pulse_sources(std::string_view text) {
  std::vector<AudioDevice> devices;
  for (std::string_view line : split_lines(text)) {
    if (!line.starts_with("* ") && !line.starts_with("  ")) continue;
    line.remove_prefix(2);
    const std::size_t end = line.find(" [");
    if (end == 0 || end == std::string_view::npos) continue;
    AudioDevice device{std::string(line.substr(0, end)), {}};
    // The description runs to the last "]" (it may hold brackets itself).
    const std::string_view rest = line.substr(end + 2);
    const std::size_t close = rest.rfind(']');
    if (close != std::string_view::npos) device.label = std::string(rest.substr(0, close));
    if (device.label.find_first_not_of(' ') == std::string::npos) device.label = device.name;
    devices.push_back(std::move(device));
  }
  return devices;
}

}  // namespace ravelo
