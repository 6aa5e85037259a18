#include "config/json_number_overflow.h"

#include <charconv>
#include <cstddef>
#include <system_error>

namespace ravelo {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

std::size_t skip_digits(std::string_view text, std::size_t at) {
  while (at < text.size() && is_digit(text[at])) ++at;
  return at;
}

// The end of the number token at `start` as JSON's grammar reads it
// (-?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?), or `start` when none
// begins there. Whatever follows the token is left to the parser.
std::size_t number_end(std::string_view text, std::size_t start) {
  std::size_t at = start;
  if (at < text.size() && text[at] == '-') ++at;
  if (at >= text.size() || !is_digit(text[at])) return start;
  at = text[at] == '0' ? at + 1 : skip_digits(text, at);
  if (at + 1 < text.size() && text[at] == '.' && is_digit(text[at + 1])) {
    at = skip_digits(text, at + 1);
  }
  if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
    std::size_t exponent = at + 1;
    if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-')) ++exponent;
    if (exponent < text.size() && is_digit(text[exponent])) at = skip_digits(text, exponent);
  }
  return at;
}

// Out of a double's range upwards; a number too close to zero (1e-400)
// reads as zero and is fine.
bool overflows(std::string_view token) {
  double value = 0;
  const auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), value);
  (void)end;
  if (error != std::errc::result_out_of_range) return false;
  // Decimal magnitude: digits before the point (leading zeros aside) plus
  // the exponent, or minus the zeros after "0." when there are none.
  std::size_t at = token.starts_with('-') ? 1 : 0;
  long magnitude = 0;
  if (token[at] != '0') {
    const std::size_t end_of_integer = skip_digits(token, at);
    magnitude = static_cast<long>(end_of_integer - at);
    at = end_of_integer;
  } else {
    ++at;
  }
  if (at < token.size() && token[at] == '.') {
    ++at;
    if (magnitude == 0) {
      while (at < token.size() && token[at] == '0') {
        --magnitude;
        ++at;
      }
    }
    at = skip_digits(token, at);
  }
  if (at < token.size()) {  // the exponent
    ++at;
    const bool negative = token[at] == '-';
    if (token[at] == '+' || token[at] == '-') ++at;
    long exponent = 0;
    for (; at < token.size(); ++at) {
      if (exponent < 100000000) exponent = exponent * 10 + (token[at] - '0');
    }
    magnitude += negative ? -exponent : exponent;
  }
  return magnitude > 0;
}

}  // namespace

std::string overflowing_numbers_as_null(std::string_view document) {
  std::string out;
  out.reserve(document.size());
  std::size_t at = 0;
  while (at < document.size()) {
    const char c = document[at];
    if (c == '"') {
      // A string, escapes included, is copied as it is.
      std::size_t end = at + 1;
      while (end < document.size() && document[end] != '"') end += document[end] == '\\' ? 2 : 1;
      end = end < document.size() ? end + 1 : document.size();
      out.append(document.substr(at, end - at));
      at = end;
      continue;
    }
    const std::size_t end = number_end(document, at);
    if (end == at) {
      out += c;
      ++at;
      continue;
    }
    const std::string_view token = document.substr(at, end - at);
    if (overflows(token)) {
      out += "null";
    } else {
      out.append(token);
    }
    at = end;
  }
  return out;
}

}  // namespace ravelo
