#include "recorder/ffmpeg/level_lines.h"

#include <charconv>
#include <limits>
#include <utility>

namespace ravelo {
namespace {

constexpr std::string_view level_key = "lavfi.astats.Overall.RMS_level=";
constexpr std::string_view filter_tag = "@ravelo_level_";

}  // namespace

std::optional<double> parse_level_line(std::string_view line) {
  const std::size_t at = line.find(level_key);
  if (at == std::string_view::npos) return std::nullopt;
  std::string_view value = line.substr(at + level_key.size());
  while (!value.empty() && (value.back() == '\r' || value.back() == ' ')) value.remove_suffix(1);
  if (value == "-inf" || value == "nan" || value == "-nan") {
    return -std::numeric_limits<double>::infinity();
  }
  double db = 0;
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), db);
  if (error != std::errc() || end != value.data() + value.size()) return std::nullopt;
  return db;
}

std::string level_filters(std::string_view instance) {
  std::string name;
  if (!instance.empty()) name.append("@").append(instance);
  // 4800 samples are 0.1 s at 48 kHz; astats starts over for each of them
  // and ametadata prints its result at the info level.
  std::string chain = "asetnsamples=n=4800,astats";
  chain.append(name).append("=metadata=1:reset=1,ametadata").append(name);
  chain.append("=mode=print:key=lavfi.astats.Overall.RMS_level");
  return chain;
}

std::string level_filter_name(std::size_t source) {
  return std::string(filter_tag.substr(1)) + std::to_string(source);
}

std::optional<TaggedLevelLine> tagged_level_line(std::string_view line) {
  // Only in the bracket FFmpeg puts in front: "[NAME@ravelo_level_N @ 0x…]".
  if (!line.starts_with('[')) return std::nullopt;
  const std::size_t close = line.find(']');
  const std::size_t at = line.find(filter_tag);
  if (close == std::string_view::npos || at == std::string_view::npos || at > close) {
    return std::nullopt;
  }
  const char* digits = line.data() + at + filter_tag.size();
  std::size_t source = 0;
  const auto [end, error] = std::from_chars(digits, line.data() + close, source);
  if (error != std::errc() || end == digits || *end != ' ') return std::nullopt;
  return TaggedLevelLine{source, parse_level_line(line.substr(close + 1))};
}

namespace {

// Whether an unfinished line may still turn out to be a measuring filter's:
// it is short and its bracket is still open or names one.
bool may_be_tagged(std::string_view start) {
  if (start.size() > 512 || !start.starts_with('[')) return false;
  const std::size_t close = start.find(']');
  return close == std::string_view::npos ||
         start.substr(0, close).find(filter_tag) != std::string_view::npos;
}

}  // namespace

LevelLineSplitter::Parts LevelLineSplitter::feed(std::string_view chunk) {
  Parts parts;
  std::size_t start = 0;
  for (std::size_t i = 0; i < chunk.size(); ++i) {
    if (chunk[i] != '\n' && chunk[i] != '\r') continue;
    std::string_view piece = chunk.substr(start, i + 1 - start);
    start = i + 1;
    if (in_passed_line_) {  // its start went on already
      parts.text.append(piece);
      in_passed_line_ = false;
      dropped_before_newline_ = false;
      continue;
    }
    // Windows' "\r\n" ends the line once.
    if (piece == "\n" && pending_.empty() && dropped_before_newline_) {
      dropped_before_newline_ = false;
      continue;
    }
    dropped_before_newline_ = false;
    std::string line;
    if (!pending_.empty()) {
      line = std::exchange(pending_, {});
      line.append(piece);
      piece = line;
    }
    if (const auto tagged = tagged_level_line(piece.substr(0, piece.size() - 1))) {
      if (tagged->db) parts.levels.push_back({tagged->source, *tagged->db});
      dropped_before_newline_ = piece.back() == '\r';
    } else {
      parts.text.append(piece);
    }
  }
  const std::string_view rest = chunk.substr(start);
  if (in_passed_line_) {
    parts.text.append(rest);
  } else if (!rest.empty()) {
    pending_.append(rest);
    // Anything else goes on at once: a line that never ends (or a long
    // one) must neither wait nor grow here.
    if (!may_be_tagged(pending_)) {
      parts.text.append(std::exchange(pending_, {}));
      in_passed_line_ = true;
    }
  }
  return parts;
}

std::string LevelLineSplitter::finish() {
  in_passed_line_ = false;
  return std::exchange(pending_, {});
}

}  // namespace ravelo
