/*
 * Reads a font file's header to find the tag of the wanted face, directly for a single font or
 * through the offset table of a collection. The byte reader checks no bounds, so each read depends
 * on a size check made before it.
 */
#include "main/toolkit/font_face.h"

#include <cstddef>
#include <cstdint>

namespace ravelo {
namespace {

std::uint32_t big_endian_32(std::string_view data, std::size_t at) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i) value = (value << 8) | static_cast<unsigned char>(data[at + i]);
  return value;
}

// TrueType, Apple's "true", CFF-based OpenType, Type 1 in an sfnt, and the
// old "1\0\0\0".
bool is_font_tag(std::uint32_t tag) {
  return tag == 0x00010000 || tag == 0x74727565 || tag == 0x4F54544F || tag == 0x74797031 ||
         tag == 0x31000000;
}

constexpr std::uint32_t collection_tag = 0x74746366;  // "ttcf"

}  // namespace

bool holds_font_face(std::string_view data, int index) {
  if (data.size() < 12 || index < 0) return false;
  if (big_endian_32(data, 0) != collection_tag) {
    return index == 0 && is_font_tag(big_endian_32(data, 0));
  }
  const std::uint32_t version = big_endian_32(data, 4);
  if (version != 0x00010000 && version != 0x00020000) return false;
  const auto face = static_cast<std::size_t>(index);
  // Entries start at byte 12, four bytes each: face 2 lies in bytes 20 to 23 and needs a size of
  // 24.
  if (face >= big_endian_32(data, 8) || 16 + 4 * face > data.size()) return false;
  const std::size_t at = big_endian_32(data, 12 + 4 * face);
  // Subtracting cannot wrap, as the size is at least 12 here.
  return at <= data.size() - 12 && is_font_tag(big_endian_32(data, at));
}

}  // namespace ravelo
