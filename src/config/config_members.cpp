#include "config/config_members.h"

#include <array>

#include "platform/text.h"

namespace ravelo {

std::span<const ConfigMember> config_members() {
  static constexpr std::array members{
      text_member<&ClientConfig::output_dir>("output_dir"),
      text_member<&ClientConfig::ffmpeg_path>("ffmpeg_path"),
      count_member<&ClientConfig::fps>("fps"),
      text_member<&ClientConfig::quality>("quality"),
      text_member<&ClientConfig::audio_input>("audio_input"),
      text_member<&ClientConfig::encoder>("encoder"),
      text_member<&ClientConfig::hotkey>("hotkey"),
      text_member<&ClientConfig::pause_hotkey>("pause_hotkey"),
      count_member<&ClientConfig::countdown_seconds>("countdown_seconds"),
      text_member<&ClientConfig::capture_area>("capture_area"),
      text_member<&ClientConfig::capture_monitor>("capture_monitor"),
      text_member<&ClientConfig::capture_window>("capture_window"),
      text_member<&ClientConfig::capture_region>("capture_region"),
      flag_member<&ClientConfig::draw_mouse>("draw_mouse"),
      text_member<&ClientConfig::sound>("sound"),
      text_member<&ClientConfig::system_audio_input>("system_audio_input"),
      flag_member<&ClientConfig::separate_tracks>("separate_tracks"),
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
