#include "platform/text.h"

#include <cstddef>
#include <cstdint>

namespace ravelo::text {
namespace {

constexpr char32_t replacement = 0xFFFD;

struct Decoded {
  char32_t code_point;  // meaningful only when valid
  std::size_t length;   // bytes consumed: the character, or the maximal invalid subpart
  bool valid;
};

unsigned char byte_at(std::string_view s, std::size_t i) { return static_cast<unsigned char>(s[i]); }

// Decodes one character at `pos` by the well-formed byte sequences of the
// Unicode standard. An ill-formed sequence consumes its maximal subpart: the
// longest prefix that could still begin a well-formed sequence, at least one
// byte. With `allow_surrogates`, ED A0..BF xx (an encoded surrogate) counts
// as well-formed.
Decoded decode_at(std::string_view s, std::size_t pos, bool allow_surrogates) {
  const unsigned char lead = byte_at(s, pos);
  if (lead < 0x80) return {lead, 1, true};

  std::size_t needed = 0;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  char32_t value = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    needed = 1;
    value = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    needed = 2;
    value = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED && !allow_surrogates) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    needed = 3;
    value = lead & 0x07;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return {0, 1, false};
  }

  std::size_t i = pos + 1;
  for (std::size_t k = 0; k < needed; ++k, ++i) {
    if (i >= s.size()) return {0, i - pos, false};
    const unsigned char b = byte_at(s, i);
    // Only the second byte has a narrowed range; the others are 80..BF.
    const unsigned char lo = k == 0 ? low : 0x80;
    const unsigned char hi = k == 0 ? high : 0xBF;
    if (b < lo || b > hi) return {0, i - pos, false};
    value = (value << 6) | (b & 0x3F);
  }
  return {value, needed + 1, true};
}

bool is_surrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }


// Shared by decode_utf8_lossy and path_to_text: valid characters are copied,
// invalid subparts and (when accepted) encoded surrogates become U+FFFD.
std::string lossy(std::string_view bytes, bool surrogates_as_one_replacement) {
  std::string out;
  out.reserve(bytes.size());
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    const Decoded d = decode_at(bytes, pos, surrogates_as_one_replacement);
    if (d.valid && !is_surrogate(d.code_point)) {
      out.append(bytes.substr(pos, d.length));
    } else {
      append_utf8(out, replacement);
    }
    pos += d.length;
  }
  return out;
}

bool is_white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
         c == 0x205F || c == 0x3000;
}

}  // namespace

void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

std::u16string utf8_to_utf16(std::string_view utf8) {
  std::u16string out;
  out.reserve(utf8.size());
  std::size_t pos = 0;
  while (pos < utf8.size()) {
    const Decoded d = decode_at(utf8, pos, true);
    pos += d.length;
    if (!d.valid) {
      out += static_cast<char16_t>(replacement);
    } else if (d.code_point >= 0x10000) {
      const char32_t v = d.code_point - 0x10000;
      out += static_cast<char16_t>(0xD800 + (v >> 10));
      out += static_cast<char16_t>(0xDC00 + (v & 0x3FF));
    } else {
      out += static_cast<char16_t>(d.code_point);
    }
  }
  return out;
}

std::string utf16_to_utf8(std::u16string_view utf16) {
  std::string out;
  out.reserve(utf16.size() * 3);
  for (std::size_t i = 0; i < utf16.size(); ++i) {
    const char32_t unit = utf16[i];
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 &&
        utf16[i + 1] <= 0xDFFF) {
      append_utf8(out, 0x10000 + ((unit - 0xD800) << 10) + (utf16[i + 1] - 0xDC00));
      ++i;
    } else {
      // A lone surrogate goes out in its generalised three-byte form.
      append_utf8(out, unit);
    }
  }
  return out;
}

std::string decode_utf8_lossy(std::string_view bytes) { return lossy(bytes, false); }

bool is_valid_utf8(std::string_view bytes) {
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    const Decoded d = decode_at(bytes, pos, false);
    if (!d.valid) return false;
    pos += d.length;
  }
  return true;
}

std::string path_to_text(std::string_view path) { return lossy(path, true); }

std::string_view trim_whitespace(std::string_view utf8) {
  std::size_t begin = utf8.size();
  std::size_t end = 0;
  std::size_t pos = 0;
  while (pos < utf8.size()) {
    const Decoded d = decode_at(utf8, pos, false);
    if (!d.valid || !is_white_space(d.code_point)) {
      if (begin == utf8.size()) begin = pos;
      end = pos + d.length;
    }
    pos += d.length;
  }
  if (begin >= end) return utf8.substr(0, 0);
  return utf8.substr(begin, end - begin);
}

}  // namespace ravelo::text
