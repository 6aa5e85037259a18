// Any bytes as the output of FFmpeg's dshow device listing.
#include <cstddef>
#include <cstdint>

#include "listing_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ravelo::fuzz::check_listing(ravelo::DeviceListing::dshow, data, size);
  return 0;
}
