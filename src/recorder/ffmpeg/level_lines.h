#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// FFmpeg's lines that carry sound levels: the level helper's, and those of
// the measuring filters a recording runs on each sound input. Pure.
namespace ravelo {

// The level (dB, RMS over all channels; -inf for digital silence) of an
// ametadata line printing astats' overall RMS level, or nothing for any
// other line.
std::optional<double> parse_level_line(std::string_view line);

// The filters that print a sound's level ten times a second at the info
// level (in frames of 0.1 s: not for the recorded sound itself), named
// `instance` (see level_filter_name) when it is not empty.
std::string level_filters(std::string_view instance);

// The instance name of the measuring filters of sound source `source` (0
// the first sound input of a recording): FFmpeg puts it in front of each
// line they print ("[ametadata@ravelo_level_0 @ 0x…] …").
std::string level_filter_name(std::size_t source);

// A line printed by a recording's measuring filter: which source, and the
// level when the line carries one (ametadata also prints the frame's
// number and time, and astats its summary at the end).
struct TaggedLevelLine {
  std::size_t source = 0;
  std::optional<double> db;
  bool operator==(const TaggedLevelLine&) const = default;
};
std::optional<TaggedLevelLine> tagged_level_line(std::string_view line);

// Splits FFmpeg's error output, arriving in chunks, into the measuring
// filters' lines and everything else, which goes on unchanged. A line ends
// at '\n' or '\r' (FFmpeg's progress line ends with '\r' alone); the
// unfinished start of a line that may be a measuring filter's waits for the
// next chunk, any other goes on at once.
class LevelLineSplitter {
 public:
  struct Level {
    std::size_t source = 0;
    double db = 0;
    bool operator==(const Level&) const = default;
  };
  struct Parts {
    std::string text;           // all but the measuring filters' lines
    std::vector<Level> levels;  // in order
  };
  Parts feed(std::string_view chunk);
  // The piece that waits for its end, at the end of the stream.
  std::string finish();

 private:
  std::string pending_;
  bool dropped_before_newline_ = false;  // a dropped line ended in '\r'
  bool in_passed_line_ = false;  // the unfinished line's start went on already
};

}  // namespace ravelo
