#include "recorder/sound/device_listing.h"

#include <algorithm>
#include <optional>

// FFmpeg prints its DirectShow devices in one of two formats:
//   up to 4.4:  [dshow @ 0x..] DirectShow audio devices
//               [dshow @ 0x..]  "Mikrofon (Realtek(R) Audio)"
//               [dshow @ 0x..]     Alternative name "@device_cm_{...}"
//   5.0 on:     [dshow @ 0x..] "Mikrofon (Realtek(R) Audio)" (audio)
//               [dshow @ 0x..]   Alternative name "@device_cm_{...}"
// The alternative name is a moniker, not something to offer the user.
namespace ravelo {

namespace {

constexpr std::string_view audio_header = "DirectShow audio devices";
constexpr std::string_view video_header = "DirectShow video devices";

bool line_has(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

bool is_alternative_name(std::string_view line) {
  if (line.starts_with('[')) {
    const std::size_t prefix_end = line.find(']');
    if (prefix_end != std::string_view::npos) line.remove_prefix(prefix_end + 1);
  }
  const std::size_t start = line.find_first_not_of(" \t");
  return start != std::string_view::npos && line.substr(start).starts_with("Alternative name");
}

// The text between the first two double quotes.
std::optional<std::string_view> first_quoted(std::string_view line) {
  const std::size_t open = line.find('"');
  if (open == std::string_view::npos) return std::nullopt;
  const std::size_t close = line.find('"', open + 1);
  if (close == std::string_view::npos) return std::nullopt;
  return line.substr(open + 1, close - open - 1);
}

std::vector<std::string> parse_with_headers(const std::vector<std::string_view>& lines) {
  std::vector<std::string> names;
  bool in_audio = false;
  for (const std::string_view line : lines) {
    if (line_has(line, audio_header)) {
      in_audio = true;
      continue;
    }
    if (line_has(line, video_header)) in_audio = false;
    if (!in_audio || is_alternative_name(line)) continue;
    if (const auto name = first_quoted(line)) names.emplace_back(*name);
  }
  return names;
}

// `"NAME" (TYPES)` at the end of the line, NAME running to the last quote, as
// FFmpeg does not escape quotes inside a name.
std::optional<std::string_view> audio_device_with_types(std::string_view line) {
  if (!line.ends_with(')')) return std::nullopt;
  const std::size_t close = line.rfind('"');
  if (close == std::string_view::npos) return std::nullopt;
  const std::size_t open = line.find('"');
  if (open == close) return std::nullopt;

  std::string_view after = line.substr(close + 1);
  while (after.starts_with(' ')) after.remove_prefix(1);
  if (!after.starts_with('(')) return std::nullopt;
  const std::string_view types = after.substr(1, after.size() - 2);
  if (line_has(types, "(") || line_has(types, ")") || !line_has(types, "audio")) return std::nullopt;
  return line.substr(open + 1, close - open - 1);
}

std::vector<std::string> parse_with_types(const std::vector<std::string_view>& lines) {
  std::vector<std::string> names;
  for (const std::string_view line : lines) {
    if (is_alternative_name(line)) continue;
    if (const auto name = audio_device_with_types(line)) names.emplace_back(*name);
  }
  return names;
}

}  // namespace

std::vector<std::string> parse_dshow_devices(std::string_view text) {
  const std::vector<std::string_view> lines = split_lines(text);
  const bool has_headers = std::ranges::any_of(lines, [](std::string_view line) {
    return line_has(line, audio_header) || line_has(line, video_header);
  });
  return has_headers ? parse_with_headers(lines) : parse_with_types(lines);
}

}  // namespace ravelo
