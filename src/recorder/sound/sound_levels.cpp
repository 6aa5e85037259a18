#include "recorder/sound/sound_levels.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace ravelo {
namespace {

constexpr std::string_view level_key = "lavfi.astats.Overall.RMS_level=";

}  // namespace

std::vector<std::string> level_meter_arguments(const CaptureBackend& backend,
                                               std::string_view device) {
  // 4800 samples are 0.1 s at 48 kHz; astats starts over for each of them
  // and ametadata prints its result at the info level.
  return {"-hide_banner", "-nostdin", "-nostats", "-loglevel", "info",
          "-f", backend.audio_format, "-i", backend.audio_device_prefix + std::string(device),
          "-af",
          "asetnsamples=n=4800,astats=metadata=1:reset=1,"
          "ametadata=mode=print:key=lavfi.astats.Overall.RMS_level",
          "-f", "null", "-"};
}

std::optional<double> parse_level_line(std::string_view line) {
  const std::size_t at = line.find(level_key);
  if (at == std::string_view::npos) return std::nullopt;
  std::string_view value = line.substr(at + level_key.size());
  while (!value.empty() && (value.back() == '\r' || value.back() == ' ')) value.remove_suffix(1);
  if (value == "-inf" || value == "nan" || value == "-nan") {
    return -std::numeric_limits<double>::infinity();
  }
  double db = 0;
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), db);
  if (error != std::errc() || end != value.data() + value.size()) return std::nullopt;
  return db;
}

float meter_fraction(double db) {
  if (!(db > silence_db)) return 0.0f;  // also NaN
  return static_cast<float>(std::clamp((db - silence_db) / -silence_db, 0.0, 1.0));
}

}  // namespace ravelo
