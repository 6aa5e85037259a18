#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Boxes held in memory: big-endian fields, the children of a box body, and
// new boxes put together. For the index and fragment headers, which are
// small enough to read whole.
namespace ravelo::mp4 {

// `width` bytes at `pos` as a big-endian number; nothing past the end.
std::optional<std::uint64_t> be_field(std::string_view bytes, std::size_t pos, std::size_t width);

void put_u8(std::string& to, std::uint8_t value);
void put_u16(std::string& to, std::uint16_t value);
void put_u32(std::string& to, std::uint32_t value);
void put_u64(std::string& to, std::uint64_t value);
void set_u32(std::string& bytes, std::size_t pos, std::uint32_t value);

// A box of `type` around `body`, with a 64-bit size only when it needs one.
std::string make_box(std::string_view type, std::string_view body);
// A full box: version and flags before the body.
std::string make_full_box(std::string_view type, std::uint8_t version, std::uint32_t flags,
                          std::string_view body);

struct BoxSpan {
  std::string type;
  std::size_t begin = 0;  // the header's first byte
  std::size_t body = 0;   // the first byte after the header
  std::size_t end = 0;    // one past the last byte
  std::string_view whole(std::string_view in) const { return in.substr(begin, end - begin); }
  std::string_view contents(std::string_view in) const { return in.substr(body, end - body); }
};

// The boxes that tile [begin, end) of `bytes` exactly; nothing when one is
// cut, runs over or leaves bytes over.
std::optional<std::vector<BoxSpan>> child_boxes(std::string_view bytes, std::size_t begin, std::size_t end);

// The first child of that type, if the children tile.
std::optional<BoxSpan> find_child(std::string_view bytes, const BoxSpan& parent, std::string_view type);

}  // namespace ravelo::mp4
