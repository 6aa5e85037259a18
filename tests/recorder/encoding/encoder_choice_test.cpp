/*
 * Checks the decisions that turn measurements and FFmpeg's abilities into a command line. Preset
 * speeds are multiples of real time, and a preset keeps up from 1.2 on; from them come the preset,
 * a lower rate to suggest and the German note for the user. The encoder tests go from the
 * candidates worth a trial, through the choice among those that worked, to the arguments for that
 * encoder. The last tests pick the screen grabber and the filter that brings its frames to the
 * encoder. No test here starts FFmpeg.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "recorder/ffmpeg/screen_grabber.h"
#include "recorder/encoding/video_encoder.h"
#include "recorder/encoding/x264_presets.h"

namespace ravelo {
namespace {

// One row of the table. The name becomes the suffix of the test name, so it has to be unique and
// may hold only letters, digits and underscores. The expected choice lists the preset, whether it
// was moved away from the level's own, and whether it keeps up.
struct PresetCase {
  const char* name;
  const char* level_preset;
  PresetSpeeds speeds;
  PresetChoice expected;
  // GoogleTest finds this friend by argument-dependent lookup and prints the name instead of the
  // raw bytes of the struct.
  friend void PrintTo(const PresetCase& c, std::ostream* os) { *os << c.name; }
};

class PresetChoiceTable : public ::testing::TestWithParam<PresetCase> {};

TEST_P(PresetChoiceTable, PicksTheSlowestThatKeepsUpAndNeverASlowerOne) {
  const PresetCase& c = GetParam();
  EXPECT_EQ(choose_preset(c.level_preset, c.speeds), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, PresetChoiceTable,
    ::testing::Values(
        PresetCase{"own_preset_keeps_up", "medium", {{"medium", 1.5}}, {"medium", false, true}},
        PresetCase{"falls_back_one_step", "medium",
                   {{"medium", 0.4}, {"fast", 0.6}, {"faster", 1.3}}, {"faster", true, true}},
        PresetCase{"margin_is_needed", "veryfast",
                   {{"veryfast", 1.1}, {"superfast", 1.25}}, {"superfast", true, true}},
        PresetCase{"exactly_the_margin_is_enough", "veryfast", {{"veryfast", 1.2}},
                   {"veryfast", false, true}},
        // A faster measurement than the level allows never makes it slower.
        PresetCase{"slower_presets_are_ignored", "veryfast",
                   {{"medium", 5.0}, {"veryfast", 0.5}, {"superfast", 2.0}},
                   {"superfast", true, true}},
        PresetCase{"nothing_measured_keeps_the_level", "medium", {}, {"medium", false, true}},
        PresetCase{"nothing_keeps_up", "veryfast",
                   {{"veryfast", 0.3}, {"superfast", 0.5}, {"ultrafast", 0.9}},
                   {"ultrafast", true, false}},
        PresetCase{"niedrig_too_slow_is_not_adjusted", "ultrafast", {{"ultrafast", 0.7}},
                   {"ultrafast", false, false}},
        PresetCase{"unknown_level_preset_counts_as_medium", "placebo", {{"medium", 2.0}},
                   {"medium", false, true}}),
    [](const auto& named) { return std::string(named.param.name); });

// The order matters because a measurement stops at the first preset that keeps up: starting with
// the level's own avoids giving away quality.
TEST(PresetLadder, MeasuresTheLevelsOwnPresetFirstThenFasterOnes) {
  EXPECT_EQ(presets_to_measure("veryfast"),
            (std::vector<std::string>{"veryfast", "superfast", "ultrafast"}));
  EXPECT_EQ(presets_to_measure("ultrafast"), (std::vector<std::string>{"ultrafast"}));
  EXPECT_EQ(presets_to_measure("medium").front(), "medium");
  // Medium is the slow end of the ladder, so starting there covers all its presets.
  EXPECT_EQ(presets_to_measure("medium").size(), x264_presets().size());
}

TEST(PresetLadder, SuggestsTheHighestOfferedRateThatTheFastestPresetHolds) {
  // Sorted upwards. A speed measured at one rate is converted to frames per second, divided by the
  // margin and rounded down to an offered rate.
  constexpr std::array<std::uint32_t, 7> offered = {15, 24, 25, 30, 50, 60, 120};
  // 0.9 × 60 = 54 frames per second of work, / 1.2 margin = 45.
  EXPECT_EQ(highest_rate_kept(0.9, 60, offered), 30u);
  // 1.1 × 120 = 132, / 1.2 = 110, so 120 is out of reach and 60 is the next one down.
  EXPECT_EQ(highest_rate_kept(1.1, 120, offered), 60u);
  // 0.2 × 60 = 12, / 1.2 = 10, which is below the lowest offered rate; 0 stands for no suggestion.
  EXPECT_EQ(highest_rate_kept(0.2, 60, offered), 0u);
  // Never the rate that was asked for or a higher one.
  EXPECT_EQ(highest_rate_kept(5.0, 30, offered), 25u);
}

// The last argument is the rate to suggest, and 0 leaves that half of the sentence out. A preset
// that was not adjusted and keeps up gives an empty note. The texts are compared whole, so any
// change of wording has to be made here as well.
TEST(PresetLadder, NotesSayWhatIsUsedAndWhy) {
  EXPECT_EQ(preset_note("Hoch", {"veryfast", true, true}, 60, 0),
            "Hoch – angepasst: veryfast, damit 60 Bilder/s gehalten werden");
  EXPECT_EQ(preset_note("Hoch", {"medium", false, true}, 60, 0), "");
  EXPECT_EQ(preset_note("Mittel", {"ultrafast", true, false}, 120, 60),
            "Dieser Rechner schafft 120 Bilder/s auch mit „ultrafast“ nicht – besser 60 Bilder/s "
            "wählen.");
  EXPECT_EQ(preset_note("Mittel", {"ultrafast", true, false}, 15, 0),
            "Dieser Rechner schafft 15 Bilder/s auch mit „ultrafast“ nicht.");
  EXPECT_EQ(preset_note("Hoch", interim_preset("medium"), 60, 0),
            "Hoch – vorläufig: veryfast, bis gemessen ist, was dieser Rechner schafft");
  // The provisional preset equals the level's own here, so there is nothing to explain although
  // nothing has been measured yet.
  EXPECT_EQ(preset_note("Mittel", interim_preset("veryfast"), 60, 0), "");
}

TEST(PresetLadder, BeforeAMeasurementNoLevelIsSlowerThanVeryfast) {
  // The fourth member is false in each row and marks a choice made without a measurement;
  // preset_note words such a choice as provisional. Levels at veryfast or faster keep their own
  // preset.
  const std::pair<const char*, PresetChoice> cases[] = {
      {"medium", {"veryfast", true, true, false}},
      {"faster", {"veryfast", true, true, false}},
      {"veryfast", {"veryfast", false, true, false}},
      {"ultrafast", {"ultrafast", false, true, false}},
      {"made-up", {"veryfast", true, true, false}},  // unknown counts as the slowest
  };
  for (const auto& [own, expected] : cases) EXPECT_EQ(interim_preset(own), expected) << own;
}

// Pairs the stored setting with the hardware encoders that passed their trial, in order of
// preference.
struct ResolveCase {
  const char* name;
  const char* setting;
  std::vector<std::string> working;
  const char* expected;
  friend void PrintTo(const ResolveCase& c, std::ostream* os) { *os << c.name; }
};

class ResolveTable : public ::testing::TestWithParam<ResolveCase> {};

// A hardware encoder chosen by name is used only if it is in the working list. Otherwise the
// result is libx264 and not some other hardware encoder: h264_nvenc with only h264_qsv working
// gives libx264.
TEST_P(ResolveTable, UsesAWorkingHardwareEncoderOrX264) {
  const ResolveCase& c = GetParam();
  EXPECT_EQ(resolve_encoder(c.setting, c.working), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ResolveTable,
    ::testing::Values(ResolveCase{"auto_without_hardware", "Automatisch", {}, "libx264"},
                    ResolveCase{"auto_takes_the_first_working", "Automatisch",
                                {"h264_qsv", "h264_mf"}, "h264_qsv"},
                    ResolveCase{"software_chosen", "libx264", {"h264_nvenc"}, "libx264"},
                    ResolveCase{"chosen_and_working", "h264_mf", {"h264_qsv", "h264_mf"},
                                "h264_mf"},
                    // Chosen on another machine, or its driver went away.
                    ResolveCase{"chosen_but_not_working", "h264_nvenc", {"h264_qsv"}, "libx264"},
                    ResolveCase{"unknown_text_counts_as_auto", "Automatisch", {"h264_amf"},
                                "h264_amf"}),
    [](const auto& named) { return std::string(named.param.name); });

// A setting without a label of its own is shown like the automatic choice, so the window never
// gets an empty text.
TEST(EncoderLabels, NameEachSettingAsTheWindowShowsIt) {
  EXPECT_EQ(encoder_label("Automatisch"), "Automatisch");
  EXPECT_EQ(encoder_label("libx264"), "Software (x264)");
  EXPECT_EQ(encoder_label("h264_nvenc"), "NVIDIA NVENC");
  EXPECT_EQ(encoder_label("h264_vaapi"), "VA-API");
  EXPECT_EQ(encoder_label("something else"), "Automatisch");
}

// The expected value lists options that set up a device, the pixel format, a filter that uploads
// the frames, and the codec options. Only VA-API needs the first and the third.
struct ArgumentCase {
  const char* encoder;
  EncoderArguments expected;
  friend void PrintTo(const ArgumentCase& c, std::ostream* os) { *os << c.encoder; }
};

class EncoderArgumentTable : public ::testing::TestWithParam<ArgumentCase> {};

// The preset reaches libx264 alone; the hardware encoders get just the quality figure.
TEST_P(EncoderArgumentTable, MapsTheLevelsCrfToTheEncodersConstantQuality) {
  EXPECT_EQ(encoder_arguments(GetParam().encoder, "veryfast", "22"), GetParam().expected);
}

// The 22 is passed on unchanged except for h264_mf, whose quality scale rises towards better
// pictures and gets 56. For NVENC, -b:v 0 removes the default bitrate target that would otherwise
// limit what -cq asks for.
INSTANTIATE_TEST_SUITE_P(
    Table, EncoderArgumentTable,
    ::testing::Values(
        ArgumentCase{"libx264",
                     {{}, "yuv420p", "", {"-c:v", "libx264", "-preset", "veryfast", "-crf", "22"}}},
        ArgumentCase{"h264_nvenc",
                     {{}, "nv12", "", {"-c:v", "h264_nvenc", "-rc", "vbr", "-cq", "22", "-b:v", "0"}}},
        ArgumentCase{"h264_qsv", {{}, "nv12", "", {"-c:v", "h264_qsv", "-global_quality", "22"}}},
        ArgumentCase{"h264_amf",
                     {{}, "nv12", "",
                      {"-c:v", "h264_amf", "-rc", "cqp", "-qp_i", "22", "-qp_p", "22", "-qp_b",
                       "22"}}},
        ArgumentCase{"h264_mf",
                     {{}, "nv12", "",
                      {"-c:v", "h264_mf", "-hw_encoding", "1", "-rate_control", "quality",
                       "-quality", "56"}}},
        ArgumentCase{"h264_vaapi",
                     {{"-vaapi_device", "/dev/dri/renderD128"}, "nv12", "hwupload",
                      {"-c:v", "h264_vaapi", "-qp", "22"}}}),
    [](const auto& named) { return std::string(named.param.encoder); });

// The listing puts h264_mf before h264_nvenc, yet the result follows the platform's own order.
// That order counts, since the automatic setting takes the first encoder that works. Encoders of
// the other platform are left out even if FFmpeg lists them.
TEST(HardwareCandidates, OnlyThoseThisFfmpegHasInThePreferredOrder) {
  FfmpegCapabilities caps;
  caps.video_encoders = {"libx264", "h264_mf", "h264_nvenc", "h264_vaapi"};
  EXPECT_EQ(hardware_encoders_to_try(caps, true),
            (std::vector<std::string>{"h264_nvenc", "h264_mf"}));
  EXPECT_EQ(hardware_encoders_to_try(caps, false),
            (std::vector<std::string>{"h264_vaapi", "h264_nvenc"}));
  EXPECT_TRUE(hardware_encoders_to_try(FfmpegCapabilities{}, true).empty());
}

}  // namespace
}  // namespace ravelo

namespace ravelo {
namespace {

TEST(ScreenGrabberChoice, DesktopDuplicationOnlyWhereTheWindowsFfmpegHasIt) {
  FfmpegCapabilities old_build;
  old_build.filters = {"scale", "hwdownload"};
  FfmpegCapabilities new_build = old_build;
  new_build.filters.push_back("ddagrab");
  EXPECT_EQ(choose_screen_grabber(true, old_build), ScreenGrabber::gdigrab);
  EXPECT_EQ(choose_screen_grabber(true, new_build), ScreenGrabber::ddagrab);
  // Off Windows the filter list makes no difference, even when it names ddagrab.
  EXPECT_EQ(choose_screen_grabber(false, new_build), ScreenGrabber::x11grab);
}

// An empty filter hands the GPU frames straight to NVENC and AMF. Quick Sync needs them mapped to
// a device of its own, while libx264 and h264_mf get them copied to main memory as bgra.
TEST(ScreenGrabberChoice, GpuFramesStayOnTheGpuForHardwareEncodersOnly) {
  const std::pair<const char*, const char*> cases[] = {
      {"libx264", "hwdownload,format=bgra"},
      {"h264_mf", "hwdownload,format=bgra"},
      {"h264_nvenc", ""},
      {"h264_amf", ""},
      {"h264_qsv", "hwmap=derive_device=qsv,format=qsv"},
  };
  for (const auto& [encoder, filter] : cases) EXPECT_EQ(ddagrab_frames_filter(encoder), filter) << encoder;
  // ddagrab is a source filter and not an input device, so it is opened through lavfi with its
  // options in the filter text.
  EXPECT_EQ(ddagrab_input_arguments(1, 60, false),
            (std::vector<std::string>{"-f", "lavfi", "-i",
                                      "ddagrab=output_idx=1:framerate=60:draw_mouse=0"}));
}

}  // namespace
}  // namespace ravelo
