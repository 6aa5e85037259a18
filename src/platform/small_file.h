#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/error.h"

namespace ravelo::platform {

// Reads a file that must be small and regular, without trusting what the
// path names: it is opened without blocking (a FIFO or a device never
// stalls the caller) and checked through the open handle before a byte is
// read. Nothing (no error) when no file is there; an error when something
// else is there (a folder, a FIFO, a device, a link to one) or the file
// holds more than `max_bytes`.
Result<std::optional<std::string>> read_small_regular_file(const std::string& path,
                                                           std::uint64_t max_bytes);

}  // namespace ravelo::platform
