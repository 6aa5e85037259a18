// The video half of a recording's command per encoder and grabber, and the
// plan that picks them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "main/state/settings_request.h"
#include "recorder/capture/capture_command.h"
#include "recorder/encoding/recording_pace.h"
#include "recorder/encoding/video_plan.h"

namespace ravelo {
namespace {

// The tables below depend on these values: 60 frames a second gives "-r 60" and a "-g" of 120,
// which is two seconds of frames, and "Hoch" gives the quality value 18. The name "mic" matters
// too, because the Linux branch of the test searches for it to find where the sound input ends.
ClientConfig hoch_at_60() {
  return {.output_dir = "/v", .ffmpeg_path = "ffmpeg", .fps = 60, .quality = "Hoch",
          .audio_input = "mic"};
}

// From the first argument after the mapping up to the colour tags.
std::vector<std::string> between(const std::vector<std::string>& args, const std::string& first,
                                 const std::string& last) {
  // The result holds the first marker but not the last one. A missing first marker gives an empty
  // list, and a missing last marker gives everything up to the end, so either one shows up as a
  // mismatch in the comparison.
  const auto from = std::find(args.begin(), args.end(), first);
  const auto to = std::find(from, args.end(), last);
  return {from, to};
}

struct CommandCase {
  // Becomes part of the test's name, so it must be unique within the table and use only letters,
  // digits and underscores.
  const char* name;
  bool windows;
  // Handed to the command builder as it stands. These rows therefore check how a plan is written
  // out, while the choice of a plan is tested by PlanVideo further down.
  VideoPlan plan;
  std::vector<std::string> before_inputs;  // after "-hide_banner -y"
  // Must not be empty, since the test takes its last element as the end of the input.
  std::vector<std::string> screen_input;   // from its queue to its -i value
  std::vector<std::string> video_output;   // from -c:v up to -colorspace
};

class VideoCommand : public ::testing::TestWithParam<CommandCase> {};

TEST_P(VideoCommand, HoldsTheEncoderAndGrabberArguments) {
  const CommandCase& c = GetParam();
  // The backend comes from the row and not from the platform of the build, so the Windows commands
  // are also checked on Linux and the other way round.
  const CaptureBackend backend = c.windows ? windows_capture_backend() : linux_capture_backend(":5");
  const std::vector<std::string> args = capture_command(recording_request(hoch_at_60(), backend), 1, backend, c.plan).arguments;
  // Skips the two fixed arguments and takes as many as the row lists. The command must be at least
  // that long, or the range would run past its end.
  const std::vector<std::string> head(args.begin() + 2, args.begin() + 2 + static_cast<long>(c.before_inputs.size()));
  EXPECT_EQ(head, c.before_inputs);
  const std::string& input_end = c.screen_input.back();
  // On Windows the screen is the first input, so the first queue option belongs to it.
  std::vector<std::string> input = between(args, "-thread_queue_size", input_end);
  if (!c.windows) {
    // Linux opens the sound first: the screen's queue is the second one.
    const auto sound_end = std::find(args.begin(), args.end(), "mic");
    // Searching from the sound's device name onwards skips the sound's own queue option. The
    // braces hold two iterators, so the list is built from that range.
    input = {std::find(sound_end, args.end(), "-thread_queue_size"),
             std::find(sound_end, args.end(), input_end)};
  }
  // Both ways of cutting out the input stop just before its "-i" value, so the value is added here
  // to match the row.
  input.push_back(input_end);
  EXPECT_EQ(input, c.screen_input);
  EXPECT_EQ(between(args, "-c:v", "-colorspace"), c.video_output);
  // Every encoder's stream says it is BT.709, limited range.
  EXPECT_NE(std::find(args.begin(), args.end(), "-color_range"), args.end());
}

// Sets the three fields that the command rows vary and leaves the rest of the plan at its
// defaults.
VideoPlan plan(const char* encoder, const char* preset, bool ddagrab) {
  VideoPlan p;
  p.encoder = encoder;
  p.preset = preset;
  p.desktop_duplication = ddagrab;
  return p;
}

const std::vector<std::string> gdigrab_input = {"-thread_queue_size", "120", "-f", "gdigrab",
                                                "-framerate", "60", "-draw_mouse", "1",
                                                "-i", "desktop"};
// As a lavfi source the grabber takes its frame rate and mouse setting inside the filter text, not
// as separate options before "-i" as gdigrab does.
const std::vector<std::string> ddagrab_input = {
    "-thread_queue_size", "120", "-f", "lavfi", "-i",
    "ddagrab=output_idx=0:framerate=60:draw_mouse=1"};
// The last value has to match the display given to linux_capture_backend in the test above.
const std::vector<std::string> x11grab_input = {"-thread_queue_size", "120", "-f", "x11grab",
                                                "-framerate", "60", "-draw_mouse", "1",
                                                "-i", ":5"};
// Ends in "format=" so that a row can append its pixel format: yuv420p for libx264, nv12 for the
// hardware encoders that are fed from main memory.
const std::string bt709 = "scale=out_color_matrix=bt709:out_range=tv,format=";

// The filter follows from where the frames are and where the encoder wants them. ddagrab delivers
// GPU frames: NVENC and AMF take them directly and get no "-vf", QSV maps them, and x264 and Media
// Foundation download them first. gdigrab and x11grab deliver frames in main memory, so VAAPI has
// to upload them after the conversion. The default plan in the first row yields the quality's own
// preset, medium.
INSTANTIATE_TEST_SUITE_P(
    Table, VideoCommand,
    ::testing::Values(
        CommandCase{"x264_gdigrab_own_preset", true, VideoPlan{}, {}, gdigrab_input,
                    {"-c:v", "libx264", "-preset", "medium", "-crf", "18", "-g", "120", "-r", "60",
                     "-vf", bt709 + "yuv420p"}},
        CommandCase{"x264_gdigrab_adjusted", true, plan("libx264", "veryfast", false), {},
                    gdigrab_input,
                    {"-c:v", "libx264", "-preset", "veryfast", "-crf", "18", "-g", "120", "-r",
                     "60", "-vf", bt709 + "yuv420p"}},
        CommandCase{"x264_ddagrab_downloads", true, plan("libx264", "superfast", true), {},
                    ddagrab_input,
                    {"-c:v", "libx264", "-preset", "superfast", "-crf", "18", "-g", "120", "-r",
                     "60", "-vf", "hwdownload,format=bgra," + bt709 + "yuv420p"}},
        CommandCase{"nvenc_ddagrab_keeps_gpu_frames", true, plan("h264_nvenc", "medium", true), {},
                    ddagrab_input,
                    {"-c:v", "h264_nvenc", "-rc", "vbr", "-cq", "18", "-b:v", "0", "-g", "120",
                     "-r", "60"}},
        CommandCase{"amf_ddagrab_keeps_gpu_frames", true, plan("h264_amf", "medium", true), {},
                    ddagrab_input,
                    {"-c:v", "h264_amf", "-rc", "cqp", "-qp_i", "18", "-qp_p", "18", "-qp_b", "18",
                     "-g", "120", "-r", "60"}},
        CommandCase{"qsv_ddagrab_maps_frames", true, plan("h264_qsv", "medium", true), {},
                    ddagrab_input,
                    {"-c:v", "h264_qsv", "-global_quality", "18", "-g", "120", "-r", "60", "-vf",
                     "hwmap=derive_device=qsv,format=qsv"}},
        CommandCase{"mf_ddagrab_downloads", true, plan("h264_mf", "medium", true), {},
                    ddagrab_input,
                    {"-c:v", "h264_mf", "-hw_encoding", "1", "-rate_control", "quality",
                     "-quality", "64", "-g", "120", "-r", "60", "-vf",
                     "hwdownload,format=bgra," + bt709 + "nv12"}},
        CommandCase{"nvenc_gdigrab_converts_on_the_cpu", true, plan("h264_nvenc", "medium", false),
                    {}, gdigrab_input,
                    {"-c:v", "h264_nvenc", "-rc", "vbr", "-cq", "18", "-b:v", "0", "-g", "120",
                     "-r", "60", "-vf", bt709 + "nv12"}},
        CommandCase{"x264_x11grab", false, plan("libx264", "faster", false), {}, x11grab_input,
                    {"-c:v", "libx264", "-preset", "faster", "-crf", "18", "-g", "120", "-r", "60",
                     "-vf", bt709 + "yuv420p"}},
        CommandCase{"vaapi_x11grab_uploads", false, plan("h264_vaapi", "medium", false),
                    {"-vaapi_device", "/dev/dri/renderD128"}, x11grab_input,
                    {"-c:v", "h264_vaapi", "-qp", "18", "-g", "120", "-r", "60", "-vf",
                     bt709 + "nv12,hwupload"}}),
    [](const auto& test) { return std::string(test.param.name); });

struct PlanCase {
  const char* name;
  EncoderSurveyResult survey;
  const char* setting;
  const char* quality;
  std::uint32_t fps;
  // Measured speed per preset, where 1.0 would be just real time. An empty optional reaches
  // plan_video as a null pointer and means that nothing was measured.
  std::optional<PresetSpeeds> speeds;
  const char* encoder;
  const char* preset;
  bool ddagrab;
  std::string note;
  // The frame rate to suggest instead, or 0 when there is nothing to suggest.
  std::uint32_t lower_rate;
};

class PlanVideo : public ::testing::TestWithParam<PlanCase> {};

TEST_P(PlanVideo, PicksEncoderPresetGrabberAndNote) {
  const PlanCase& c = GetParam();
  // The pointer leads into the test's own parameter, which outlives the call, so no copy of the
  // speeds is needed.
  const VideoPlan p = plan_video(c.survey, c.setting, c.quality, c.fps, c.speeds ? &*c.speeds : nullptr);
  EXPECT_EQ(p.encoder, c.encoder);
  EXPECT_EQ(p.preset, c.preset);
  EXPECT_EQ(p.desktop_duplication, c.ddagrab);
  EXPECT_EQ(p.note, c.note);
  EXPECT_EQ(p.lower_rate, c.lower_rate);
}

const EncoderSurveyResult linux_plain{};
// Has neither the ddagrab filter nor a hardware encoder, so plans for it must fall back to gdigrab
// and libx264.
const EncoderSurveyResult windows_41{
    .capabilities = {{"libx264"}, {"scale"}}, .working_hardware = {}, .windows = true};
// NVENC is listed both as built into FFmpeg and as working on this machine. The filter list is
// what makes ddagrab available, even when x264 is the encoder.
const EncoderSurveyResult windows_6_nvenc{
    .capabilities = {{"libx264", "h264_nvenc"}, {"scale", "ddagrab"}},
    .working_hardware = {"h264_nvenc"},
    .windows = true};

// In "measured_adjusted" the search starts at the preset of "Hoch", medium at 0.4, passes fast at
// 0.6 and faster at 0.9, and stops at veryfast with 1.5. If the measurements end before a preset
// keeps up, the plan is the provisional veryfast, as if nothing had been measured. "Niedrig"
// already uses ultrafast, so it needs no provisional note. Hardware encoders ignore the speeds:
// 0.2 for medium changes nothing there.
INSTANTIATE_TEST_SUITE_P(
    Table, PlanVideo,
    ::testing::Values(
        PlanCase{"nothing_measured_no_slower_than_veryfast", linux_plain, "Automatisch", "Hoch",
                 60, std::nullopt, "libx264", "veryfast", false,
                 "Hoch – vorläufig: veryfast, bis gemessen ist, was dieser Rechner schafft", 0},
        PlanCase{"measurement_not_down_to_a_preset_that_keeps_up", linux_plain, "Automatisch",
                 "Hoch", 60, PresetSpeeds{{"medium", 0.4}, {"fast", 0.6}}, "libx264", "veryfast", false,
                 "Hoch – vorläufig: veryfast, bis gemessen ist, was dieser Rechner schafft", 0},
        PlanCase{"nothing_measured_own_fast_preset", linux_plain, "Automatisch", "Niedrig", 60,
                 std::nullopt, "libx264", "ultrafast", false, "", 0},
        PlanCase{"measured_adjusted", linux_plain, "Automatisch", "Hoch", 60,
                 PresetSpeeds{{"medium", 0.4}, {"fast", 0.6}, {"faster", 0.9}, {"veryfast", 1.5}},
                 "libx264", "veryfast", false,
                 "Hoch – angepasst: veryfast, damit 60 Bilder/s gehalten werden", 0},
        PlanCase{"own_preset_keeps_up_no_note", linux_plain, "Software (x264)", "Mittel", 30,
                 PresetSpeeds{{"veryfast", 2.0}}, "libx264", "veryfast", false, "", 0},
        PlanCase{"not_even_ultrafast_offers_lower_rate", linux_plain, "Automatisch", "Niedrig",
                 60, PresetSpeeds{{"ultrafast", 0.7}}, "libx264", "ultrafast", false,
                 "Dieser Rechner schafft 60 Bilder/s auch mit „ultrafast“ nicht – besser 30 "
                 "Bilder/s wählen.",
                 30},
        PlanCase{"windows_41_gdigrab", windows_41, "Automatisch", "Mittel", 30, std::nullopt,
                 "libx264", "veryfast", false, "", 0},
        PlanCase{"automatic_takes_working_hardware_no_measurement", windows_6_nvenc,
                 "Automatisch", "Hoch", 60, PresetSpeeds{{"medium", 0.2}}, "h264_nvenc",
                 "medium", true, "", 0},
        PlanCase{"software_chosen_over_hardware", windows_6_nvenc, "libx264", "Hoch", 60,
                 PresetSpeeds{{"medium", 0.2}, {"fast", 1.3}}, "libx264", "fast", true,
                 "Hoch – angepasst: fast, damit 60 Bilder/s gehalten werden", 0},
        PlanCase{"chosen_hardware_not_working_records_x264", windows_41, "h264_nvenc", "Mittel",
                 60, std::nullopt, "libx264", "veryfast", false, "", 0}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(RecordingPace, RepeatedFramesInTheLastStatisticsLineMeanFallingBehind) {
  struct Case {
    const char* log;
    bool behind;
  };
  // The limit is a share of the frames, not a fixed count: 24 repeats in 1200 frames are exactly 2
  // percent and still pass, 25 are too many. FFmpeg rewrites its statistics with a carriage
  // return, so "\r" separates lines here as well. A log with zero frames or without a frame count
  // gives no verdict and counts as keeping up.
  const Case cases[] = {
      {"", false},
      {"frame= 1200 fps= 60 q=-1.0 Lsize= 9000kB time=00:00:20.00 dup=0 drop=0 speed=1x\n", false},
      {"frame= 1200 fps= 60 q=-1.0 Lsize= 9000kB time=00:00:20.00 dup=24 drop=0 speed=1x\n", false},
      {"frame= 1200 fps= 60 q=-1.0 Lsize= 9000kB time=00:00:20.00 dup=25 drop=3 speed=1x\n", true},
      // Only the last line counts: an early burst that settled is no reason.
      {"frame=  100 fps= 60 dup=10 drop=0 speed=1x\rframe= 3000 fps= 60 dup=10 drop=0 speed=1x\n",
       false},
      {"frame= 1200 fps= 60 dup=1000 drop=0 speed=1x\rframe=  60 fps=60 dup=0\n", false},
      {"frame=    0 fps=0.0 q=0.0 size=       0kB time=N/A dup=0 drop=0 speed=N/A\n", false},
      {"no statistics at all dup=9", false},
  };
  for (const Case& c : cases) EXPECT_EQ(recording_fell_behind(c.log), c.behind) << c.log;
}

}  // namespace
}  // namespace ravelo
