/*
 * Checks the complete FFmpeg command built from the client's settings, argument by argument. Most
 * tests change one field of a common sample configuration, build the command through a helper that
 * checks its shape, and then look at fixed positions in the argument list. Those positions hold
 * only while the command has one screen input and one sound input, so the test with other inputs
 * compares whole lists instead. Both backends are built explicitly and run on either platform, but
 * the separator in the output path follows the platform of the build.
 */
#include "recorder/capture_command.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "platform/system.h"

namespace ravelo {
namespace {

// "Mittel" stands for veryfast and CRF 22 in the expected lists. The device name contains spaces
// and brackets on purpose for the comparison: it has to arrive as one argument, without quotes or
// escapes.
ClientConfig sample_config() {
  return {
      .output_dir = "/home/anna/Videos/Ravelo",
      .ffmpeg_path = "ffmpeg",
      .fps = 60,
      .quality = "Mittel",
      .audio_input = "Mikrofon (Realtek(R) Audio)",
  };
}

// The order counts, because the program test picks the Windows backend by index 0.
const CaptureBackend backends[] = {windows_capture_backend(), linux_capture_backend(":7")};

std::string backend_name(const CaptureBackend& backend) { return backend.video_format; }

// Every command has the same shape: 35 arguments, the output path last.
CaptureCommand checked_command(const ClientConfig& config, std::uint64_t seconds,
                               const CaptureBackend& backend) {
  // ASSERT macros need a function that returns void, so a wrong length is reported here without
  // stopping. That is why the last element is read only after the check for an empty list.
  CaptureCommand command = capture_command(config, seconds, backend);
  EXPECT_EQ(command.arguments.size(), 35u);
  if (!command.arguments.empty()) {
    EXPECT_EQ(command.arguments.back(), command.output_path);
  }
  return command;
}

TEST(CaptureCommand, WindowsArgumentsInOrder) {
  ClientConfig config = sample_config();
  config.output_dir = "C:\\Users\\Anna\\Videos\\Ravelo";
  const CaptureCommand command = checked_command(config, 1700000000, windows_capture_backend());
  // The file name is joined with the build platform's separator even though the backend is the
  // Windows one, hence the mixed slashes when this runs on Linux.
  const std::string path = platform::is_windows
                               ? "C:\\Users\\Anna\\Videos\\Ravelo\\ravelo-1700000000.mp4"
                               : "C:\\Users\\Anna\\Videos\\Ravelo/ravelo-1700000000.mp4";
  const std::vector<std::string> expected = {
      "-hide_banner", "-y", "-f", "gdigrab", "-framerate", "60", "-draw_mouse", "1", "-i", "desktop",
      "-f", "dshow", "-thread_queue_size", "512", "-i", "audio=Mikrofon (Realtek(R) Audio)",
      "-map", "0:v:0", "-map", "1:a:0", "-c:v", "libx264", "-preset", "veryfast", "-crf", "22",
      "-pix_fmt", "yuv420p", "-c:a", "aac", "-b:a", "160k", "-movflags", "+faststart", path};
  EXPECT_EQ(command.program, "ffmpeg");
  EXPECT_EQ(command.arguments, expected);
  EXPECT_EQ(command.output_path, path);
}

TEST(CaptureCommand, LinuxArgumentsInOrder) {
  ClientConfig config = sample_config();
  // PulseAudio takes the source name as it is, while the DirectShow input above needs "audio=" in
  // front of it.
  config.audio_input = "test_sink.monitor";
  const CaptureCommand command = checked_command(config, 1700000000, linux_capture_backend(":7"));
  const std::string path = platform::is_windows ? "/home/anna/Videos/Ravelo\\ravelo-1700000000.mp4"
                                                : "/home/anna/Videos/Ravelo/ravelo-1700000000.mp4";
  const std::vector<std::string> expected = {
      "-hide_banner", "-y", "-f", "x11grab", "-framerate", "60", "-draw_mouse", "1", "-i", ":7",
      "-f", "pulse", "-thread_queue_size", "512", "-i", "test_sink.monitor",
      "-map", "0:v:0", "-map", "1:a:0", "-c:v", "libx264", "-preset", "veryfast", "-crf", "22",
      "-pix_fmt", "yuv420p", "-c:a", "aac", "-b:a", "160k", "-movflags", "+faststart", path};
  EXPECT_EQ(command.arguments, expected);
  EXPECT_EQ(command.output_path, path);
}

TEST(CaptureCommand, FrameRateIsClampedTo15To120) {
  // Covers both limits and their neighbours: 14 is raised to 15 while 16 stays, and 121 is lowered
  // to 120. Zero and the largest 32-bit value must end at the limits too.
  const std::pair<std::uint32_t, const char*> cases[] = {
      {0, "15"},   {14, "15"},   {15, "15"},  {16, "16"},
      {30, "30"},  {60, "60"},   {120, "120"}, {121, "120"},
      {std::numeric_limits<std::uint32_t>::max(), "120"},
  };
  for (const CaptureBackend& backend : backends) {
    for (const auto& [fps, expected] : cases) {
      ClientConfig config = sample_config();
      config.fps = fps;
      // Position 5 is the value after "-framerate".
      EXPECT_EQ(checked_command(config, 1, backend).arguments[5], expected)
          << backend_name(backend) << " fps " << fps;
    }
  }
}

TEST(CaptureCommand, QualityLabelsMatchExactly) {
  // Labels are neither trimmed nor compared without case, unlike the trimmed folder and device
  // name. So "hoch" and " Hoch" count as unknown and get the values of "Mittel", veryfast and 22.
  const std::tuple<const char*, const char*, const char*> cases[] = {
      {"Hoch", "medium", "18"},       {"Niedrig", "ultrafast", "27"}, {"Mittel", "veryfast", "22"},
      {"hoch", "veryfast", "22"},     {"HOCH", "veryfast", "22"},     {" Hoch", "veryfast", "22"},
      {"Hoch ", "veryfast", "22"},    {"", "veryfast", "22"},         {"Ultra", "veryfast", "22"},
  };
  for (const auto& [quality, preset, crf] : cases) {
    EXPECT_EQ(quality_settings(quality), (QualitySettings{preset, crf})) << quality;
    for (const CaptureBackend& backend : backends) {
      ClientConfig config = sample_config();
      config.quality = quality;
      const CaptureCommand command = checked_command(config, 1, backend);
      EXPECT_EQ(command.arguments[22], "-preset");
      EXPECT_EQ(command.arguments[23], preset) << backend_name(backend) << " '" << quality << "'";
      EXPECT_EQ(command.arguments[24], "-crf");
      EXPECT_EQ(command.arguments[25], crf) << backend_name(backend) << " '" << quality << "'";
    }
  }
}

TEST(CaptureCommand, AudioDeviceIsTrimmedWithDefaultWhenEmpty) {
  // Trimming covers Unicode white space in UTF-8 as well as the ASCII kind, but touches the ends
  // only: inner spaces, quotes and the equals sign stay. A name made up entirely of white space
  // counts as empty and becomes "default".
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
    // Position 15 is the value of the sound input's "-i". The prefix is added after trimming, so
    // an empty name gives "audio=default".
    EXPECT_EQ(checked_command(config, 1, windows_capture_backend()).arguments[15],
              std::string("audio=") + device)
        << "'" << input << "'";
    EXPECT_EQ(checked_command(config, 1, linux_capture_backend(":7")).arguments[15], device)
        << "'" << input << "'";
  }
}

TEST(CaptureCommand, ProgramIsTrimmedWithoutFallback) {
  // A blank path stays empty instead of turning into "ffmpeg", in contrast to the sound device
  // with its default.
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

TEST(CaptureCommand, OutputPathJoinsTrimmedFolderAndFileName) {
  struct Case {
    const char* output_dir;
    const char* on_linux;
    const char* on_windows;
  };
  // An empty folder gives the bare file name, and an existing trailing separator is not doubled. A
  // backslash is an ordinary character on Linux, so "C:\Videos\" still gets a slash there. On
  // Windows "C:" is joined without a separator, which names the current folder of that drive.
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
  // The expected path is the same for both backends, since the grabber has no influence on the
  // join.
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
  // The overload without a backend has to choose one itself.
  const CaptureCommand command = capture_command(sample_config(), 7);
  // Stops the test on a wrong length, because the next lines read fixed positions.
  ASSERT_EQ(command.arguments.size(), 35u);
  EXPECT_EQ(command.arguments[3], platform::is_windows ? "gdigrab" : "x11grab");
  EXPECT_EQ(command.arguments[11], platform::is_windows ? "dshow" : "pulse");
}

TEST(CaptureCommand, TakesTheChosenAreaAndSoundInOrder) {
  ClientConfig config = sample_config();
  config.sound = "none";
  const CaptureBackend backend = linux_capture_backend(":7");
  // The given video arguments take the place of the default mouse and "-i" options, while the
  // format and frame rate in front of them still come from the backend and the settings.
  CaptureInputs inputs{
      .video = {"-draw_mouse", "0", "-video_size", "640x360", "-i", ":7+10,20"},
      .sound = sound_arguments(backend, sound_choice(config, backend, true)),
  };
  // Called directly because the helper insists on 35 arguments. Without sound the second "-map"
  // and the audio codec options have to disappear along with the input.
  const CaptureCommand silent = capture_command(config, 5, backend, inputs);
  const std::vector<std::string> video_only = {
      "-hide_banner", "-y", "-f", "x11grab", "-framerate", "60", "-draw_mouse", "0", "-video_size",
      "640x360", "-i", ":7+10,20", "-map", "0:v:0", "-c:v", "libx264", "-preset", "veryfast",
      "-crf", "22", "-pix_fmt", "yuv420p", "-movflags", "+faststart", silent.output_path};
  EXPECT_EQ(silent.arguments, video_only);

  config.sound = "system_and_device";
  config.separate_tracks = true;
  // The sound arguments must be built again after the settings change, while the video part is
  // reused. System sound becomes input 1 and the device input 2, and with separate tracks each
  // gets its own "-map" instead of being mixed.
  inputs.sound = sound_arguments(backend, sound_choice(config, backend, true));
  const CaptureCommand two = capture_command(config, 5, backend, inputs);
  const std::vector<std::string> two_tracks = {
      "-hide_banner", "-y", "-f", "x11grab", "-framerate", "60", "-draw_mouse", "0", "-video_size",
      "640x360", "-i", ":7+10,20", "-f", "pulse", "-thread_queue_size", "512", "-i",
      "@DEFAULT_MONITOR@", "-f", "pulse", "-thread_queue_size", "512", "-i",
      "Mikrofon (Realtek(R) Audio)", "-map", "0:v:0", "-map", "1:a:0", "-map", "2:a:0", "-c:v",
      "libx264", "-preset", "veryfast", "-crf", "22", "-pix_fmt", "yuv420p", "-c:a", "aac", "-b:a",
      "160k", "-movflags", "+faststart", two.output_path};
  EXPECT_EQ(two.arguments, two_tracks);
}

TEST(RecordingFileName, IsDecimalSecondsWithoutPadding) {
  EXPECT_EQ(recording_file_name(0), "ravelo-0.mp4");
  EXPECT_EQ(recording_file_name(7), "ravelo-7.mp4");
  EXPECT_EQ(recording_file_name(1700000000), "ravelo-1700000000.mp4");
  // The largest 64-bit value has 20 digits. A detour through a signed type would turn it into -1.
  EXPECT_EQ(recording_file_name(std::numeric_limits<std::uint64_t>::max()),
            "ravelo-18446744073709551615.mp4");
}

}  // namespace
}  // namespace ravelo
