#include "recorder/device_listing.h"

// `ffmpeg -sources pulse` prints one source a line, the default one marked:
//   Auto-detected sources for pulse:
//   * test_sink.monitor [Monitor of NullSink] (none)
//     other.source [Some description] (none)
namespace ravelo {

std::vector<std::string> parse_pulse_sources(std::string_view text) {
  std::vector<std::string> names;
  for (std::string_view line : split_lines(text)) {
    if (!line.starts_with("* ") && !line.starts_with("  ")) continue;
    line.remove_prefix(2);
    const std::size_t end = line.find(" [");
    if (end == 0 || end == std::string_view::npos) continue;
    names.emplace_back(line.substr(0, end));
  }
  return names;
}

}  // namespace ravelo
