// Any bytes through the lossy UTF-8 decoder: the result is UTF-8, valid
// input comes back unchanged, and decoding twice changes nothing more.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_check.h"
#include "platform/text.h"

using ravelo::fuzz::require;
namespace text = ravelo::text;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input = ravelo::fuzz::as_text(data, size);
  const bool input_valid = ravelo::fuzz::well_formed_utf8(input);
  require(text::is_valid_utf8(input) == input_valid, "is_valid_utf8 agrees with RFC 3629");

  const std::string decoded = text::decode_utf8_lossy(input);
  require(ravelo::fuzz::well_formed_utf8(decoded), "the result is UTF-8");
  if (input_valid) require(decoded == input, "valid input is unchanged");
  // One U+FFFD (3 bytes) at most for each input byte.
  require(decoded.size() <= 3 * input.size(), "no byte becomes more than one U+FFFD");
  require(text::decode_utf8_lossy(decoded) == decoded, "decoding is idempotent");
  return 0;
}
