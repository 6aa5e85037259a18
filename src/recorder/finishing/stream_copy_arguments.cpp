#include "recorder/finishing/stream_copy_arguments.h"

#include <charconv>

namespace ravelo {

namespace {

void push_all(std::vector<std::string>& to, std::vector<std::string> more) {
  to.insert(to.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
}

// A stream copy of every stream of `input` (with its own input options
// before it) into an MP4 at `target`, with `extra` output options and
// progress lines on the error output.
std::vector<std::string> stream_copy_arguments(std::vector<std::string> input,
                                               std::vector<std::string> extra, const std::string& target) {
  std::vector<std::string> arguments = {"-hide_banner", "-nostdin", "-y"};
  push_all(arguments, std::move(input));
  push_all(arguments, {"-map", "0", "-c", "copy"});
  push_all(arguments, std::move(extra));
  push_all(arguments, {"-nostats", "-progress", "pipe:2", "-f", "mp4", target});
  return arguments;
}

}  // namespace

std::vector<std::string> finishing_arguments(const std::string& source, const std::string& target) {
  return stream_copy_arguments({"-i", source}, {"-movflags", "+faststart"}, target);
}

std::vector<std::string> piece_cut_arguments(const std::string& source, double seconds,
                                             const std::string& target) {
  // Whatever the locale, a point.
  char cut[32];
  const auto written = std::to_chars(cut, cut + sizeof cut, seconds, std::chars_format::fixed, 3);
  return stream_copy_arguments({"-i", source}, {"-t", std::string(cut, written.ptr)}, target);
}

std::vector<std::string> join_arguments(const std::string& list, const std::string& target) {
  // The list holds whole paths, which the demuxer takes only so.
  return stream_copy_arguments({"-f", "concat", "-safe", "0", "-i", list}, {"-movflags", "+faststart"},
                               target);
}

}  // namespace ravelo
