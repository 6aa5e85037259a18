#include "calibration_bench.h"

#include <cstdio>
#include <string>

#include "bench_support.h"
#include "recorder/capture_command.h"
#include "recorder/encoder_calibration.h"
#include "recorder/encoder_survey.h"

namespace ravelo::bench {

void bench_calibration() {
  const FfmpegRun run = low_priority_ffmpeg_run(std::chrono::seconds(30));
  for (const std::uint32_t fps : {30u, 60u}) {
    for (const char* level : {"Niedrig", "Mittel", "Hoch"}) {
      const QualitySettings quality = quality_settings(level);
      PresetSpeeds speeds;
      const Millis took = time_once([&] {
        speeds = measure_preset_speeds("ffmpeg", quality.preset, quality.crf, 1920, 1080, fps, run);
      });
      const PresetChoice choice = choose_preset(quality.preset, speeds);
      std::string detail = std::to_string(speeds.size()) + " preset(s) in " + format_ms(took) + ":";
      for (const auto& [preset, speed] : speeds) {
        char figure[64];
        std::snprintf(figure, sizeof figure, " %s %.2fx", preset.c_str(), speed);
        detail += figure;
      }
      detail += "; uses " + choice.preset + (choice.keeps_up ? "" : " (does not keep up)");
      const double picture_ms = 1000.0 * calibration_seconds * static_cast<double>(speeds.size());
      print_figure("Calibration, " + std::string(level) + " 1080p" + std::to_string(fps),
                   took.count() / picture_ms, "seconds of test picture encoded", detail);
    }
  }
}

}  // namespace ravelo::bench
