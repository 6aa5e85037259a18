#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ravelo {

// x264's presets that a recording may use, fastest first.
std::span<const std::string_view> x264_presets();

// Encoding speeds measured on this machine, as FFmpeg's "speed" factor
// (1.0 = exactly real time), by preset name.
using PresetSpeeds = std::map<std::string, double, std::less<>>;

// A measured preset must encode this much faster than real time to be used:
// a live desktop costs more than the test picture at moments, and the
// capture and the sound need their share of the machine too.
constexpr double realtime_margin = 1.2;

struct PresetChoice {
  std::string preset;
  bool adjusted = false;   // faster than the quality level's own preset
  bool keeps_up = true;    // false: even the fastest measured preset is too slow
  bool measured = true;    // false: a stand-in until this machine is measured

  bool operator==(const PresetChoice&) const = default;
};

// The slowest preset that keeps up, never slower than `slowest_allowed`.
// Presets without a measurement are passed over; with none at all the
// level's own preset stands (nothing is known against it).
PresetChoice choose_preset(std::string_view slowest_allowed, const PresetSpeeds& speeds);

// The preset for a level before this machine is measured: its own, but no
// slower than one most machines hold at full HD.
PresetChoice interim_preset(std::string_view slowest_allowed);

// Which presets to measure for a level, in the order to try them: its own
// first, then ever faster ones. A measurement may stop at the first that
// keeps up, since every faster one does too.
std::vector<std::string> presets_to_measure(std::string_view slowest_allowed);

// The frame rate among `offered` (ascending) that the fastest preset holds
// with margin at the measured speed for `fps`; 0 when none does.
std::uint32_t highest_rate_kept(double fastest_speed, std::uint32_t fps,
                                std::span<const std::uint32_t> offered);

// What the window shows beside the quality level: empty when the level's
// own preset is used, else why another one is.
std::string preset_note(std::string_view quality_label, const PresetChoice& choice,
                        std::uint32_t fps, std::uint32_t lower_rate);

// x264 settings for a quality label; unknown labels count as "Mittel".
struct QualitySettings {
  std::string_view preset;
  std::string_view crf;

  bool operator==(const QualitySettings&) const = default;
};

// Compares the label exactly: no trimming, no case folding.
QualitySettings quality_settings(std::string_view quality);

}  // namespace ravelo
