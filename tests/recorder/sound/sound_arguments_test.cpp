#include "recorder/sound/sound_arguments.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace ravelo {
namespace {

using Args = std::vector<std::string>;

struct SoundCase {
  const char* what;
  CaptureBackend backend;
  SoundChoice choice;
  SoundArguments expected;
};

TEST(SoundArguments, PerModeAndBackend) {
  const CaptureBackend win = windows_capture_backend();
  const CaptureBackend x11 = linux_capture_backend(":0");
  const Args codec{"-c:a", "aac", "-b:a", "160k"};
  // Pulse inputs are stamped on arrival and come before the screen input
  // (from input 0); DirectShow ones follow the screen input (from 1).
  const auto pulse = [](const char* device) {
    return Args{"-thread_queue_size", "512", "-f", "pulse", "-fragment_size", "3840",
                "-use_wallclock_as_timestamps", "1", "-i", device};
  };
  const auto dshow = [](const char* device) {
    return Args{"-thread_queue_size", "512", "-f", "dshow", "-i", std::string("audio=") + device};
  };
  const auto join = [](Args a, const Args& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  const SoundCase cases[] = {
      {"no sound: no input, no map, no encoder", x11,
       {.mode = SoundMode::none, .device = "mic", .system_device = "@DEFAULT_MONITOR@"},
       {}},
      {"one pulse source", x11, {.mode = SoundMode::device, .device = "mic"},
       {pulse("mic"), {"-map", "0:a:0"}, codec, 1}},
      {"one DirectShow device", win, {.mode = SoundMode::device, .device = "Mikrofon"},
       {dshow("Mikrofon"), {"-map", "1:a:0"}, codec, 1}},
      {"system sound and microphone mixed", x11,
       {.mode = SoundMode::system_and_device, .device = "mic",
        .system_device = "@DEFAULT_MONITOR@"},
       {join(pulse("@DEFAULT_MONITOR@"), pulse("mic")),
        {"-filter_complex", "[0:a][1:a]amix=inputs=2:duration=longest:normalize=0[sound]", "-map",
         "[sound]"},
        codec, 2}},
      {"mixed by an FFmpeg without normalize", win,
       {.mode = SoundMode::system_and_device, .device = "Mikrofon", .system_device = "Stereomix",
        .amix_normalize_option = false},
       {join(dshow("Stereomix"), dshow("Mikrofon")),
        {"-filter_complex", "[1:a][2:a]amix=inputs=2:duration=longest,volume=2[sound]", "-map",
         "[sound]"},
        codec, 2}},
      {"two tracks, system sound first", win,
       {.mode = SoundMode::system_and_device, .device = "Mikrofon", .system_device = "Stereomix",
        .separate_tracks = true},
       {join(dshow("Stereomix"), dshow("Mikrofon")), {"-map", "1:a:0", "-map", "2:a:0"}, codec,
        2}},
      {"two tracks ask nothing of amix", x11,
       {.mode = SoundMode::system_and_device, .device = "mic",
        .system_device = "@DEFAULT_MONITOR@", .separate_tracks = true,
        .amix_normalize_option = false},
       {join(pulse("@DEFAULT_MONITOR@"), pulse("mic")), {"-map", "0:a:0", "-map", "1:a:0"}, codec,
        2}},
  };
  for (const SoundCase& c : cases) {
    const SoundArguments args = sound_arguments(c.backend, c.choice);
    EXPECT_EQ(args.inputs, c.expected.inputs) << c.what;
    EXPECT_EQ(args.maps, c.expected.maps) << c.what;
    EXPECT_EQ(args.codec, c.expected.codec) << c.what;
    EXPECT_EQ(args.input_count, c.expected.input_count) << c.what;
    // Each "-i" opens one sound input.
    EXPECT_EQ(std::count(args.inputs.begin(), args.inputs.end(), "-i"),
              sound_input_count(c.choice.mode))
        << c.what;
  }
}

}  // namespace
}  // namespace ravelo
