/*
 * Checks how FFmpeg's progress output becomes numbers. parse_stats_line reads a single line and
 * gives nothing for text that is not a statistics line; latest_stats searches a whole log for the
 * last such line that is complete. The tables cover hand-picked lines first, then logs captured
 * from real runs, where the spelling of units, missing fields and line ends differ.
 */
#include <gtest/gtest.h>

#include <string>

#include "recorder/ffmpeg/ffmpeg_stats.h"
#include "test_support.h"

namespace ravelo {
namespace {

TEST(FfmpegStatsLine, ParsesTheFieldsFfmpegPrints) {
  struct Case {
    const char* why;
    const char* line;
    std::optional<FfmpegStats> expected;
  };
  // The values stand in the order frames, dup, drop, size in bytes, time in seconds, speed, and
  // whether it is the summary line, known by Lsize. Missing dup and drop count as 0, but N/A for
  // size or speed gives no value, so unknown stays distinct from zero. Sizes count 1024 for both
  // kB and KiB: 256kB is 262144 bytes. 01:02:03.50 is 3600 + 120 + 3.5 = 3723.5 seconds, and a
  // leading minus applies to the whole time.
  const Case cases[] = {
      {"FFmpeg 5.1 while recording",
       "frame=  546 fps= 72 q=30.0 size=     256kB time=00:00:08.45 bitrate=   0.0kbits/s "
       "dup=474 drop=3 speed=1.12x    ",
       FfmpegStats{546, 474, 3, 256 * 1024, 8.45, 1.12, false}},
      {"the first line: no dup and drop, bitrate N/A, speed 0",
       "frame=    1 fps=0.0 q=0.0 size=       0kB time=00:00:00.00 bitrate=N/A speed=   0x    ",
       FfmpegStats{1, 0, 0, 0, 0.0, 0.0, false}},
      {"the summary line after the stop",
       "frame=  307 fps= 55 q=-1.0 Lsize=      25kB time=00:00:05.06 bitrate=  39.8kbits/s "
       "dup=254 drop=0 speed=0.907x    ",
       FfmpegStats{307, 254, 0, 25 * 1024, 5.06, 0.907, true}},
      {"later FFmpeg: KiB, N/A time and speed, hours",
       "frame=12345 fps= 60 q=23.0 size=  102400KiB time=01:02:03.50 bitrate=N/A dup=0 drop=0 "
       "speed=N/A",
       FfmpegStats{12345, 0, 0, 102400ull * 1024, 3723.5, std::nullopt, false}},
      {"negative time at the very start",
       "frame=    0 fps=0.0 q=0.0 size=N/A time=-00:00:00.02 bitrate=N/A speed=N/A",
       FfmpegStats{0, 0, 0, std::nullopt, -0.02, std::nullopt, false}},
      {"two video streams: the first q, counts unchanged",
       "frame=   10 fps= 10 q=28.0 q=29.0 size=       1kB time=00:00:01.00 bitrate= 8.2kbits/s "
       "speed=   1x",
       FfmpegStats{10, 0, 0, 1024, 1.0, 1.0, false}},
      {"another line of FFmpeg's", "[x11grab @ 0x5613b9d52c80] Thread message queue blocking",
       std::nullopt},
      {"a frame count that is not a number", "frame=  abc fps=1", std::nullopt},
      {"empty", "", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(parse_stats_line(c.line), c.expected);
  }
}

TEST(FfmpegStatsLog, TakesTheLastCompleteLine) {
  struct Case {
    const char* why;
    std::string log;
    std::optional<std::uint64_t> frames;
  };
  // FFmpeg ends a progress line with CR to overwrite it on a terminal, so CR must count as a line
  // end. Without one, "frame=   4" may be the start of a longer number such as 41, so the line
  // before it is used.
  const Case cases[] = {
      {"lines end in CR", "frame=    1 speed=0x  \rframe=   37 speed=0.03x  \r", 37},
      {"a line still being written is not taken",
       "frame=   37 speed=0.03x  \rframe=   4", 37},
      {"other messages after the last line",
       "frame=   37 speed=1x  \r[x11grab @ 0x1] Thread message queue blocking\n", 37},
      {"no statistics yet", "Input #0, x11grab, from ':92':\n  Stream #0:0: Video\n", std::nullopt},
      {"empty log", "", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    auto stats = latest_stats(c.log);
    // Has to stop the test on a mismatch: the check below reads *c.frames whenever stats holds a
    // value.
    ASSERT_EQ(stats.has_value(), c.frames.has_value());
    if (stats) {
      EXPECT_EQ(stats->frames, *c.frames);
    }
  }
}

TEST(FfmpegStatsLog, ReadsTheRealCapturedOutput) {
  struct Case {
    const char* why;
    std::string log;
    FfmpegStats last;
  };
  // Each row ends in true because the last statistics in these logs are the summary, which must
  // win over the progress lines before it.
  const Case cases[] = {
      {"normal", testing::fixture_text("ffmpeg_stats_normal.log"), {236, 34, 33, 18 * 1024, 7.83, 1.12, true}},
      {"4K behind", testing::fixture_text("ffmpeg_stats_4k_behind.log"), {432, 420, 0, 113 * 1024, 7.15, 0.346, true}},
      {"1080p duplicates", testing::fixture_text("ffmpeg_stats_1080p_duplicates.log"),
       {549, 475, 0, 59 * 1024, 9.10, 1.13, true}},
      // The Windows FFmpeg 4.1 under wine (gdigrab, no sound): CRLF line ends
      // around the statistics lines.
      {"Windows FFmpeg 4.1", testing::fixture_text("ffmpeg_stats_wine_gdigrab.log"),
       {180, 2, 0, 11 * 1024, 5.90, 0.986, true}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(latest_stats(c.log), c.last);
  }
}

}  // namespace
}  // namespace ravelo
