#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "config/client_config.h"
#include "platform/error.h"

namespace ravelo {

// Only a regular file up to this size is read as the configuration.
inline constexpr std::uint64_t max_config_bytes = 1024 * 1024;

std::string config_path();
// The folder that holds the configuration and the files beside it.
std::string config_dir();
// The measurements of this machine's encoders, beside the configuration.
std::string calibration_cache_path();
// Where a configuration that could not be read is kept when a save
// replaces it (the newest one only).
std::string invalid_config_path();

struct StoredConfig {
  ClientConfig config;
  // For the status line, once: what could not be read, that defaults stand
  // in, and where the old file goes. Empty when the file was read whole or
  // is not there.
  std::string notice;
};
// Never fails: a missing file gives `defaults()`; an unreadable one gives
// them with a notice and is left as it is; unreadable values take theirs
// from `defaults()` while the other members are kept.
StoredConfig read_stored_config(const std::function<ClientConfig()>& defaults);

// The record alone: any problem gives default_config() or `defaults()`.
ClientConfig load_config();
ClientConfig load_config(const std::function<ClientConfig()>& defaults);

// Replaces the file atomically (a temporary file renamed over it). A file
// there that could not be read whole as a configuration is first moved to
// invalid_config_path(); a folder there is left alone and the save fails.
Status save_config(const ClientConfig& config);

}  // namespace ravelo
