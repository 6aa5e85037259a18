/*
 * Derives the paths of a recording's helper files by swapping a trailing ".mp4" for another
 * ending, so that each lies beside the file it is named after.
 */
#include "recorder/pieces/piece_names.h"

#include <string_view>

namespace ravelo {
namespace {

constexpr std::string_view mp4 = ".mp4";

std::string without_mp4(const std::string& path) {
  // Case-sensitive: "a.MP4" is kept whole and gives "a.MP4.part2.mp4".
  if (path.ends_with(mp4)) return path.substr(0, path.size() - mp4.size());
  return path;
}

}  // namespace

std::string piece_path(const std::string& recording_path, int number) {
  return without_mp4(recording_path) + ".part" + std::to_string(number) + ".mp4";
}

std::string trimmed_piece_path(const std::string& piece_path) {
  return without_mp4(piece_path) + ".cut.mp4";
}

std::string join_list_path(const std::string& recording_path) {
  return without_mp4(recording_path) + ".pieces.txt";
}

}  // namespace ravelo
