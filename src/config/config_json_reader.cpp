#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "config/client_config.h"
#include "config/config_members.h"
#include "config/json_number_overflow.h"

namespace ravelo {
namespace {

using json = nlohmann::json;

// What the document held for one known member.
struct MemberValue {
  std::optional<json> value;
  bool repeated = false;  // given twice: neither value is trusted
};

// Takes the parser's events for one document. Depth 1 is the top-level
// object. The value of a known member is collected whole, whatever its
// shape, and judged by the member's row afterwards; the value of an unknown
// member is only walked through. Returning false stops the parse and
// rejects the document, which happens only for what is not a JSON object.
class ConfigEvents {
 public:
  ConfigEvents() : values_(config_members().size()) {}

  bool null() { return value(nullptr); }
  bool boolean(bool v) { return value(v); }
  bool number_integer(json::number_integer_t v) { return value(v); }
  bool number_unsigned(json::number_unsigned_t v) { return value(v); }
  bool number_float(json::number_float_t v, const json::string_t&) { return value(v); }
  bool string(json::string_t& v) { return value(std::move(v)); }
  bool binary(json::binary_t&) { return reject("binary value"); }

  bool start_object(std::size_t) {
    if (depth_ == 0) {
      depth_ = 1;
      return true;
    }
    return open(json::object());
  }
  bool end_object() { return close(); }
  bool start_array(std::size_t) {
    if (depth_ == 0) return reject("the document is not an object");
    return open(json::array());
  }
  bool end_array() { return close(); }

  bool key(json::string_t& name) {
    if (depth_ == 1) {
      pending_ = member_index(name);
    } else if (!open_.empty()) {
      nested_key_ = std::move(name);
    }
    return true;
  }

  bool parse_error(std::size_t, const std::string&, const json::exception& error) {
    return reject(error.what());
  }

  bool complete() const { return closed_; }
  const std::string& reason() const { return reason_; }
  std::vector<MemberValue> take_values() { return std::move(values_); }

 private:
  static std::optional<std::size_t> member_index(std::string_view name) {
    const auto members = config_members();
    for (std::size_t i = 0; i < members.size(); ++i) {
      if (members[i].name == name) return i;
    }
    return std::nullopt;
  }

  // A scalar value, or a container about to be filled.
  bool value(json v) {
    if (depth_ == 0) return reject("the document is not an object");
    if (!open_.empty()) {
      json& container = *open_.back();
      if (container.is_array()) {
        container.push_back(std::move(v));
      } else {
        container[nested_key_] = std::move(v);
      }
    } else if (depth_ == 1 && pending_) {
      MemberValue& member = values_[*pending_];
      if (member.value) member.repeated = true;
      member.value = std::move(v);
    }
    return true;
  }

  bool open(json container) {
    const bool collecting = !open_.empty() || (depth_ == 1 && pending_);
    if (collecting) {
      if (!value(std::move(container))) return false;
      open_.push_back(last_added());
    }
    ++depth_;
    return true;
  }

  // The container `value` just stored, which is filled next. Pointers into
  // the tree stay valid: only the innermost open container grows.
  json* last_added() {
    if (open_.empty()) return &*values_[*pending_].value;
    json& container = *open_.back();
    return container.is_array() ? &container.back() : &container[nested_key_];
  }

  bool close() {
    if (!open_.empty()) open_.pop_back();
    if (--depth_ == 0) closed_ = true;
    if (depth_ == 1) pending_.reset();
    return true;
  }

  bool reject(std::string reason) {
    if (reason_.empty()) reason_ = std::move(reason);
    return false;
  }

  int depth_ = 0;
  bool closed_ = false;
  std::optional<std::size_t> pending_;  // the known member whose value comes next
  std::vector<json*> open_;             // the containers of that value being filled
  std::string nested_key_;
  std::vector<MemberValue> values_;  // one per row of config_members()
  std::string reason_;
};

constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";

}  // namespace

Result<ConfigReading> read_config_json(std::string_view document,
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
  const bool parsed = json::sax_parse(overflowing_numbers_as_null(document), &events,
                                      json::input_format_t::json, true);
  if (!parsed || !events.complete()) {
    return fail(Error("Konfigurationsdokument ungültig: " + events.reason()));
  }

  ConfigReading reading{defaults(), {}};
  const auto members = config_members();
  std::vector<MemberValue> values = events.take_values();
  for (std::size_t i = 0; i < members.size(); ++i) {
    if (!values[i].value) continue;
    if (values[i].repeated || !members[i].read(*values[i].value, reading.config)) {
      reading.unreadable.emplace_back(members[i].name);
    }
  }
  return reading;
}

Result<ClientConfig> config_from_json(std::string_view document,
                                      const std::function<ClientConfig()>& defaults) {
  Result<ConfigReading> reading = read_config_json(document, defaults);
  if (!reading) return fail(std::move(reading.error()));
  return std::move(reading->config);
}

Result<ClientConfig> config_from_json(std::string_view document) {
  return config_from_json(document, [] { return default_config(); });
}

}  // namespace ravelo
