#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <algorithm>
#include <vector>

#include "fuzz_check.h"
#include "platform/text.h"
#include "recorder/sound/device_listing.h"

namespace ravelo::fuzz {

// A device listing of any bytes: the devices come out sorted by label, each
// name once, names and labels each a piece of one line of the text; and
// once the text was decoded as the listing run decodes it, all are UTF-8.
inline void check_listing(DeviceListing listing, const std::uint8_t* data, std::size_t size) {
  struct Case {
    std::string_view text;
    bool decoded;
  };
  const std::string_view raw = as_text(data, size);
  const std::string decoded = text::decode_utf8_lossy(raw);
  for (const Case c : {Case{raw, false}, Case{decoded, true}}) {
    const auto devices = parse_audio_devices(listing, c.text);
    std::vector<std::string> labels, names;
    for (const AudioDevice& device : devices) {
      labels.push_back(device.label);
      names.push_back(device.name);
    }
    require(std::ranges::is_sorted(labels), "devices are sorted by label");
    std::ranges::sort(names);
    require(strictly_ascending(names), "each name once");
    for (const AudioDevice& device : devices) {
      for (const std::string& text : {device.name, device.label}) {
        require(text.find('\n') == std::string::npos, "names and labels lie within one line");
        require(c.text.find(text) != std::string_view::npos, "taken from the text");
        if (c.decoded) require(well_formed_utf8(text), "texts of a decoded text are UTF-8");
      }
    }
  }
}

}  // namespace ravelo::fuzz
