#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/error.h"
#include "recorder/encoding/x264_presets.h"

namespace ravelo {

// What was measured is valid for one FFmpeg program (and the build of it
// that was measured: `identity`, e.g. its version line or file stamp), one
// picture size and one frame rate.
struct CalibrationKey {
  std::string program;
  std::string identity;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint32_t fps = 0;
  bool operator==(const CalibrationKey&) const = default;
};

struct CalibrationEntry {
  CalibrationKey key;
  PresetSpeeds speeds;
  bool operator==(const CalibrationEntry&) const = default;
};

// Hardware encoders that passed their trial, per program and build.
struct EncoderTrialEntry {
  std::string program;
  std::string identity;
  std::vector<std::string> working;
  bool operator==(const EncoderTrialEntry&) const = default;
};

struct CalibrationCache {
  std::vector<CalibrationEntry> entries;
  std::vector<EncoderTrialEntry> encoder_trials;
  bool operator==(const CalibrationCache&) const = default;
};

// Never fails: an unreadable or foreign document is an empty cache (it only
// costs a new measurement). Entries that do not read whole are dropped.
CalibrationCache calibration_cache_from_json(std::string_view document);
std::string calibration_cache_to_json(const CalibrationCache& cache);

const PresetSpeeds* find_speeds(const CalibrationCache& cache, const CalibrationKey& key);
void store_speeds(CalibrationCache& cache, const CalibrationKey& key, PresetSpeeds speeds);
// After a recording fell behind: measure again next time.
void forget_speeds(CalibrationCache& cache, const CalibrationKey& key);

const std::vector<std::string>* find_working_encoders(const CalibrationCache& cache,
                                                       std::string_view program,
                                                       std::string_view identity);
void store_working_encoders(CalibrationCache& cache, std::string_view program,
                            std::string_view identity, std::vector<std::string> working);

}  // namespace ravelo

namespace ravelo {

// The cache lives in a file of its own beside the configuration, so that
// config.json stays the user's settings only. A missing or unreadable file
// is an empty cache.
CalibrationCache load_calibration_cache(const std::string& path);
// Through a temporary file and a replacing rename, as the configuration;
// a failed save removes its temporary file.
Status save_calibration_cache(const std::string& path, const CalibrationCache& cache);

}  // namespace ravelo
