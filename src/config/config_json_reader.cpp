#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "config/client_config.h"

namespace ravelo {
namespace {

using json = nlohmann::json;

enum class Member {
  output_dir, ffmpeg_path, fps, quality, audio_input,
  capture_area, capture_monitor, capture_window, capture_region, draw_mouse,
  sound, system_audio_input, separate_tracks,
};

constexpr std::array<std::pair<std::string_view, Member>, 13> member_names{{
    {"output_dir", Member::output_dir},
    {"ffmpeg_path", Member::ffmpeg_path},
    {"fps", Member::fps},
    {"quality", Member::quality},
    {"audio_input", Member::audio_input},
    {"capture_area", Member::capture_area},
    {"capture_monitor", Member::capture_monitor},
    {"capture_window", Member::capture_window},
    {"capture_region", Member::capture_region},
    {"draw_mouse", Member::draw_mouse},
    {"sound", Member::sound},
    {"system_audio_input", Member::system_audio_input},
    {"separate_tracks", Member::separate_tracks},
}};

// The members a document held; the rest comes from the defaults.
struct ReadMembers {
  std::optional<std::string> output_dir;
  std::optional<std::string> ffmpeg_path;
  std::optional<std::uint32_t> fps;
  std::optional<std::string> quality;
  std::optional<std::string> audio_input;
  std::optional<std::string> capture_area;
  std::optional<std::string> capture_monitor;
  std::optional<std::string> capture_window;
  std::optional<std::string> capture_region;
  std::optional<bool> draw_mouse;
  std::optional<std::string> sound;
  std::optional<std::string> system_audio_input;
  std::optional<bool> separate_tracks;
};

// Takes the parser's events for one document. Depth 1 is the top-level
// object; anything deeper belongs to an unknown member and is only counted.
// Returning false stops the parse and rejects the document.
class ConfigEvents {
 public:
  bool null() { return ignored_value("null"); }
  bool boolean(bool value) {
    if (!member_value()) return ignored_value("a boolean");
    std::optional<bool>* target = flag_member(*pending_);
    if (target == nullptr) return reject(std::string(member_name(*pending_)) + " holds a boolean");
    *target = value;
    pending_.reset();
    return true;
  }
  bool number_integer(json::number_integer_t) { return ignored_value("a signed number"); }
  bool number_float(json::number_float_t, const json::string_t&) {
    return ignored_value("a fraction, an exponent or a too large number");
  }
  bool number_unsigned(json::number_unsigned_t value) {
    if (!member_value()) return ignored_value("a number");
    if (*pending_ != Member::fps) return reject(std::string(member_name(*pending_)) + " holds a number");
    if (value > std::numeric_limits<std::uint32_t>::max()) return reject("fps is out of range");
    members_.fps = static_cast<std::uint32_t>(value);
    pending_.reset();
    return true;
  }
  bool string(json::string_t& value) {
    if (!member_value()) return ignored_value("a string");
    std::optional<std::string>* target = text_member(*pending_);
    if (target == nullptr) return reject(std::string(member_name(*pending_)) + " holds a string");
    *target = std::move(value);
    pending_.reset();
    return true;
  }
  bool binary(json::binary_t&) { return reject("binary value"); }

  bool start_object(std::size_t) {
    if (depth_ == 0) {
      depth_ = 1;
      return true;
    }
    return nested("an object");
  }
  bool end_object() {
    if (--depth_ == 0) closed_ = true;
    return true;
  }
  bool start_array(std::size_t) { return nested("an array"); }
  bool end_array() {
    --depth_;
    return true;
  }

  bool key(json::string_t& name) {
    if (depth_ != 1) return true;
    pending_.reset();
    for (const auto& [known, member] : member_names) {
      if (name != known) continue;
      const auto index = static_cast<std::size_t>(member);
      if (seen_[index]) return reject("member " + name + " occurs twice");
      seen_[index] = true;
      pending_ = member;
      break;
    }
    return true;
  }

  bool parse_error(std::size_t, const std::string&, const json::exception& error) {
    return reject(error.what());
  }

  bool complete() const { return closed_; }
  const std::string& reason() const { return reason_; }
  ReadMembers take_members() { return std::move(members_); }

 private:
  // True when the value now arriving belongs to one of the known members.
  bool member_value() const { return depth_ == 1 && pending_.has_value(); }

  // A value that may only stand inside an unknown member.
  bool ignored_value(std::string_view what) {
    if (depth_ == 0) return reject("the document is not an object");
    if (member_value())
      return reject(std::string(member_name(*pending_)) + " holds " + std::string(what));
    return true;
  }

  bool nested(std::string_view what) {
    if (!ignored_value(what)) return false;
    ++depth_;
    return true;
  }

  std::optional<std::string>* text_member(Member member) {
    switch (member) {
      case Member::output_dir: return &members_.output_dir;
      case Member::ffmpeg_path: return &members_.ffmpeg_path;
      case Member::quality: return &members_.quality;
      case Member::audio_input: return &members_.audio_input;
      case Member::capture_area: return &members_.capture_area;
      case Member::capture_monitor: return &members_.capture_monitor;
      case Member::capture_window: return &members_.capture_window;
      case Member::capture_region: return &members_.capture_region;
      case Member::sound: return &members_.sound;
      case Member::system_audio_input: return &members_.system_audio_input;
      default: break;
    }
    return nullptr;
  }

  std::optional<bool>* flag_member(Member member) {
    if (member == Member::draw_mouse) return &members_.draw_mouse;
    if (member == Member::separate_tracks) return &members_.separate_tracks;
    return nullptr;
  }

  static std::string_view member_name(Member member) {
    return member_names[static_cast<std::size_t>(member)].first;
  }

  bool reject(std::string reason) {
    if (reason_.empty()) reason_ = std::move(reason);
    return false;
  }

  int depth_ = 0;
  bool closed_ = false;
  std::optional<Member> pending_;
  std::array<bool, member_names.size()> seen_{};
  ReadMembers members_;
  std::string reason_;
};

constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";

}  // namespace

Result<ClientConfig> config_from_json(std::string_view document,
                                      const std::function<ClientConfig()>& defaults) {
  // The parser would skip a byte-order mark silently, and it takes a NUL
  // byte for the end of the input, so text after one would go unseen. Valid
  // JSON holds neither (a NUL inside a string must be escaped).
  if (document.starts_with(byte_order_mark)) {
    return fail(Error("Konfigurationsdokument ungültig: Byte-Order-Mark am Anfang"));
  }
  if (document.find('\0') != std::string_view::npos) {
    return fail(Error("Konfigurationsdokument ungültig: NUL-Byte"));
  }
  ConfigEvents events;
  const bool parsed = json::sax_parse(document, &events, json::input_format_t::json, true);
  if (!parsed || !events.complete()) {
    return fail(Error("Konfigurationsdokument ungültig: " + events.reason()));
  }

  ReadMembers read = events.take_members();
  ClientConfig config = defaults();
  if (read.output_dir) config.output_dir = std::move(*read.output_dir);
  if (read.ffmpeg_path) config.ffmpeg_path = std::move(*read.ffmpeg_path);
  if (read.fps) config.fps = *read.fps;
  if (read.quality) config.quality = std::move(*read.quality);
  if (read.audio_input) config.audio_input = std::move(*read.audio_input);
  if (read.capture_area) config.capture_area = std::move(*read.capture_area);
  if (read.capture_monitor) config.capture_monitor = std::move(*read.capture_monitor);
  if (read.capture_window) config.capture_window = std::move(*read.capture_window);
  if (read.capture_region) config.capture_region = std::move(*read.capture_region);
  if (read.draw_mouse) config.draw_mouse = *read.draw_mouse;
  if (read.sound) config.sound = std::move(*read.sound);
  if (read.system_audio_input) config.system_audio_input = std::move(*read.system_audio_input);
  if (read.separate_tracks) config.separate_tracks = *read.separate_tracks;
  return config;
}

Result<ClientConfig> config_from_json(std::string_view document) {
  return config_from_json(document, [] { return default_config(); });
}

}  // namespace ravelo
