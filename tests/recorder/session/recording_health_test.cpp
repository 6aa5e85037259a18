#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "recorder/session/recording_health.h"
#include "test_support.h"

namespace ravelo {
namespace {

struct Seen {
  double at;
  FfmpegStats stats;
};

// The statistics lines of a captured log while FFmpeg ran, each at the wall
// time FFmpeg itself reports for it (output time / speed): when the lines
// were written, which is when a reader sees them.
std::vector<Seen> replay(std::string_view log) {
  std::vector<Seen> seen;
  std::size_t begin = 0;
  while (begin < log.size()) {
    std::size_t end = log.find_first_of("\r\n", begin);
    if (end == std::string_view::npos) end = log.size();
    auto stats = parse_stats_line(log.substr(begin, end - begin));
    if (stats && !stats->final && stats->speed && *stats->speed > 0 && stats->time_seconds) {
      seen.push_back({*stats->time_seconds / *stats->speed, *stats});
    }
    begin = end + 1;
  }
  return seen;
}

// FFmpeg 5.1's error output of real recordings with Ravelo's command line:
// normal: 1280x800 at 30 fps, "Niedrig": drops and duplicates in the first
//   second, then steady;
// 4k_behind: 3840x2160 at 60 fps, "Hoch": far behind, lines seconds apart;
// 1080p_duplicates: 1920x1080 at 60 fps, "Mittel" on a busy machine: speed
//   about 1, but most frames are duplicates;
// wine_gdigrab: the Windows FFmpeg 4.1, gdigrab 1280x800 at 30 fps, no sound.
TEST(RecordingHealth, JudgesRealRecordings) {
  struct Case {
    const char* why;
    std::string log;
    std::uint32_t wanted_fps;
    bool ever_behind;
    double min_pictures, max_pictures;  // per second at the last line
  };
  const Case cases[] = {
      {"normal: the drops of the first second do not last", testing::fixture_text("ffmpeg_stats_normal.log"), 30,
       false, 27, 33},
      {"4K: far behind", testing::fixture_text("ffmpeg_stats_4k_behind.log"), 60, true, 0, 10},
      {"1080p: speed is fine, but most frames are duplicates",
       testing::fixture_text("ffmpeg_stats_1080p_duplicates.log"), 60, true, 0, 20},
      {"Windows FFmpeg 4.1 under wine: gdigrab at 30 fps keeps up",
       testing::fixture_text("ffmpeg_stats_wine_gdigrab.log"), 30, false, 27, 33},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    const auto seen = replay(c.log);
    ASSERT_GE(seen.size(), 4u);
    RecordingHealth health(c.wanted_fps);
    bool ever_behind = false;
    for (const auto& line : seen) {
      health.add(line.at, line.stats);
      // The window checks four times a second between the lines.
      health.check(line.at + 0.25);
      ever_behind = ever_behind || health.falling_behind();
    }
    // A second after the last line, before the stop.
    health.check(seen.back().at + 1.0);
    ever_behind = ever_behind || health.falling_behind();
    EXPECT_EQ(ever_behind, c.ever_behind);
    ASSERT_TRUE(health.figures());
    EXPECT_GE(health.figures()->pictures_per_second, c.min_pictures);
    EXPECT_LE(health.figures()->pictures_per_second, c.max_pictures);
    EXPECT_EQ(health.figures()->duplicated, seen.back().stats.duplicated);
  }
}

FfmpegStats at_time(double seconds, std::uint64_t fps, std::uint64_t drop = 0,
                    std::uint64_t kib_per_second = 100) {
  FfmpegStats s;
  s.frames = static_cast<std::uint64_t>(seconds * static_cast<double>(fps));
  s.dropped = drop;
  s.time_seconds = seconds;
  s.speed = 1.0;
  s.size_bytes = static_cast<std::uint64_t>(seconds * static_cast<double>(kib_per_second) * 1024);
  return s;
}

TEST(RecordingHealth, HoldsOffUntilTroubleLasts) {
  struct Case {
    const char* why;
    double drops_per_second;  // from 2 s on
    double stall_after;       // no new lines after this time
    double until;
    bool behind;
  };
  const Case cases[] = {
      {"steady", 0, 100, 10, false},
      {"drops rising for seconds", 2, 100, 8, true},
      {"drops rising only briefly", 2, 100, 3.5, false},
      {"lines stop coming", 0, 4, 10, true},
      {"lines stop only briefly", 0, 4, 5.5, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    RecordingHealth health(60);
    for (double t = 0.5; t <= c.until + 1e-9; t += 0.5) {
      const double drops = t > 2 ? (t - 2) * c.drops_per_second : 0;
      if (t <= c.stall_after) health.add(t, at_time(t, 60, static_cast<std::uint64_t>(drops)));
      health.check(t);
    }
    EXPECT_EQ(health.falling_behind(), c.behind);
  }
}

TEST(RecordingHealth, RecoversAndReportsTheFiguresOfTheMoment) {
  RecordingHealth health(60);
  EXPECT_FALSE(health.figures());
  // Slow (half speed, half the pictures) for 6 s, then normal for 4 s.
  double out = 0;
  for (double t = 0.5; t <= 10.0 + 1e-9; t += 0.5) {
    const bool slow = t <= 6;
    out += slow ? 0.25 : 0.5;
    FfmpegStats s = at_time(out, 60, 0, 250);
    s.duplicated = 0;
    health.add(t, s);
    if (t == 6.0) {
      EXPECT_TRUE(health.falling_behind());
      ASSERT_TRUE(health.figures() && health.figures()->speed);
      EXPECT_NEAR(*health.figures()->speed, 0.5, 0.01);
      EXPECT_NEAR(health.figures()->pictures_per_second, 30, 0.5);
    }
  }
  EXPECT_FALSE(health.falling_behind());
  EXPECT_NEAR(health.figures()->pictures_per_second, 60, 0.5);
  // 250 KiB per second of output time at speed 1.
  ASSERT_TRUE(health.figures()->bitrate_kbits);
  EXPECT_NEAR(*health.figures()->bitrate_kbits, 250 * 1024 * 8 / 1000.0, 20);
}

}  // namespace
}  // namespace ravelo
