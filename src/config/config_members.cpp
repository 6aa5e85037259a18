/*
 * Holds the row table that drives both writing and reading of the settings, and the string
 * escaping its text rows write through.
 */
#include "config/config_members.h"

#include <array>

#include "platform/text.h"

namespace ravelo {

std::span<const ConfigMember> config_members() {
  // Static, so the returned span stays valid after the call.
  static constexpr std::array members{
      text_member<&ClientConfig::output_dir>("output_dir"),
      text_member<&ClientConfig::ffmpeg_path>("ffmpeg_path"),
      count_member<&ClientConfig::fps>("fps"),
      text_member<&ClientConfig::quality>("quality"),
      text_member<&ClientConfig::audio_input>("audio_input"),
      text_member<&ClientConfig::encoder>("encoder"),
  };
  return members;
}

void append_json_string(std::string& out, std::string_view value) {
  const std::string text = text::path_to_text(value);
  static constexpr char hex[] = "0123456789abcdef";
  out += '"';
  for (const char c : text) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default: {
        // Unsigned, because where char is signed a UTF-8 byte from 0x80 up would be negative and
        // pass for a control character.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20) {
          out += "\\u00";
          out += hex[byte >> 4];
          out += hex[byte & 0x0f];
        } else {
          out += c;
        }
      }
    }
  }
  out += '"';
}

}  // namespace ravelo
