/*
 * Checks the FFmpeg arguments that sound_arguments builds for a backend and a sound choice, as
 * text and without starting FFmpeg. Each table row holds a choice and the expected inputs, maps
 * and encoder options, and one loop compares them. Here the sound inputs count from 1 on both
 * backends, which leaves input 0 to whatever the caller puts before them.
 */
#include "recorder/sound_arguments.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ravelo {
namespace {

using Args = std::vector<std::string>;

// One row of the table; `what` names it in a failure message, as the rows share one test.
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
  // The expected lists are compared element by element, so the order of the options counts as well
  // as their values.
  const Args pulse_mic{"-f", "pulse", "-thread_queue_size", "512", "-i", "mic"};
  const Args pulse_monitor{"-f", "pulse", "-thread_queue_size", "512", "-i", "@DEFAULT_MONITOR@"};
  const Args dshow_mic{"-f", "dshow", "-thread_queue_size", "512", "-i", "audio=Mikrofon"};
  const Args dshow_mix{"-f", "dshow", "-thread_queue_size", "512", "-i", "audio=Stereomix"};
  const auto join = [](Args a, const Args& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  // System sound is input 1 and the microphone input 2 whenever both are recorded, which also
  // fixes the track order. amix without normalize halves two inputs, so volume=2 brings them back
  // to their own loudness. A single source or separate tracks are mapped directly and need no
  // filter; the last row shows that a missing normalize option then has no effect.
  const SoundCase cases[] = {
      {"no sound: no input, no map, no encoder", x11,
       {.mode = SoundMode::none, .device = "mic", .system_device = "@DEFAULT_MONITOR@"},
       {}},
      {"one pulse source", x11, {.mode = SoundMode::device, .device = "mic"},
       {pulse_mic, {"-map", "1:a:0"}, codec}},
      {"one DirectShow device", win, {.mode = SoundMode::device, .device = "Mikrofon"},
       {dshow_mic, {"-map", "1:a:0"}, codec}},
      {"system sound and microphone mixed", x11,
       {.mode = SoundMode::system_and_device, .device = "mic",
        .system_device = "@DEFAULT_MONITOR@"},
       {join(pulse_monitor, pulse_mic),
        {"-filter_complex", "[1:a][2:a]amix=inputs=2:duration=longest:normalize=0[sound]", "-map",
         "[sound]"},
        codec}},
      {"mixed by an FFmpeg without normalize", win,
       {.mode = SoundMode::system_and_device, .device = "Mikrofon", .system_device = "Stereomix",
        .amix_normalize_option = false},
       {join(dshow_mix, dshow_mic),
        {"-filter_complex", "[1:a][2:a]amix=inputs=2:duration=longest,volume=2[sound]", "-map",
         "[sound]"},
        codec}},
      {"two tracks, system sound first", win,
       {.mode = SoundMode::system_and_device, .device = "Mikrofon", .system_device = "Stereomix",
        .separate_tracks = true},
       {join(dshow_mix, dshow_mic), {"-map", "1:a:0", "-map", "2:a:0"}, codec}},
      {"two tracks ask nothing of amix", x11,
       {.mode = SoundMode::system_and_device, .device = "mic",
        .system_device = "@DEFAULT_MONITOR@", .separate_tracks = true,
        .amix_normalize_option = false},
       {join(pulse_monitor, pulse_mic), {"-map", "1:a:0", "-map", "2:a:0"}, codec}},
  };
  for (const SoundCase& c : cases) {
    const SoundArguments args = sound_arguments(c.backend, c.choice);
    EXPECT_EQ(args.inputs, c.expected.inputs) << c.what;
    EXPECT_EQ(args.maps, c.expected.maps) << c.what;
    EXPECT_EQ(args.codec, c.expected.codec) << c.what;
    // Each "-i" opens one sound input.
    EXPECT_EQ(std::count(args.inputs.begin(), args.inputs.end(), "-i"),
              sound_input_count(c.choice.mode))
        << c.what;
  }
}

}  // namespace
}  // namespace ravelo
