/*
 * Builds the list text for FFmpeg, one quoted path per line; a single path with a line break fails
 * the whole list.
 */
#include "recorder/pieces/concat_list.h"

namespace ravelo {

std::string concat_quoted(std::string_view path) {
  std::string quoted = "'";
  for (const char c : path) {
    if (c == '\'') {
      // Closes the quotes, adds an escaped quote and opens them again.
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  quoted += '\'';
  return quoted;
}

Result<std::string> concat_list_text(const std::vector<std::string>& paths) {
  std::string text = "ffconcat version 1.0\n";
  for (const std::string& path : paths) {
    if (path.find_first_of("\r\n") != std::string::npos) {
      return fail(Error("ein Dateiname enthält einen Zeilenumbruch: " + path));
    }
    text += "file " + concat_quoted(path) + "\n";
  }
  return text;
}

}  // namespace ravelo
