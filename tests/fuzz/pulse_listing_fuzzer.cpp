// Any bytes as the output of FFmpeg's pulse device listing.
#include <cstddef>
#include <cstdint>

#include "listing_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ravelo::fuzz::check_listing(ravelo::DeviceListing::pulse_sources, data, size);
  return 0;
}
