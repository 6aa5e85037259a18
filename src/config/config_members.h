#pragma once

// The members of the configuration file, one row each: their names, how a
// value is written and how one is read. To add a setting, give ClientConfig
// a member and config_members() a row (text, count and flag rows are
// ready-made below; a value of another shape brings its own pair).
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "config/client_config.h"

namespace ravelo {

struct ConfigMember {
  std::string_view name;
  // Appends the member's value as JSON text.
  void (*write)(const ClientConfig& config, std::string& out);
  // Takes a value read from a file; false, with the member left as it was
  // (its default), when the value cannot be used.
  bool (*read)(const nlohmann::json& value, ClientConfig& config);
};

// In the order they are written.
std::span<const ConfigMember> config_members();

// A string as JSON text. A Linux path may hold invalid UTF-8, a Windows
// path a lone surrogate: each becomes U+FFFD, as when a path is shown, so
// the file stays UTF-8.
void append_json_string(std::string& out, std::string_view value);

namespace member_rows {

template <auto field>
void write_text(const ClientConfig& config, std::string& out) {
  append_json_string(out, config.*field);
}
template <auto field>
bool read_text(const nlohmann::json& value, ClientConfig& config) {
  if (!value.is_string()) return false;
  config.*field = value.get<std::string>();
  return true;
}

template <auto field>
void write_count(const ClientConfig& config, std::string& out) {
  out += std::to_string(config.*field);
}
// A plain non-negative integer that fits the member: no sign, fraction or
// exponent, even for a whole value ("-0", "60.0", "6e1").
template <auto field>
bool read_count(const nlohmann::json& value, ClientConfig& config) {
  using Count = std::remove_cvref_t<decltype(config.*field)>;
  if (!value.is_number_unsigned()) return false;
  const auto number = value.get<std::uint64_t>();
  if (number > std::numeric_limits<Count>::max()) return false;
  config.*field = static_cast<Count>(number);
  return true;
}

template <auto field>
void write_flag(const ClientConfig& config, std::string& out) {
  out += config.*field ? "true" : "false";
}
template <auto field>
bool read_flag(const nlohmann::json& value, ClientConfig& config) {
  if (!value.is_boolean()) return false;
  config.*field = value.get<bool>();
  return true;
}

}  // namespace member_rows

template <auto field>
constexpr ConfigMember text_member(std::string_view name) {
  return {name, &member_rows::write_text<field>, &member_rows::read_text<field>};
}
template <auto field>
constexpr ConfigMember count_member(std::string_view name) {
  return {name, &member_rows::write_count<field>, &member_rows::read_count<field>};
}
template <auto field>
constexpr ConfigMember flag_member(std::string_view name) {
  return {name, &member_rows::write_flag<field>, &member_rows::read_flag<field>};
}

}  // namespace ravelo
