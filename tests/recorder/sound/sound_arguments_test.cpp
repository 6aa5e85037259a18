/*
 * Checks the FFmpeg arguments that sound_arguments builds for a backend and a sound choice, first
 * as text and then by running FFmpeg. The text test compares inputs, maps, encoder options and the
 * input count with a table put together by small helpers. The second test swaps the real sound
 * devices for generated signals and encodes them twice, with plain maps and with the measuring
 * maps. The encoded packets must be the same, and the log of the measuring run must yield the
 * expected number of levels for each source.
 */
#include "recorder/sound/sound_arguments.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/process.h"
#include "platform/system.h"
#include "recorder/ffmpeg/level_lines.h"

namespace ravelo {
namespace {

using Args = std::vector<std::string>;

// One row of the table; `what` is printed when a comparison fails, since all rows share one test.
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
    // The options stand before "-i" because FFmpeg applies input options to the next input named.
    return Args{"-thread_queue_size", "512", "-f", "pulse", "-fragment_size", "3840",
                "-use_wallclock_as_timestamps", "1", "-i", device};
  };
  const auto dshow = [](const char* device) {
    return Args{"-thread_queue_size", "512", "-f", "dshow", "-i", std::string("audio=") + device};
  };
  // Each source splits into the file's sound and a branch measured by
  // named filters, whose level lines the reader takes out of the log.
  const auto measured = [](const char* input, const char* source) {
    // `input` is FFmpeg's input number and `source` Ravelo's own count from 0, and the two differ
    // on DirectShow: measured("1", "0") starts with "[1:a]asplit[s0][m0]". The name after "@" puts
    // the source number into the log lines, which tells two meters apart. reset=1 starts the
    // statistics anew for each frame, so a level covers 4800 samples and not the whole recording.
    // The anullsink ends the branch, as a filter output may not be left unconnected.
    const std::string s(source);
    return std::string("[") + input + ":a]asplit[s" + s + "][m" + s + "];[m" + s +
           "]asetnsamples=n=4800,astats@ravelo_level_" + s +
           "=metadata=1:reset=1,ametadata@ravelo_level_" + s +
           "=mode=print:key=lavfi.astats.Overall.RMS_level,anullsink";
  };
  // Takes the first list by value, so the caller's list stays as it was.
  const auto join = [](Args a, const Args& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  // Expected values stand in the order inputs, maps, codec, input count. The pulse row writes its
  // filter text out in full, so a slip in the measured() helper would not go unnoticed. System
  // sound comes before the device: under DirectShow it is input 1 and source 0, the microphone
  // input 2 and source 1. Without the normalize option amix scales two inputs to half, which
  // volume=2 makes up for; with separate tracks there is no amix, so that option must change
  // nothing.
  const SoundCase cases[] = {
      {"no sound: no input, no map, no encoder", x11,
       {.mode = SoundMode::none, .device = "mic", .system_device = "@DEFAULT_MONITOR@"},
       {}},
      {"one pulse source", x11, {.mode = SoundMode::device, .device = "mic"},
       {pulse("mic"),
        {"-filter_complex",
         "[0:a]asplit[s0][m0];[m0]asetnsamples=n=4800,astats@ravelo_level_0=metadata=1:reset=1,"
         "ametadata@ravelo_level_0=mode=print:key=lavfi.astats.Overall.RMS_level,anullsink",
         "-map", "[s0]"},
        codec, 1}},
      {"one DirectShow device", win, {.mode = SoundMode::device, .device = "Mikrofon"},
       {dshow("Mikrofon"), {"-filter_complex", measured("1", "0"), "-map", "[s0]"}, codec, 1}},
      {"system sound and microphone mixed", x11,
       {.mode = SoundMode::system_and_device, .device = "mic",
        .system_device = "@DEFAULT_MONITOR@"},
       {join(pulse("@DEFAULT_MONITOR@"), pulse("mic")),
        {"-filter_complex",
         measured("0", "0") + ";" + measured("1", "1") +
             ";[s0][s1]amix=inputs=2:duration=longest:normalize=0[sound]",
         "-map", "[sound]"},
        codec, 2}},
      {"mixed by an FFmpeg without normalize", win,
       {.mode = SoundMode::system_and_device, .device = "Mikrofon", .system_device = "Stereomix",
        .amix_normalize_option = false},
       {join(dshow("Stereomix"), dshow("Mikrofon")),
        {"-filter_complex",
         measured("1", "0") + ";" + measured("2", "1") +
             ";[s0][s1]amix=inputs=2:duration=longest,volume=2[sound]",
         "-map", "[sound]"},
        codec, 2}},
      {"two tracks, system sound first", win,
       {.mode = SoundMode::system_and_device, .device = "Mikrofon", .system_device = "Stereomix",
        .separate_tracks = true},
       {join(dshow("Stereomix"), dshow("Mikrofon")),
        {"-filter_complex", measured("1", "0") + ";" + measured("2", "1"), "-map", "[s0]", "-map",
         "[s1]"},
        codec, 2}},
      {"two tracks ask nothing of amix", x11,
       {.mode = SoundMode::system_and_device, .device = "mic",
        .system_device = "@DEFAULT_MONITOR@", .separate_tracks = true,
        .amix_normalize_option = false},
       {join(pulse("@DEFAULT_MONITOR@"), pulse("mic")),
        {"-filter_complex", measured("0", "0") + ";" + measured("1", "1"), "-map", "[s0]", "-map",
         "[s1]"},
        codec, 2}},
  };
  // The "-i" count is held against sound_input_count as well, because the inputs are built and
  // counted by different functions.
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

// The real FFmpeg (5.1 here, 4.1 under wine) records the same sound with
// the measuring branches as with plain maps: every encoded packet alike
// (framemd5: time, size and checksum), and the levels come out.
TEST(SoundArguments, MeasuringLeavesTheRecordedSoundAlone) {
  // Used on Windows too: the backend's own inputs are not run here, and its numbering from 0 fits
  // the generated sources, which are the sole inputs.
  const CaptureBackend x11 = linux_capture_backend(":0");  // sound inputs from 0
  // Each source takes exactly four arguments, which the slice in `run` relies on. The fixed seed
  // makes the noise the same in both runs; otherwise the checksums could not match.
  const Args sources = {"-f", "lavfi", "-i", "sine=f=440:r=48000:d=3", "-f", "lavfi", "-i",
                        "anoisesrc=r=48000:a=0.1:d=3:seed=7"};
  const bool normalize = !platform::is_windows;  // amix's option came with FFmpeg 4.4
  struct Case {
    const char* what;
    SoundChoice choice;
    Args plain_maps;
  };
  // The device names are placeholders, as only the maps and codec of the result are used. The
  // mixed row needs the same normalize value on both sides, or the two mixes would be built from
  // different filters.
  const Case cases[] = {
      {"one source", {.mode = SoundMode::device, .device = "a"}, {"-map", "0:a:0"}},
      {"two tracks",
       {.mode = SoundMode::system_and_device, .device = "a", .system_device = "b",
        .separate_tracks = true},
       {"-map", "0:a:0", "-map", "1:a:0"}},
      {"mixed",
       {.mode = SoundMode::system_and_device, .device = "a", .system_device = "b",
        .amix_normalize_option = normalize},
       {"-filter_complex", mix_filter(normalize, "[0:a]", "[1:a]"), "-map", "[sound]"}},
  };
  for (const Case& c : cases) {
    const SoundArguments measured = sound_arguments(x11, c.choice);
    // Takes the first 4 arguments for one source and all 8 for two, so FFmpeg opens no input that
    // the maps leave out. Both runs share the inputs and the codec, which leaves the maps as the
    // single difference. The packet list goes to standard output, while the level lines arrive on
    // standard error.
    const auto run = [&](const Args& maps) {
      Args args = {"-hide_banner", "-nostdin"};
      args.insert(args.end(), sources.begin(),
                  sources.begin() + 4 * sound_input_count(c.choice.mode));
      args.insert(args.end(), maps.begin(), maps.end());
      args.insert(args.end(), measured.codec.begin(), measured.codec.end());
      args.insert(args.end(), {"-f", "framemd5", "-"});
      return platform::run_to_completion("ffmpeg", args);
    };
    const auto plain = run(c.plain_maps);
    const auto with_meters = run(measured.maps);
    // A failed ASSERT leaves the whole test, so the results below are read only after both
    // programs ran.
    ASSERT_TRUE(plain && with_meters) << c.what;
    ASSERT_EQ(plain->exit_code, 0) << c.what << plain->err;
    ASSERT_EQ(with_meters->exit_code, 0) << c.what << with_meters->err;
    // Two empty outputs would be equal as well, so the plain run must first show a real packet
    // list.
    EXPECT_GT(plain->out.size(), 1000u) << c.what;
    EXPECT_EQ(with_meters->out, plain->out) << c.what;

    LevelLineSplitter splitter;
    const auto levels = splitter.feed(with_meters->err).levels;
    // 3 s at 48000 Hz are 144000 samples, and 144000 / 4800 gives 30 levels for each source.
    // Counting by source also catches levels credited to the wrong input.
    for (std::size_t source = 0; source < static_cast<std::size_t>(measured.input_count); ++source) {
      // 3 s in frames of 0.1 s.
      EXPECT_EQ(std::ranges::count(levels, source, &LevelLineSplitter::Level::source), 30)
          << c.what << ", source " << source;
    }
  }
}

}  // namespace
}  // namespace ravelo
