#include "recorder/encoding/video_plan.h"

#include "recorder/encoding/frame_rates.h"

#include "recorder/encoding/encoder_survey.h"
#include "recorder/ffmpeg/screen_grabber.h"
#include "recorder/encoding/video_encoder.h"

namespace ravelo {

bool needs_preset_measurement(std::string_view encoder) { return encoder == encoder_x264; }

VideoPlan plan_video(const EncoderSurveyResult& survey, std::string_view encoder_setting,
                     std::string_view quality, std::uint32_t fps, const PresetSpeeds* speeds) {
  const QualitySettings level = quality_settings(quality);
  VideoPlan plan;
  plan.encoder = resolve_encoder(encoder_setting, survey.working_hardware);
  plan.desktop_duplication = choose_screen_grabber(survey.windows, survey.capabilities) ==
                             ScreenGrabber::ddagrab;
  plan.preset = std::string(level.preset);
  plan.choice.preset = plan.preset;
  if (!needs_preset_measurement(plan.encoder)) return plan;
  // A measurement that does not reach this level's own preset yet is no
  // answer for it: the stand-in preset is used until it does.
  if (speeds && !preset_measurement_complete(level.preset, *speeds)) speeds = nullptr;

  plan.choice = speeds ? choose_preset(level.preset, *speeds) : interim_preset(level.preset);
  plan.preset = plan.choice.preset;
  if (speeds && !plan.choice.keeps_up) {
    const auto fastest = speeds->find(x264_presets().front());
    const double speed = fastest == speeds->end() ? 0.0 : fastest->second;
    plan.lower_rate = highest_rate_kept(speed, fps, offered_frame_rates());
  }
  // The label as the window shows it: an unknown one records as "Mittel".
  const bool known = quality == "Niedrig" || quality == "Mittel" || quality == "Hoch";
  const std::string_view label = known ? quality : std::string_view("Mittel");
  plan.note = preset_note(label, plan.choice, fps, plan.lower_rate);
  return plan;
}

}  // namespace ravelo
