#include <string>
#include <string_view>

#include "config/client_config.h"
#include "platform/text.h"

namespace ravelo {
namespace {

void append_json_string(std::string& out, std::string_view value) {
  // A Linux path may hold invalid UTF-8, a Windows path a lone surrogate:
  // each becomes U+FFFD, as when a path is shown, so the file stays UTF-8.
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

void append_member(std::string& out, std::string_view key, std::string_view raw_value, bool last) {
  out += "  \"";
  out += key;
  out += "\": ";
  out += raw_value;
  out += last ? "\n" : ",\n";
}

void append_text_member(std::string& out, std::string_view key, std::string_view value, bool last) {
  std::string quoted;
  append_json_string(quoted, value);
  append_member(out, key, quoted, last);
}

}  // namespace

std::string config_to_json(const ClientConfig& config) {
  std::string out = "{\n";
  append_text_member(out, "output_dir", config.output_dir, false);
  append_text_member(out, "ffmpeg_path", config.ffmpeg_path, false);
  append_member(out, "fps", std::to_string(config.fps), false);
  append_text_member(out, "quality", config.quality, false);
  append_text_member(out, "audio_input", config.audio_input, false);
  append_text_member(out, "capture_area", config.capture_area, false);
  append_text_member(out, "capture_monitor", config.capture_monitor, false);
  append_text_member(out, "capture_window", config.capture_window, false);
  append_text_member(out, "capture_region", config.capture_region, false);
  append_member(out, "draw_mouse", config.draw_mouse ? "true" : "false", false);
  append_text_member(out, "sound", config.sound, false);
  append_text_member(out, "system_audio_input", config.system_audio_input, false);
  append_member(out, "separate_tracks", config.separate_tracks ? "true" : "false", true);
  out += '}';
  return out;
}

}  // namespace ravelo
