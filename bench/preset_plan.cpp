/*
 * Prints which encoder and preset would be used for each level and frame rate. The encoders are
 * surveyed once, since that result holds for all levels; measure_levels then supplies the preset
 * speeds level by level, and plan_video combines the two into the line printed.
 */
#include "preset_plan.h"

#include <cstdio>

#include "calibration_bench.h"
#include "config/client_config.h"
#include "recorder/capture/capture_command.h"
#include "recorder/encoding/encoder_calibration.h"
#include "recorder/encoding/video_plan.h"

namespace ravelo::bench {

void bench_preset_plan() {
  const EncoderSurvey survey = survey_encoders("ffmpeg", false, low_priority_ffmpeg_run(survey_run_limit));
  const EncoderSurveyResult surveyed{.capabilities = survey.capabilities,
                                     .working_hardware = survey.working_hardware,
                                     .windows = false};
  // Taken from a default-constructed configuration, so a saved encoder setting does not change the
  // plan.
  const std::string encoder_setting = ClientConfig{}.encoder;
  measure_levels(low_priority_ffmpeg_run(calibration_run_limit),
                 [&](std::uint32_t fps, const char* level, const LevelMeasurement& measured) {
                   const VideoPlan plan = plan_video(surveyed, encoder_setting, level, fps, &measured.speeds);
                   // Whether the choice was measured is asked first, so an unmeasured preset is
                   // never reported as keeping up or falling behind.
                   const char* state = !plan.choice.measured ? "stand-in"
                                       : plan.choice.keeps_up ? "keeps-up"
                                                              : "falls-behind";
                   std::printf("%u %s %s %s %s %.0f\n", fps, level, plan.encoder.c_str(), plan.preset.c_str(),
                               state, measured.took.count());
                   // Output into a pipe is buffered in blocks; flushing hands each line to the
                   // reader as soon as its level is done.
                   std::fflush(stdout);
                 });
}

}  // namespace ravelo::bench
