/*
 * Checks the complete FFmpeg command line of a recording, and that of the stream copy which
 * finishes it. Settings go through recording_request to capture_command, which yields the program,
 * the arguments and the output path; these are compared as whole lists or searched with the small
 * helpers below. FFmpeg gives meaning to position: an option belongs to the next input or output,
 * and maps count inputs in the order they are opened. Many checks are therefore about order, which
 * differs between the Windows and the Linux backend.
 */
#include "recorder/capture/capture_command.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>

#include "main/state/settings_request.h"
#include "platform/system.h"
#include "recorder/capture/recording_arguments.h"
#include "recorder/finishing/stream_copy_arguments.h"

namespace ravelo {
namespace {

// The expected values below follow from these: 60 fps gives -framerate 60, a keyframe every 120
// frames and a screen queue of 120, and "Mittel" gives veryfast with CRF 22. Fields not named keep
// their defaults, which record the whole desktop with the pointer.
ClientConfig sample_config() {
  return {
      .output_dir = "/home/anna/Videos/Ravelo",
      .ffmpeg_path = "ffmpeg",
      .fps = 60,
      .quality = "Mittel",
      .audio_input = "Mikrofon (Realtek(R) Audio)",
  };
}

// The settings' sound, with FFmpeg's mix form as `amix_normalize_option` says.
SoundChoice sound_of(const ClientConfig& config, const CaptureBackend& backend,
                     bool amix_normalize_option) {
  // Fills in what the settings cannot know: whether the installed FFmpeg's amix has the normalize
  // option.
  SoundChoice sound = sound_choice(config, backend);
  sound.amix_normalize_option = amix_normalize_option;
  return sound;
}

// Used where a rule must hold for both backends. The Windows one has to stay first, as
// ProgramIsTrimmedWithoutFallback takes backends[0].
const CaptureBackend backends[] = {windows_capture_backend(), linux_capture_backend(":7")};

std::string backend_name(const CaptureBackend& backend) { return backend.video_format; }

// Every command ends with its output path.
CaptureCommand checked_command(const ClientConfig& config, std::uint64_t seconds,
                               const CaptureBackend& backend) {
  // EXPECT and an if are used because ASSERT can only stand in a function returning void, and
  // back() on an empty list is undefined.
  CaptureCommand command = capture_command(recording_request(config, backend), seconds, backend);
  EXPECT_FALSE(command.arguments.empty());
  if (!command.arguments.empty()) {
    EXPECT_EQ(command.arguments.back(), command.output_path);
  }
  return command;
}

// The value after the first `option`, or "(absent)".
std::string value_of(const std::vector<std::string>& arguments, const std::string& option,
                     std::size_t from = 0) {
  // A `from` at or past the end simply finds nothing, so the result of index_of can be passed on
  // even when the value was missing. "(absent)" then shows up in the failure message instead of a
  // crash.
  for (std::size_t i = from; i + 1 < arguments.size(); ++i) {
    if (arguments[i] == option) return arguments[i + 1];
  }
  return "(absent)";
}

// Gives size() when the value is missing; the tests compare with size() to say that an option must
// not appear.
std::size_t index_of(const std::vector<std::string>& arguments, const std::string& value) {
  return static_cast<std::size_t>(std::find(arguments.begin(), arguments.end(), value) -
                                  arguments.begin());
}

// The -thread_queue_size of the input read with `format` (between the
// previous input's -i and its -f), or "(absent)".
std::string queue_of(const std::vector<std::string>& arguments, const std::string& format) {
  // Walks backwards from the element before the format. i-- > 0 compares before it decrements, so
  // the unsigned index does not wrap on the way to 0. Stopping at -i keeps the queue of the
  // previous input from being taken for this one's.
  for (std::size_t i = index_of(arguments, format); i-- > 0;) {
    if (arguments[i] == "-i") break;
    if (arguments[i] == "-thread_queue_size" && i + 1 < arguments.size()) return arguments[i + 1];
  }
  return "(absent)";
}

TEST(CaptureCommand, WindowsArgumentsInOrder) {
  ClientConfig config = sample_config();
  config.output_dir = "C:\\Users\\Anna\\Videos\\Ravelo";
  const CaptureCommand command = checked_command(config, 1700000000, windows_capture_backend());
  // The separator follows the system the test runs on, not the backend asked for, so the Windows
  // arguments can be checked on Linux too.
  const std::string path = platform::is_windows
                               ? "C:\\Users\\Anna\\Videos\\Ravelo\\ravelo-1700000000.mp4"
                               : "C:\\Users\\Anna\\Videos\\Ravelo/ravelo-1700000000.mp4";
  // The screen is input 0 and the sound input 1, as the two maps say. -frag_duration counts
  // microseconds, so a fragment is closed after about one second even though keyframes are two
  // seconds apart.
  const std::vector<std::string> expected = {
      "-hide_banner", "-y",
      "-thread_queue_size", "120", "-f", "gdigrab", "-framerate", "60", "-draw_mouse", "1",
      "-i", "desktop",
      "-thread_queue_size", "512", "-f", "dshow", "-i", "audio=Mikrofon (Realtek(R) Audio)",
      "-map", "0:v:0", "-map", "1:a:0",
      "-c:v", "libx264", "-preset", "veryfast", "-crf", "22", "-g", "120", "-r", "60",
      "-vf", "scale=out_color_matrix=bt709:out_range=tv,format=yuv420p",
      "-colorspace", "bt709", "-color_primaries", "bt709", "-color_trc", "bt709",
      "-color_range", "tv",
      "-c:a", "aac", "-b:a", "160k",
      "-movflags", "+frag_keyframe+delay_moov+default_base_moof", "-frag_duration", "1000000",
      "-flush_packets", "1", "-f", "mp4", path};
  EXPECT_EQ(command.program, "ffmpeg");
  EXPECT_EQ(command.arguments, expected);
  EXPECT_EQ(command.output_path, path);
}

// Compares the same settings on both backends. Linux opens the sound first, which makes the screen
// input 1 and the sound input 0, and keeps the original time stamps; none of those options may
// appear in the Windows command.
TEST(CaptureCommand, LinuxKeepsTheInputsSharedClock) {
  ClientConfig config = sample_config();
  config.audio_input = "test_sink.monitor";
  const std::vector<std::string> linux_args =
      checked_command(config, 1700000000, linux_capture_backend(":7")).arguments;
  const std::vector<std::string> windows_args =
      checked_command(config, 1700000000, windows_capture_backend()).arguments;
  // The sound input is opened first, so the screen grab starts at once.
  EXPECT_EQ(value_of(linux_args, "-f"), "pulse");
  EXPECT_EQ(value_of(linux_args, "-i"), "test_sink.monitor");
  // The search starts at the first input's name, so it finds the -f of the second input.
  EXPECT_EQ(value_of(linux_args, "-f", index_of(linux_args, "test_sink.monitor")), "x11grab");
  EXPECT_EQ(value_of(linux_args, "-i", index_of(linux_args, "test_sink.monitor")), ":7");
  EXPECT_EQ(value_of(linux_args, "-map"), "1:v:0");
  EXPECT_EQ(value_of(linux_args, "-map", index_of(linux_args, "1:v:0")), "0:a:0");
  EXPECT_EQ(value_of(windows_args, "-f"), "gdigrab");
  EXPECT_EQ(value_of(windows_args, "-map"), "0:v:0");
  // -copyts and the zero start follow the mapping, before the encoders;
  // DirectShow's graph clock is left alone.
  const std::size_t copyts = index_of(linux_args, "-copyts");
  // Stops here if -copyts is missing, as its index would then be size() and the order checks after
  // it would mean nothing.
  ASSERT_LT(copyts, linux_args.size());
  EXPECT_GT(copyts, index_of(linux_args, "0:a:0"));
  EXPECT_LT(copyts, index_of(linux_args, "-c:v"));
  EXPECT_EQ(value_of(linux_args, "-avoid_negative_ts"), "make_zero");
  // The sound input is stamped on arrival, in small pieces (pulse only).
  const std::size_t sound = index_of(linux_args, "pulse");
  EXPECT_EQ(value_of(linux_args, "-use_wallclock_as_timestamps", sound), "1");
  EXPECT_EQ(value_of(linux_args, "-fragment_size", sound), "3840");
  // An input option counts only for the -i that follows it; behind the device's name it would
  // apply to the screen input.
  EXPECT_LT(index_of(linux_args, "-use_wallclock_as_timestamps"), index_of(linux_args, "test_sink.monitor"));
  EXPECT_EQ(index_of(windows_args, "-use_wallclock_as_timestamps"), windows_args.size());
  EXPECT_EQ(index_of(windows_args, "-fragment_size"), windows_args.size());
  EXPECT_EQ(index_of(windows_args, "-copyts"), windows_args.size());
  EXPECT_EQ(index_of(windows_args, "-avoid_negative_ts"), windows_args.size());
}

// The rate is held within 15 to 120, and the keyframe interval is twice the result. The queue is
// twice the rate too, but held within 32 to 128: 15 fps gives 30, raised to 32; 30 fps gives 60;
// 120 fps gives 240, lowered to 128. The largest 32-bit rate must be limited before it is doubled,
// or the product would wrap around.
TEST(CaptureCommand, FrameRateSetsInputOutputKeyframesAndScreenQueue) {
  struct Case {
    std::uint32_t fps;
    const char* rate;
    const char* keyframe_interval;
    const char* screen_queue;  // two seconds of frames, 32..128
  };
  const Case cases[] = {
      {0, "15", "30", "32"},     {14, "15", "30", "32"},    {15, "15", "30", "32"},
      {16, "16", "32", "32"},    {30, "30", "60", "60"},    {60, "60", "120", "120"},
      {120, "120", "240", "128"}, {121, "120", "240", "128"},
      {std::numeric_limits<std::uint32_t>::max(), "120", "240", "128"},
  };
  for (const CaptureBackend& backend : backends) {
    for (const Case& c : cases) {
      ClientConfig config = sample_config();
      config.fps = c.fps;
      const auto arguments = checked_command(config, 1, backend).arguments;
      const std::string trace = backend_name(backend) + " fps " + std::to_string(c.fps);
      EXPECT_EQ(value_of(arguments, "-framerate"), c.rate) << trace;
      EXPECT_EQ(value_of(arguments, "-r"), c.rate) << trace;
      EXPECT_EQ(value_of(arguments, "-g"), c.keyframe_interval) << trace;
      // The backend's video format is also the value of the screen input's -f, which is how
      // queue_of finds the right input.
      EXPECT_EQ(queue_of(arguments, backend.video_format), c.screen_queue) << trace;
      // The sound input keeps its own, larger queue.
      EXPECT_EQ(queue_of(arguments, backend.audio_format), "512") << trace;
    }
  }
}

// Each row holds the label, the x264 preset and the CRF, where a lower CRF means better quality.
// Only the exact labels count: a different case, an added blank or an unknown word gets the values
// of "Mittel".
TEST(CaptureCommand, QualityLabelsMatchExactly) {
  const std::tuple<const char*, const char*, const char*> cases[] = {
      {"Hoch", "medium", "18"},       {"Niedrig", "ultrafast", "27"}, {"Mittel", "veryfast", "22"},
      {"hoch", "veryfast", "22"},     {"HOCH", "veryfast", "22"},     {" Hoch", "veryfast", "22"},
      {"Hoch ", "veryfast", "22"},    {"", "veryfast", "22"},         {"Ultra", "veryfast", "22"},
  };
  for (const auto& [quality, preset, crf] : cases) {
    // Checked at the function first and then in the full command, so that a failure tells whether
    // the table or its use is at fault.
    EXPECT_EQ(quality_settings(quality), (QualitySettings{preset, crf})) << quality;
    for (const CaptureBackend& backend : backends) {
      ClientConfig config = sample_config();
      config.quality = quality;
      const auto arguments = checked_command(config, 1, backend).arguments;
      EXPECT_EQ(value_of(arguments, "-preset"), preset) << backend_name(backend) << " '" << quality << "'";
      EXPECT_EQ(value_of(arguments, "-crf"), crf) << backend_name(backend) << " '" << quality << "'";
    }
  }
}

// The streams are copied without encoding them again, and +faststart moves the index to the front
// of the file. -f mp4 has to be given because the temporary name ends in ".saving-7-0", from which
// FFmpeg could not tell the format. Progress goes to stderr (pipe:2).
TEST(FinishingArguments, CopyEveryStreamWithTheIndexInFront) {
  const std::vector<std::string> expected = {
      "-hide_banner", "-nostdin", "-y", "-i", "in.mp4", "-map", "0", "-c", "copy",
      "-movflags", "+faststart", "-nostats", "-progress", "pipe:2", "-f", "mp4", "in.mp4.saving-7-0"};
  EXPECT_EQ(finishing_arguments("in.mp4", "in.mp4.saving-7-0"), expected);
}

// White space is meant in the Unicode sense, so no-break, em and ideographic spaces are removed at
// both ends as well. Quotes and equals signs inside a name stay as they are: arguments are kept as
// a list and need no escaping here.
TEST(CaptureCommand, AudioDeviceIsTrimmedWithDefaultWhenEmpty) {
  const std::pair<const char*, const char*> cases[] = {
      {"", "default"},
      {" \t ", "default"},
      {"\xC2\xA0\xC2\x85\r\n\v\f", "default"},  // no-break space, NEL, CR, LF, VT, FF
      {"  Mikrofon (Realtek(R) Audio)\t", "Mikrofon (Realtek(R) Audio)"},
      {"\xE2\x80\x83Line In\xE3\x80\x80", "Line In"},  // em space, ideographic space
      {"Mic \"A\" = 1", "Mic \"A\" = 1"},
      {"default", "default"},
  };
  for (const auto& [input, device] : cases) {
    ClientConfig config = sample_config();
    config.audio_input = input;
    const auto windows_args = checked_command(config, 1, windows_capture_backend()).arguments;
    // Starts behind the screen's input name, so the next -i is the sound's. On Linux the sound
    // comes first and the first -i is already the right one.
    EXPECT_EQ(value_of(windows_args, "-i", index_of(windows_args, "desktop") + 1),
              std::string("audio=") + device)
        << "'" << input << "'";
    const auto linux_args = checked_command(config, 1, linux_capture_backend(":7")).arguments;
    EXPECT_EQ(value_of(linux_args, "-i"), device)
        << "'" << input << "'";
  }
}

// Blanks inside the path stay, and so does an empty result: unlike the sound device, the program
// gets no default name when nothing is left.
TEST(CaptureCommand, ProgramIsTrimmedWithoutFallback) {
  const std::pair<const char*, const char*> cases[] = {
      {"ffmpeg", "ffmpeg"},
      {" \tC:\\Tools\\ffmpeg.exe\r\n", "C:\\Tools\\ffmpeg.exe"},
      {"\xC2\xA0/opt/ffmpeg dir/ffmpeg ", "/opt/ffmpeg dir/ffmpeg"},
      {"   ", ""},
      {"", ""},
  };
  for (const auto& [path, program] : cases) {
    ClientConfig config = sample_config();
    config.ffmpeg_path = path;
    EXPECT_EQ(checked_command(config, 1, backends[0]).program, program) << "'" << path << "'";
  }
}

// The folder is trimmed, and a separator is added only if one is needed. "/videos/" gets no second
// one; a backslash ends a folder on Windows but is an ordinary character on Linux, so "C:\Videos\"
// gets a slash there. "C:" stays without one on Windows, which means the current folder of that
// drive. With an empty folder the bare file name remains.
TEST(CaptureCommand, OutputPathJoinsTrimmedFolderAndFileName) {
  struct Case {
    const char* output_dir;
    const char* on_linux;
    const char* on_windows;
  };
  const Case cases[] = {
      {"", "ravelo-42.mp4", "ravelo-42.mp4"},
      {" \t ", "ravelo-42.mp4", "ravelo-42.mp4"},
      {"/videos", "/videos/ravelo-42.mp4", "/videos\\ravelo-42.mp4"},
      {"  /videos/  ", "/videos/ravelo-42.mp4", "/videos/ravelo-42.mp4"},
      {"C:\\Videos\\", "C:\\Videos\\/ravelo-42.mp4", "C:\\Videos\\ravelo-42.mp4"},
      {"C:\\Videos", "C:\\Videos/ravelo-42.mp4", "C:\\Videos\\ravelo-42.mp4"},
      {"C:", "C:/ravelo-42.mp4", "C:ravelo-42.mp4"},
      {"Aufnahmen", "Aufnahmen/ravelo-42.mp4", "Aufnahmen\\ravelo-42.mp4"},
      {"/home/j\xC3\xBCrgen/Mein Ordner", "/home/j\xC3\xBCrgen/Mein Ordner/ravelo-42.mp4",
       "/home/j\xC3\xBCrgen/Mein Ordner\\ravelo-42.mp4"},
  };
  // The path depends on the platform alone, so both backends must give the same one.
  for (const CaptureBackend& backend : backends) {
    for (const Case& c : cases) {
      ClientConfig config = sample_config();
      config.output_dir = c.output_dir;
      EXPECT_EQ(checked_command(config, 42, backend).output_path,
                platform::is_windows ? c.on_windows : c.on_linux)
          << backend_name(backend) << " '" << c.output_dir << "'";
    }
  }
}

TEST(CaptureCommand, DefaultBackendIsThisPlatforms) {
  // linux_capture_backend needs a display name, so away from Windows the expected backend is the
  // current one itself. The check of the first -f below then ties it to the platform: the screen
  // comes first on Windows, the sound on Linux.
  const CaptureBackend backend =
      platform::is_windows ? windows_capture_backend() : current_capture_backend();
  const CaptureCommand command = capture_command(recording_request(sample_config()), 7);
  EXPECT_EQ(command.arguments,
            capture_command(recording_request(sample_config(), backend), 7, backend).arguments);
  EXPECT_EQ(value_of(command.arguments, "-f"), platform::is_windows ? "gdigrab" : "pulse");
}

// The chosen area's options stand in the screen input; the sound inputs,
// their maps and their encoder come and go with the sound mode.
TEST(CaptureCommand, TakesTheChosenAreaAndSoundInOrder) {
  ClientConfig config = sample_config();
  config.sound = "none";
  const CaptureBackend backend = linux_capture_backend(":7");
  // Inputs passed in replace those capture_command would make from the settings. The video part
  // holds only the area's options and the input's name; queue, format and frame rate are put in
  // front of it by the command, as `screen` shows.
  CaptureInputs inputs{
      .video = {"-draw_mouse", "0", "-video_size", "640x360", "-i", ":7+10,20"},
      .sound = sound_arguments(backend, sound_of(config, backend, true)),
  };
  const std::vector<std::string> screen = {
      "-thread_queue_size", "120", "-f", "x11grab", "-framerate", "60", "-draw_mouse", "0",
      "-video_size", "640x360", "-i", ":7+10,20"};
  const std::vector<std::string> encoder = {
      "-copyts", "-avoid_negative_ts", "make_zero",
      "-c:v", "libx264", "-preset", "veryfast", "-crf", "22", "-g", "120", "-r", "60",
      "-vf", "scale=out_color_matrix=bt709:out_range=tv,format=yuv420p",
      "-colorspace", "bt709", "-color_primaries", "bt709", "-color_trc", "bt709",
      "-color_range", "tv"};
  const std::vector<std::string> container = {
      "-movflags", "+frag_keyframe+delay_moov+default_base_moof", "-frag_duration", "1000000",
      "-flush_packets", "1", "-f", "mp4"};
  // Joins the pieces in order, so that each expected command below reads as its sequence of
  // sections.
  const auto joined = [](std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
  };

  // Without sound the screen is input 0 on Linux as well, and the container options follow the
  // video encoder directly, with no -c:a or -b:a between them.
  const CaptureCommand silent = capture_command(recording_request(config, backend), 5, backend, inputs);
  EXPECT_EQ(silent.arguments, joined({{"-hide_banner", "-y"}, screen, {"-map", "0:v:0"}, encoder,
                                      container, {silent.output_path}}));

  // Two pulse inputs first (0 and 1), the screen third.
  config.sound = "system_and_device";
  config.separate_tracks = true;
  // The inputs hold finished arguments, so a change of the settings has no effect until they are
  // built again.
  inputs.sound = sound_arguments(backend, sound_of(config, backend, true));
  const CaptureCommand two = capture_command(recording_request(config, backend), 5, backend, inputs);
  const std::vector<std::string> pulse = {"-thread_queue_size", "512", "-f", "pulse",
                                          "-fragment_size", "3840",
                                          "-use_wallclock_as_timestamps", "1", "-i"};
  // With separate tracks each sound input gets its own map, 0:a:0 for the system and 1:a:0 for the
  // microphone, and the screen moves to input 2. One -c:a and one -b:a are enough, as they apply
  // to every audio stream of the output.
  EXPECT_EQ(two.arguments,
            joined({{"-hide_banner", "-y"}, pulse, {"@DEFAULT_MONITOR@"}, pulse,
                    {"Mikrofon (Realtek(R) Audio)"}, screen,
                    {"-map", "2:v:0", "-map", "0:a:0", "-map", "1:a:0"}, encoder,
                    {"-c:a", "aac", "-b:a", "160k"}, container, {two.output_path}}));

  // DirectShow's inputs follow the screen input: the mix reads 1 and 2.
  config.separate_tracks = false;
  const CaptureBackend windows = windows_capture_backend();
  inputs.video = {"-draw_mouse", "1", "-offset_x", "-1280", "-offset_y", "0", "-video_size",
                  "1280x1024", "-i", "desktop"};
  inputs.sound = sound_arguments(windows, sound_of(config, windows, false));
  const auto mixed = capture_command(recording_request(config, windows), 5, windows, inputs).arguments;
  EXPECT_EQ(value_of(mixed, "-map"), "0:v:0");
  // With two inputs amix halves each one, and volume=2 brings the level back where normalize
  // cannot be switched off. The result is named [sound], and that label is mapped in place of an
  // input's stream.
  EXPECT_EQ(value_of(mixed, "-filter_complex"),
            "[1:a][2:a]amix=inputs=2:duration=longest,volume=2[sound]");
  // The first -map belongs to the video, so the search for the sound's begins at the filter.
  EXPECT_EQ(value_of(mixed, "-map", index_of(mixed, "-filter_complex")), "[sound]");
  EXPECT_EQ(value_of(mixed, "-offset_x"), "-1280");
  EXPECT_LT(index_of(mixed, "-offset_x"), index_of(mixed, "desktop"));
  // The screen must stay ahead of both sound inputs, otherwise the numbers 1 and 2 in the mix
  // would point to the wrong ones.
  EXPECT_LT(index_of(mixed, "desktop"), index_of(mixed, "audio=Mikrofon (Realtek(R) Audio)"));
}

TEST(RecordingFileName, IsDecimalSecondsWithoutPadding) {
  EXPECT_EQ(recording_file_name(0), "ravelo-0.mp4");
  EXPECT_EQ(recording_file_name(7), "ravelo-7.mp4");
  EXPECT_EQ(recording_file_name(1700000000), "ravelo-1700000000.mp4");
  // The largest 64-bit value must be printed in full; passed through a signed type it would come
  // out as -1.
  EXPECT_EQ(recording_file_name(std::numeric_limits<std::uint64_t>::max()),
            "ravelo-18446744073709551615.mp4");
}

}  // namespace
}  // namespace ravelo
