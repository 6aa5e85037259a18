#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/error.h"
#include "platform/fs.h"
#include "recorder/audio_devices.h"

namespace ravelo {

// The user's settings, kept exactly as typed or read; trimming and
// interpretation happen where the values are used.
struct ClientConfig {
  std::string output_dir;
  std::string ffmpeg_path;
  std::uint32_t fps = 60;
  std::string quality;
  std::string audio_input;
  // "Automatisch", "libx264" or a hardware encoder's FFmpeg name; optional
  // in the file, so older files read as "Automatisch".
  std::string encoder = "Automatisch";

  bool operator==(const ClientConfig&) const = default;
};

std::optional<std::string> known_folder(platform::KnownFolder folder);

// Defaults. Side effects: creates the default output folder and runs one
// FFmpeg device listing with the program "ffmpeg".
ClientConfig default_config();
// The same, with the listing run by `list_devices`.
ClientConfig default_config(const DeviceLister& list_devices);

std::string config_to_json(const ClientConfig& config);

// A document read as far as it could be.
struct ConfigReading {
  ClientConfig config;
  // The known members whose values could not be used (of the wrong kind,
  // out of range, given twice), in the order they are written; each keeps
  // its default while the other members are read as usual.
  std::vector<std::string> unreadable;
};
// An error only when the document as a whole is not a JSON object (syntax,
// a byte-order mark, a NUL byte, another kind of value). Missing and
// unreadable members come from `defaults`, which is called once on every
// successful read and never on a rejected one.
Result<ConfigReading> read_config_json(std::string_view document,
                                       const std::function<ClientConfig()>& defaults);
// The record alone, with default_config or `defaults` for what is missing.
Result<ClientConfig> config_from_json(std::string_view document);
Result<ClientConfig> config_from_json(std::string_view document,
                                      const std::function<ClientConfig()>& defaults);

}  // namespace ravelo
