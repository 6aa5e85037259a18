// Any bytes as a configuration document: either an error, or a record that
// is written and read back, every member readable, to the same record. The
// defaults come from a constant, so no FFmpeg runs and no folder is created.
#include <cstddef>
#include <cstdint>

#include "config/client_config.h"
#include "fuzz_check.h"

namespace {

using ravelo::ClientConfig;
using ravelo::fuzz::require;

const ClientConfig fixed_defaults{"/home/user/Videos/Ravelo", "ffmpeg", 60, "Mittel", "default"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  int calls = 0;
  const auto defaults = [&calls] {
    ++calls;
    return fixed_defaults;
  };

  const auto read = ravelo::config_from_json(ravelo::fuzz::as_text(data, size), defaults);
  if (!read) {
    require(calls == 0, "a rejected document never builds the defaults");
    return 0;
  }
  require(calls == 1, "an accepted document builds the defaults once");

  const std::string written = ravelo::config_to_json(*read);
  require(ravelo::fuzz::well_formed_utf8(written), "the written document is UTF-8");
  const auto again = ravelo::read_config_json(written, defaults);
  require(again.has_value(), "the written document is accepted");
  require(again->unreadable.empty(), "every member of the written document is readable");
  require(again->config == *read, "reading the written document gives the same record");
  require(ravelo::config_to_json(again->config) == written, "writing is stable");
  return 0;
}
