/*
 * Pins the rules for keeping a growing FFmpeg log in bounded memory. append_bounded adds text and,
 * past a maximum, cuts the front away down to a smaller size without splitting a UTF-8 character,
 * while log_tail measures the end in characters. FfmpegLog keeps state beside the text: a byte
 * total that goes on counting when old text is dropped, a closed mark to wait for, and the time of
 * the first progress line.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/text.h"
#include "recorder/ffmpeg/ffmpeg_log.h"

namespace ravelo {
namespace {

std::string repeat(const std::string& piece, std::size_t times) {
  std::string text;
  for (std::size_t i = 0; i < times; ++i) text += piece;
  return text;
}

// The limit itself is still allowed: 31999 + 1 = 32000 bytes stay uncut.
TEST(FfmpegLogTrim, StaysWholeUpToTheLimit) {
  std::string log;
  append_bounded(log, repeat("a", 31999), 32000, 24000);
  append_bounded(log, "b", 32000, 24000);
  EXPECT_EQ(log.size(), 32000u);
  EXPECT_EQ(log.back(), 'b');
}

TEST(FfmpegLogTrim, CutsToTheNewestBytesAtACharacterBoundary) {
  struct Case {
    const char* why;
    std::string filler;  // what fills the log up to the cut
  };
  const Case cases[] = {
      {"ASCII: exactly the last 24000 bytes", "a"},
      {"two-byte characters", "\xC3\xA4"},
      {"three-byte characters", "\xE2\x9C\x93"},
      {"four-byte characters", "\xF0\x9F\x8E\xA5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    std::string log;
    // Odd offsets make the byte cut fall inside a character.
    append_bounded(log, "x", FfmpegLog::max_bytes, FfmpegLog::keep_bytes);
    // Stops less than 100 bytes below the limit but never over it, as one round adds at most 9 × 4
    // = 36 bytes. The last append brings at least 206 bytes, so it is the one that cuts.
    while (log.size() <= FfmpegLog::max_bytes - 100) {
      append_bounded(log, repeat(c.filler, 9), FfmpegLog::max_bytes, FfmpegLog::keep_bytes);
    }
    // This append crosses the limit.
    append_bounded(log, repeat(c.filler, 200) + "NEWEST", FfmpegLog::max_bytes,
                   FfmpegLog::keep_bytes);
    EXPECT_LE(log.size(), FfmpegLog::keep_bytes);
    // A split character gives up its remaining bytes, at most three. With four-byte characters and
    // 24000 to keep, 23994 bytes precede NEWEST: 5998 whole characters and two stray bytes, so
    // 23998 are left.
    EXPECT_GT(log.size(), FfmpegLog::keep_bytes - 4);
    EXPECT_TRUE(text::is_valid_utf8(log));
    EXPECT_EQ(log.substr(log.size() - 6), "NEWEST");
  }
}

TEST(FfmpegLogTail, CountsCharactersNotBytes) {
  const std::string umlauts = repeat("\xC3\xBC", 1300);  // 1300 × "ü"
  struct Case {
    const char* why;
    std::string text;
    std::string tail;
  };
  // The default limit is 1200 characters. In the mixed case 5 + 1198 = 1203 characters go in, so
  // the first three wide ones drop out and two stay.
  const Case cases[] = {
      {"empty log", "", ""},
      {"shorter than the limit: all of it, line ends kept", "a\r\nb\n", "a\r\nb\n"},
      {"exactly the limit", repeat("z", 1200), repeat("z", 1200)},
      {"longer: the last 1200", "HEAD" + repeat("z", 1200), repeat("z", 1200)},
      {"multi-byte characters count once", umlauts, repeat("\xC3\xBC", 1200)},
      {"mixed widths", repeat("\xF0\x9F\x8E\xA5", 5) + repeat("y", 1198),
       repeat("\xF0\x9F\x8E\xA5", 2) + repeat("y", 1198)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(log_tail(c.text), c.tail);
  }
}

TEST(FfmpegLogShared, KeepsCountingAfterTrims) {
  FfmpegLog log;
  for (int i = 0; i < 100; ++i) log.append(repeat("p", 1000));
  EXPECT_EQ(log.total_appended(), 100000u);
  EXPECT_LE(log.text().size(), FfmpegLog::max_bytes);
  EXPECT_EQ(log.tail(3), "ppp");
  EXPECT_FALSE(log.wait_closed(std::chrono::milliseconds(1)));
  log.mark_closed();
  EXPECT_TRUE(log.wait_closed(std::chrono::milliseconds(1)));
}

TEST(FfmpegLogShared, NotesWhenTheFirstProgressLineCame) {
  FfmpegLog log;
  log.append("Input #0, x11grab, from ':0':\n  Stream #0:0: Video: rawvideo\n");
  EXPECT_FALSE(log.first_progress_at());
  // Read before the append, so a time noted during it cannot be earlier.
  const auto before = platform::mono_now();
  log.append("frame=   15 fps=0.0 q=23.0 size=       0kB time=00:00:00.46\r");
  const auto first = log.first_progress_at();
  ASSERT_TRUE(first);
  EXPECT_GE(*first, before);
  log.append("frame=   30 fps= 30 q=23.0 size=     256kB time=00:00:00.96\r");
  EXPECT_EQ(log.first_progress_at(), first) << "the first one stays";
}

}  // namespace
}  // namespace ravelo
