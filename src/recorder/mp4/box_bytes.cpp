/*
 * Reads and builds MP4 boxes in memory, with numbers in big-endian order. The put functions append
 * and build on each other down to single bytes, and the box makers put a size and type before a
 * finished body. Reading goes the other way: child_boxes splits a range into spans of absolute
 * positions, which find_child searches by type.
 */
#include "recorder/mp4/box_bytes.h"

#include <algorithm>

namespace ravelo::mp4 {

std::optional<std::uint64_t> be_field(std::string_view bytes, std::size_t pos, std::size_t width) {
  // Compared by subtraction, since pos + width could overflow.
  if (pos > bytes.size() || width > bytes.size() - pos || width > 8) return std::nullopt;
  std::uint64_t value = 0;
  for (std::size_t i = 0; i < width; ++i) value = (value << 8) | static_cast<unsigned char>(bytes[pos + i]);
  return value;
}

void put_u8(std::string& to, std::uint8_t value) { to.push_back(static_cast<char>(value)); }

void put_u16(std::string& to, std::uint16_t value) {
  put_u8(to, static_cast<std::uint8_t>(value >> 8));
  put_u8(to, static_cast<std::uint8_t>(value));
}

void put_u32(std::string& to, std::uint32_t value) {
  put_u16(to, static_cast<std::uint16_t>(value >> 16));
  put_u16(to, static_cast<std::uint16_t>(value));
}

void put_u64(std::string& to, std::uint64_t value) {
  put_u32(to, static_cast<std::uint32_t>(value >> 32));
  put_u32(to, static_cast<std::uint32_t>(value));
}

// Needs four bytes at `pos`; nearer the end the string would grow.
void set_u32(std::string& bytes, std::size_t pos, std::uint32_t value) {
  std::string field;
  put_u32(field, value);
  bytes.replace(pos, 4, field);
}

std::string make_box(std::string_view type, std::string_view body) {
  std::string box;
  const std::uint64_t size = 8 + body.size();
  // A size past 32 bits is written as 1, with the real one in 8 more bytes after the type, hence
  // size + 8.
  if (size > 0xFFFFFFFFu) {
    put_u32(box, 1);
    box += type;
    put_u64(box, size + 8);
  } else {
    put_u32(box, static_cast<std::uint32_t>(size));
    box += type;
  }
  box += body;
  return box;
}

std::string make_full_box(std::string_view type, std::uint8_t version, std::uint32_t flags,
                          std::string_view body) {
  std::string full;
  // Version 1 with flags 3 gives 0x01000003.
  put_u32(full, (std::uint32_t{version} << 24) | (flags & 0xFFFFFFu));
  full += body;
  return make_box(type, full);
}

std::optional<std::vector<BoxSpan>> child_boxes(std::string_view bytes, std::size_t begin, std::size_t end) {
  std::vector<BoxSpan> boxes;
  end = std::min(end, bytes.size());
  std::size_t at = begin;
  while (at < end) {
    const auto size32 = be_field(bytes, at, 4);
    // be_field checks against all of `bytes`, so the range's own end needs the second test.
    if (!size32 || end - at < 8) return std::nullopt;
    std::uint64_t size = *size32;
    std::size_t header = 8;
    if (size == 1) {
      const auto large = be_field(bytes, at + 8, 8);
      if (!large) return std::nullopt;
      size = *large;
      header = 16;
    } else if (size == 0) {
      // Size 0 means the box runs to the end of the range.
      size = end - at;
    }
    // A size below its header would stall or misplace the walk. One bad box discards the whole
    // list.
    if (size < header || size > end - at) return std::nullopt;
    boxes.push_back({std::string(bytes.substr(at + 4, 4)), at, at + header, at + static_cast<std::size_t>(size)});
    at += static_cast<std::size_t>(size);
  }
  return boxes;
}

std::optional<BoxSpan> find_child(std::string_view bytes, const BoxSpan& parent, std::string_view type) {
  const auto children = child_boxes(bytes, parent.body, parent.end);
  if (!children) return std::nullopt;
  for (const BoxSpan& child : *children) {
    if (child.type == type) return child;
  }
  return std::nullopt;
}

}  // namespace ravelo::mp4
