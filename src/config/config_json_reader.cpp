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
  output_dir, ffmpeg_path, fps, quality, audio_input, hotkey, pause_hotkey, countdown_seconds
};

constexpr std::array<std::pair<std::string_view, Member>, 8> member_names{{
    {"output_dir", Member::output_dir},
    {"ffmpeg_path", Member::ffmpeg_path},
    {"fps", Member::fps},
    {"quality", Member::quality},
    {"audio_input", Member::audio_input},
    {"hotkey", Member::hotkey},
    {"pause_hotkey", Member::pause_hotkey},
    {"countdown_seconds", Member::countdown_seconds},
}};

// The members a document held; the rest comes from the defaults.
struct ReadMembers {
  std::optional<std::string> output_dir;
  std::optional<std::string> ffmpeg_path;
  std::optional<std::uint32_t> fps;
  std::optional<std::string> quality;
  std::optional<std::string> audio_input;
  std::optional<std::string> hotkey;
  std::optional<std::string> pause_hotkey;
  std::optional<std::uint32_t> countdown_seconds;
};

// Takes the parser's events for one document. Depth 1 is the top-level
// object; anything deeper belongs to an unknown member and is only counted.
// Returning false stops the parse and rejects the document.
class ConfigEvents {
 public:
  bool null() { return ignored_value("null"); }
  bool boolean(bool) { return ignored_value("a boolean"); }
  bool number_integer(json::number_integer_t) { return ignored_value("a signed number"); }
  bool number_float(json::number_float_t, const json::string_t&) {
    return ignored_value("a fraction, an exponent or a too large number");
  }
  bool number_unsigned(json::number_unsigned_t value) {
    if (!member_value()) return ignored_value("a number");
    std::optional<std::uint32_t>* target = number_member(*pending_);
    if (target == nullptr) return reject("a text member holds a number");
    if (value > std::numeric_limits<std::uint32_t>::max()) {
      return reject(std::string(member_name(*pending_)) + " is out of range");
    }
    *target = static_cast<std::uint32_t>(value);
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
      case Member::hotkey: return &members_.hotkey;
      case Member::pause_hotkey: return &members_.pause_hotkey;
      case Member::fps:
      case Member::countdown_seconds: break;
    }
    return nullptr;
  }

  std::optional<std::uint32_t>* number_member(Member member) {
    if (member == Member::fps) return &members_.fps;
    if (member == Member::countdown_seconds) return &members_.countdown_seconds;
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
  if (read.hotkey) config.hotkey = std::move(*read.hotkey);
  if (read.pause_hotkey) config.pause_hotkey = std::move(*read.pause_hotkey);
  if (read.countdown_seconds) config.countdown_seconds = *read.countdown_seconds;
  return config;
}

Result<ClientConfig> config_from_json(std::string_view document) {
  return config_from_json(document, [] { return default_config(); });
}

}  // namespace ravelo
