#include "recorder/encoding/encoder_survey.h"
#include "recorder/encoding/video_encoder.h"
#include "recorder/encoding/video_plan.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/system.h"

namespace ravelo {
namespace {

// Stands in for FFmpeg where the real one cannot: a hardware encoder that
// works, a preset that is too slow. Answers by the argument that tells the
// run apart; records every run.
struct ScriptedFfmpeg {
  std::map<std::string, platform::CompletedProcess> answers;  // by a distinguishing argument
  std::vector<std::vector<std::string>> runs;

  FfmpegRunner runner() {
    return [this](std::string_view, std::span<const std::string> arguments) {
      runs.emplace_back(arguments.begin(), arguments.end());
      for (const auto& argument : arguments) {
        if (auto it = answers.find(argument); it != answers.end()) {
          return Result<platform::CompletedProcess>(it->second);
        }
      }
      return Result<platform::CompletedProcess>(platform::CompletedProcess{"", "", 1});
    };
  }
};

TEST(EncoderSurvey, KeepsOnlyTheHardwareEncodersWhoseTrialWorks) {
  ScriptedFfmpeg ffmpeg;
  ffmpeg.answers["-encoders"] = {
      "Encoders:\n V..... = Video\n ------\n V....D libx264  x\n V..... h264_nvenc  x\n"
      " V..... h264_qsv  x\n V..... h264_amf  x\n",
      "", 0};
  ffmpeg.answers["h264_qsv"] = {"", "", 0};  // only Quick Sync really works
  const EncoderSurvey survey = survey_encoders("ffmpeg", true, ffmpeg.runner());
  EXPECT_EQ(survey.working_hardware, std::vector<std::string>{"h264_qsv"});
  EXPECT_TRUE(survey.capabilities.has_video_encoder("libx264"));
  // Two lists and one trial per hardware encoder the build has; none for
  // encoders it lacks (h264_mf).
  EXPECT_EQ(ffmpeg.runs.size(), 5u);
}

TEST(EncoderSurvey, AnFfmpegThatFailsEverythingLeavesNothing) {
  ScriptedFfmpeg ffmpeg;
  const EncoderSurvey survey = survey_encoders("ffmpeg", false, ffmpeg.runner());
  EXPECT_TRUE(survey.working_hardware.empty());
  EXPECT_TRUE(survey.capabilities.video_encoders.empty());
  EXPECT_EQ(ffmpeg_identity("ffmpeg", ffmpeg.runner()), "");
}

TEST(PresetMeasurement, StopsAtTheFirstPresetThatKeepsUp) {
  ScriptedFfmpeg ffmpeg;
  ffmpeg.answers["medium"] = {"", "frame=10 speed=0.41x\n", 0};
  ffmpeg.answers["fast"] = {"", "frame=10 speed=0.9x\n", 0};
  ffmpeg.answers["faster"] = {"", "frame=10 speed=1.3x\n", 0};
  ffmpeg.answers["veryfast"] = {"", "frame=10 speed=1.9x\n", 0};
  const PresetSpeeds speeds =
      measure_preset_speeds("ffmpeg", "medium", "18", 1920, 1080, 60, ffmpeg.runner());
  EXPECT_EQ(speeds, (PresetSpeeds{{"medium", 0.41}, {"fast", 0.9}, {"faster", 1.3}}));
  EXPECT_EQ(choose_preset("medium", speeds), (PresetChoice{"faster", true, true}));
}

TEST(PresetMeasurement, AFailingRunCountsAsTooSlow) {
  ScriptedFfmpeg ffmpeg;  // every run exits 1
  const PresetSpeeds speeds =
      measure_preset_speeds("ffmpeg", "veryfast", "22", 1920, 1080, 60, ffmpeg.runner());
  EXPECT_EQ(speeds, (PresetSpeeds{{"veryfast", 0}, {"superfast", 0}, {"ultrafast", 0}}));
  EXPECT_FALSE(choose_preset("veryfast", speeds).keeps_up);
}

FfmpegRunner real_run() {
  return [](std::string_view program, std::span<const std::string> arguments) {
    return platform::run_to_completion(program, arguments);
  };
}

TEST(RealFfmpegSurvey, NoWorkingHardwareHereAndASmallPictureKeepsUpAtOnce) {
  // At low priority, as the window runs it.
  const EncoderSurvey survey =
      survey_encoders("ffmpeg", platform::is_windows, low_priority_ffmpeg_run(std::chrono::seconds(60)));
  EXPECT_TRUE(survey.capabilities.has_video_encoder("libx264"));
  // Debian's FFmpeg has h264_vaapi and h264_nvenc; with no GPU both trials fail.
  if (!platform::is_windows) {
    EXPECT_FALSE(hardware_encoders_to_try(survey.capabilities, false).empty());
  }
  EXPECT_TRUE(survey.working_hardware.empty());
  // So "Automatisch" records with x264, and the grabber is the CPU one.
  const VideoPlan plan = plan_video({survey.capabilities, survey.working_hardware, platform::is_windows},
                                    "Automatisch", "Mittel", 30, nullptr);
  EXPECT_EQ(plan.encoder, "libx264");
  EXPECT_FALSE(plan.desktop_duplication);
  EXPECT_TRUE(ffmpeg_identity("ffmpeg", real_run()).starts_with("ffmpeg version "));

  const PresetSpeeds speeds = measure_preset_speeds("ffmpeg", "veryfast", "22", 160, 96, 15, real_run());
  ASSERT_EQ(speeds.size(), 1u);
  EXPECT_GE(speeds.at("veryfast"), realtime_margin);
}

}  // namespace
}  // namespace ravelo
