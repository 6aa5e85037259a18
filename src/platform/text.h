#pragma once

#include <string>
#include <string_view>

namespace ravelo::text {

// UTF-8 <-> UTF-16. Lone UTF-16 surrogates are carried through as their
// generalised UTF-8 form (three bytes ED A0..BF xx), so a Windows path with
// an unpaired surrogate survives a round trip unchanged. Invalid UTF-8 on the
// way in becomes U+FFFD.
std::u16string utf8_to_utf16(std::string_view utf8);
std::string utf16_to_utf8(std::u16string_view utf16);

// Decodes bytes as UTF-8, replacing each maximal invalid subpart by one
// U+FFFD (the Unicode standard's substitution practice). Never fails.
std::string decode_utf8_lossy(std::string_view bytes);

bool is_valid_utf8(std::string_view bytes);

// A path as display text: an encoded lone surrogate becomes one U+FFFD, other
// invalid bytes are replaced as in decode_utf8_lossy.
std::string path_to_text(std::string_view path);

// Appends the UTF-8 form of one code point (a lone surrogate in its
// generalised three-byte form).
void append_utf8(std::string& out, char32_t code_point);

// Removes leading and trailing Unicode White_Space characters.
std::string_view trim_whitespace(std::string_view utf8);

}  // namespace ravelo::text
