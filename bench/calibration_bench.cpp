/*
 * Measures the x264 presets for each quality level and frame rate and reports the time this takes.
 * measure_levels does the measuring and passes each result to a callback as soon as it is ready;
 * bench_calibration supplies a callback that derives the preset choice and prints a figure.
 */
#include "calibration_bench.h"

#include <cstdio>
#include <string>

#include "recorder/capture/capture_command.h"
#include "recorder/encoding/encoder_calibration.h"

namespace ravelo::bench {

void measure_levels(const FfmpegRunner& run,
                    const std::function<void(std::uint32_t fps, const char* level,
                                             const LevelMeasurement& measured)>& each) {
  // Six results in a fixed order: the three levels at 30 fps, then the same three at 60.
  for (const std::uint32_t fps : {30u, 60u}) {
    for (const char* level : {"Niedrig", "Mittel", "Hoch"}) {
      const QualitySettings quality = quality_settings(level);
      LevelMeasurement measured;
      // Only the measurement is timed; whatever the callback does stays out of the figure.
      measured.took = time_once([&] {
        measured.speeds = measure_preset_speeds("ffmpeg", quality.preset, quality.crf, 1920, 1080, fps, run);
      });
      each(fps, level, measured);
    }
  }
}

void bench_calibration() {
  measure_levels(low_priority_ffmpeg_run(std::chrono::seconds(30)),
                 [](std::uint32_t fps, const char* level, const LevelMeasurement& measured) {
                   const PresetSpeeds& speeds = measured.speeds;
                   // The choice is worked out from the speeds just measured, starting from the
                   // level's own preset, so it costs no further FFmpeg run.
                   const PresetChoice choice = choose_preset(quality_settings(level).preset, speeds);
                   std::string detail =
                       std::to_string(speeds.size()) + " preset(s) in " + format_ms(measured.took) + ":";
                   for (const auto& [preset, speed] : speeds) {
                     char figure[64];
                     std::snprintf(figure, sizeof figure, " %s %.2fx", preset.c_str(), speed);
                     detail += figure;
                   }
                   detail += "; uses " + choice.preset + (choice.keeps_up ? "" : " (does not keep up)");
                   // Each measured preset encodes calibration_seconds of picture, so three presets
                   // count three times that. A ratio of 1 means the measurement took as long as
                   // the picture it encoded would play; 0.5 means half as long.
                   const double picture_ms = 1000.0 * calibration_seconds * static_cast<double>(speeds.size());
                   print_figure("Calibration, " + std::string(level) + " 1080p" + std::to_string(fps),
                                measured.took.count() / picture_ms, "seconds of test picture encoded", detail);
                 });
}

}  // namespace ravelo::bench
