/*
 * Covers the way from an FFmpeg log line to the level meter and the silence warning. The first
 * tests turn lines into decibels and decibels into a bar's fraction from 0 to 1. The silence test
 * passes its own points in time, so it needs no waiting. The last one checks the command line of
 * the FFmpeg that only measures.
 */
#include "recorder/sound/sound_levels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

namespace ravelo {
namespace {

TEST(LevelLine, ReadsTheHelpersLevelLinesOnly) {
  const double inf = std::numeric_limits<double>::infinity();
  // Digital silence is logged as "-inf", and "nan" is read the same way. The number must fill the
  // rest of the line apart from a trailing carriage return, so "-2x" and an empty value give
  // nothing rather than a part or a zero.
  const std::pair<const char*, std::optional<double>> cases[] = {
      {"[Parsed_ametadata_2 @ 0x555d497d5240] lavfi.astats.Overall.RMS_level=-21.071425", -21.071425},
      {"[Parsed_ametadata_2 @ 0x1] lavfi.astats.Overall.RMS_level=-inf", -inf},
      {"[Parsed_ametadata_2 @ 0x1] lavfi.astats.Overall.RMS_level=nan", -inf},
      {"[Parsed_ametadata_2 @ 0000000000cb3240] lavfi.astats.Overall.RMS_level=-3.5\r", -3.5},
      {"[Parsed_ametadata_2 @ 0x1] lavfi.astats.Overall.RMS_level=0.000000", 0.0},
      {"[Parsed_ametadata_2 @ 0x1] frame:3    pts:28376   pts_time:0.591167", std::nullopt},
      {"[Parsed_astats_1 @ 0x1] RMS level dB: -21.07", std::nullopt},
      {"[Parsed_ametadata_2 @ 0x1] lavfi.astats.Overall.RMS_level=", std::nullopt},
      {"[Parsed_ametadata_2 @ 0x1] lavfi.astats.Overall.RMS_level=-2x", std::nullopt},
      {"quiet.monitor: Input/output error", std::nullopt},
  };
  for (const auto& [line, expected] : cases) EXPECT_EQ(parse_level_line(line), expected) << line;
}

TEST(LevelLine, MeterFractionSpansSixtyDecibels) {
  // The scale is linear in decibels, 1 + db / 60 held between 0 and 1: -30 gives 0.5. NaN must
  // give 0, since it would pass through a plain comparison clamp unnoticed.
  const std::pair<double, float> cases[] = {
      {0.0, 1.0f}, {6.0, 1.0f}, {-30.0, 0.5f}, {-60.0, 0.0f}, {-90.0, 0.0f},
      {-std::numeric_limits<double>::infinity(), 0.0f}, {std::nan(""), 0.0f},
  };
  for (const auto& [db, fraction] : cases) EXPECT_FLOAT_EQ(meter_fraction(db), fraction) << db;
}

TEST(SilenceWatch, WarnsAfterTenSecondsWithoutSound) {
  using namespace std::chrono_literals;
  const SilenceWatch::Time t0{};
  // The start counts as the last sound, so a source that never delivers a level still warns after
  // 10 s.
  SilenceWatch watch(t0);
  EXPECT_FALSE(watch.silent(t0 + 9s));
  EXPECT_TRUE(watch.silent(t0 + 10s)) << "nothing came since the start";
  watch.observe(-80, t0 + 11s);  // still below the silence line
  EXPECT_TRUE(watch.silent(t0 + 11s));
  // Moves the start of the wait to 12 s: 21 s is 9 s later and quiet is still accepted, 22 s is
  // exactly 10 s later and warns.
  watch.observe(-59, t0 + 12s);  // sound
  EXPECT_FALSE(watch.silent(t0 + 21s));
  EXPECT_TRUE(watch.silent(t0 + 22s));
  watch.observe(-std::numeric_limits<double>::infinity(), t0 + 23s);
  EXPECT_TRUE(watch.silent(t0 + 23s));
}

TEST(LevelMeterArguments, ReadOneSourceAndWriteNoFile) {
  const auto linux_args = level_meter_arguments(linux_capture_backend(":0"), "mic.monitor");
  const auto windows_args = level_meter_arguments(windows_capture_backend(), "Mikrofon (USB)");
  for (const auto* args : {&linux_args, &windows_args}) {
    EXPECT_EQ(std::count(args->begin(), args->end(), "-i"), 1);
    // Without three arguments, end() - 3 below would point before the start of the list.
    ASSERT_GE(args->size(), 3u);
    EXPECT_EQ((std::vector<std::string>(args->end() - 3, args->end())),
              (std::vector<std::string>{"-f", "null", "-"}));
    // Keeps FFmpeg from reading commands from the standard input it inherits.
    EXPECT_NE(std::find(args->begin(), args->end(), "-nostdin"), args->end());
  }
  EXPECT_NE(std::find(linux_args.begin(), linux_args.end(), "mic.monitor"), linux_args.end());
  EXPECT_NE(std::find(windows_args.begin(), windows_args.end(), "audio=Mikrofon (USB)"),
            windows_args.end());
}

}  // namespace
}  // namespace ravelo
