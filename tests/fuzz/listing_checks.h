#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "platform/text.h"
#include "recorder/device_listing.h"

namespace ravelo::fuzz {

// A device listing of any bytes: the names come out sorted, each once, each
// a piece of one line of the text; and once the text was decoded as the
// listing run decodes it, every name is UTF-8.
inline void check_listing(DeviceListing listing, const std::uint8_t* data, std::size_t size) {
  struct Case {
    std::string_view text;
    bool decoded;
  };
  const std::string_view raw = as_text(data, size);
  const std::string decoded = text::decode_utf8_lossy(raw);
  for (const Case c : {Case{raw, false}, Case{decoded, true}}) {
    const auto names = parse_audio_devices(listing, c.text);
    require(strictly_ascending(names), "names are sorted and duplicate-free");
    for (const std::string& name : names) {
      require(name.find('\n') == std::string::npos, "a name lies within one line");
      require(c.text.find(name) != std::string_view::npos, "a name is taken from the text");
      if (c.decoded) require(well_formed_utf8(name), "names of a decoded text are UTF-8");
    }
  }
}

}  // namespace ravelo::fuzz
