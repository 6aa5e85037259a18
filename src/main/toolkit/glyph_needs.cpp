#include "main/toolkit/glyph_needs.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>

namespace ravelo {
namespace {

struct Range {
  char32_t first, last;
};
constexpr Range base_ranges[] = {{0x0020, 0x00FF}, {0x2000, 0x206F}, {0xFFFD, 0xFFFD}};

// Characters the toolkit never draws with a glyph (line breaks, tabs and
// other controls) or cannot index (beyond 16 bits in this build).
bool drawable(char32_t c) {
  return c >= 0x20 && (c < 0x7F || c > 0x9F) && c <= IM_UNICODE_CODEPOINT_MAX;
}

}  // namespace

bool GlyphNeeds::in_base(char32_t c) {
  return std::any_of(std::begin(base_ranges), std::end(base_ranges),
                     [c](const Range& r) { return c >= r.first && c <= r.last; });
}

void GlyphNeeds::note(TextRole role, std::string_view utf8) {
  PerRole& per_role = roles_[static_cast<std::size_t>(role)];
  const char* at = utf8.data();
  const char* const end = utf8.data() + utf8.size();
  while (at < end) {
    if (static_cast<unsigned char>(*at) < 0x80) {  // ASCII: always in the base
      ++at;
      continue;
    }
    unsigned int c = 0;
    // The toolkit's own decoder, so that the characters are the ones it draws.
    const int length = ImTextCharFromUtf8(&c, at, end);
    at += std::max(length, 1);
    const auto code_point = static_cast<char32_t>(c);
    if (!drawable(code_point) || in_base(code_point)) continue;
    if (per_role.known.size() >= max_wanted) continue;
    if (per_role.known.insert(code_point).second) {
      per_role.waiting.push_back(code_point);
      ++waiting_count_;
    }
  }
}

void GlyphNeeds::accept() {
  for (std::size_t i = 0; i < text_role_count; ++i) {
    auto& waiting = roles_[i].waiting;
    wanted_[i].insert(wanted_[i].end(), waiting.begin(), waiting.end());
    waiting.clear();
  }
  waiting_count_ = 0;
}

std::vector<char32_t> glyph_ranges(std::vector<char32_t> wanted) {
  std::vector<char32_t> ranges;
  for (const Range& r : base_ranges) {
    ranges.push_back(r.first);
    ranges.push_back(r.last);
  }
  std::sort(wanted.begin(), wanted.end());
  for (std::size_t i = 0; i < wanted.size();) {
    std::size_t j = i;
    while (j + 1 < wanted.size() && wanted[j + 1] <= wanted[j] + 1) ++j;
    ranges.push_back(wanted[i]);
    ranges.push_back(wanted[j]);
    i = j + 1;
  }
  ranges.push_back(0);
  return ranges;
}

}  // namespace ravelo
