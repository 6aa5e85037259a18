#include "recorder/ffmpeg/level_lines.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "test_support.h"

namespace ravelo {
namespace {

using Level = LevelLineSplitter::Level;

TEST(LevelLines, TaggedLinesNameTheirSource) {
  const double inf = std::numeric_limits<double>::infinity();
  const std::pair<const char*, std::optional<TaggedLevelLine>> cases[] = {
      {"[ametadata@ravelo_level_1 @ 0x5649dd0b5c00] lavfi.astats.Overall.RMS_level=-24.778866",
       TaggedLevelLine{1, -24.778866}},
      {"[ametadata@ravelo_level_0 @ 0000000000dbd9c0] lavfi.astats.Overall.RMS_level=-21.074044\r",
       TaggedLevelLine{0, -21.074044}},
      {"[ametadata@ravelo_level_12 @ 0x1] lavfi.astats.Overall.RMS_level=-inf",
       TaggedLevelLine{12, -inf}},
      // Their other lines name the source and carry no level.
      {"[ametadata@ravelo_level_0 @ 0x1] frame:3    pts:NOPTS   pts_time:NOPTS", TaggedLevelLine{0, {}}},
      {"[astats@ravelo_level_1 @ 0x1] RMS level dB: -24.7", TaggedLevelLine{1, {}}},
      // The level helper's own lines, and everyone else's, are not tagged.
      {"[Parsed_ametadata_2 @ 0x1] lavfi.astats.Overall.RMS_level=-21.07", std::nullopt},
      {"[aac @ 0x5649dd0a7b40] Qavg: 3744.694", std::nullopt},
      {"size=       0kB time=00:00:00.00 bitrate=N/A speed=   0x    ", std::nullopt},
      {"Input #0, pulse, from 'x@ravelo_level_0 ':", std::nullopt},
      {"[ametadata@ravelo_level_ @ 0x1] lavfi.astats.Overall.RMS_level=-3", std::nullopt},
      {"[ametadata@ravelo_level_x @ 0x1] lavfi.astats.Overall.RMS_level=-3", std::nullopt},
      {"[ametadata@ravelo_level_0", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [line, expected] : cases) EXPECT_EQ(tagged_level_line(line), expected) << line;
}

TEST(LevelLines, FilterNamesAreWhatTheLinesCarry) {
  EXPECT_EQ(level_filter_name(0), "ravelo_level_0");
  const std::string named = level_filters(level_filter_name(1));
  EXPECT_NE(named.find("astats@ravelo_level_1="), std::string::npos) << named;
  EXPECT_NE(named.find("ametadata@ravelo_level_1="), std::string::npos) << named;
  EXPECT_EQ(level_filters("").find('@'), std::string::npos);
}

// Real error output of a recording-like run with two measured sources
// (lavfi sine and noise, mixed), from FFmpeg 5.1 on Linux and from
// ffmpeg.exe 4.1 under wine (CR LF), fed in chunks of several sizes.
TEST(LevelLines, SplitterTakesTheLevelsOutOfRealOutput) {
  struct Case {
    const char* file;
    std::vector<Level> levels;
  };
  const Case cases[] = {
      {"level_lines_linux_5.1.txt",
       {{1, -24.778866}, {0, -21.074044}, {1, -24.736392}, {0, -21.074039}, {1, -24.781518},
        {0, -21.074026}, {1, -27.578849}, {0, -24.084318}}},
      {"level_lines_windows_4.1.txt",
       {{1, -24.817140}, {0, -21.074044}, {1, -24.825459}, {0, -21.074039}, {1, -24.813002},
        {0, -21.074026}, {1, -27.705262}, {0, -24.084318}}},
  };
  for (const Case& c : cases) {
    const std::string output = testing::fixture_text(c.file);
    ASSERT_NE(output.find("ravelo_level_"), std::string::npos) << c.file;
    std::string first_text;
    for (const std::size_t chunk : {std::size_t{1}, std::size_t{7}, std::size_t{4096}}) {
      LevelLineSplitter splitter;
      std::string text;
      std::vector<Level> levels;
      for (std::size_t at = 0; at < output.size(); at += chunk) {
        auto parts = splitter.feed(std::string_view(output).substr(at, chunk));
        text += parts.text;
        levels.insert(levels.end(), parts.levels.begin(), parts.levels.end());
      }
      text += splitter.finish();
      EXPECT_EQ(levels, c.levels) << c.file << ", chunks of " << chunk;
      EXPECT_EQ(text.find("ravelo_level_"), std::string::npos) << c.file << ", chunks of " << chunk;
      // FFmpeg's own lines stay, whole and in order.
      const std::size_t press = text.find("Press [q] to stop");
      const std::size_t qavg = text.find("] Qavg: ");
      EXPECT_NE(press, std::string::npos) << c.file;
      EXPECT_NE(qavg, std::string::npos) << c.file;
      EXPECT_LT(press, qavg) << c.file;
      EXPECT_NE(text.find("speed="), std::string::npos) << c.file;
      // Taking out the level lines leaves no empty line behind.
      EXPECT_EQ(text.find("\n\n"), std::string::npos) << c.file;
      EXPECT_EQ(text.find("\r\n\r\n"), std::string::npos) << c.file;
      if (first_text.empty()) first_text = text;
      EXPECT_EQ(text, first_text) << c.file << ": chunks of " << chunk << " differ";
    }
  }
}

TEST(LevelLines, OnlyAMeasuringLineWaitsForItsEnd) {
  LevelLineSplitter splitter;
  auto parts = splitter.feed("frame=  1 fps=0.0\r[ametadata@ravelo_level_0 @ 0x1] lavfi.astats.Ov");
  EXPECT_EQ(parts.text, "frame=  1 fps=0.0\r");
  EXPECT_TRUE(parts.levels.empty());
  parts = splitter.feed("erall.RMS_level=-12.5\n[ametad");
  EXPECT_EQ(parts.text, "");
  EXPECT_EQ(parts.levels, (std::vector<Level>{{0, -12.5}}));
  // The bracket turns out to be another filter's: its line goes on as it comes.
  EXPECT_EQ(splitter.feed("ata@ravelo_level_0 @ 0x1] frame:1\n[aac @ 0x2] Qav").text, "[aac @ 0x2] Qav");
  EXPECT_EQ(splitter.feed("g: 3744.694\nError while decoding").text, "g: 3744.694\nError while decoding");
  EXPECT_EQ(splitter.finish(), "");

  // A flood without line ends is neither held nor taken for levels.
  LevelLineSplitter flooded;
  const std::string flood(3000, 'x');
  std::size_t passed = 0;
  for (int i = 0; i < 10; ++i) passed += flooded.feed("[" + flood).text.size();
  EXPECT_EQ(passed, 10 * (flood.size() + 1));
  EXPECT_EQ(flooded.finish(), "");
}

}  // namespace
}  // namespace ravelo
