#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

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
  // What to record. Optional in the file; the defaults record as before:
  // the whole desktop with one device.
  std::string capture_area = "desktop";  // "desktop", "monitor", "window", "region"
  std::string capture_monitor{};         // the chosen monitor's "X,Y,W,H"
  std::string capture_window{};          // the chosen window's title
  std::string capture_region = "0,0,1280,720";
  bool draw_mouse = true;
  std::string sound = "device";  // "none", "device", "system_and_device"
  std::string system_audio_input{};  // the system sound's source (system_and_device)
  bool separate_tracks = false;    // system_and_device: two tracks instead of one mix

  bool operator==(const ClientConfig&) const = default;
};

std::optional<std::string> known_folder(platform::KnownFolder folder);

// Defaults. Side effects: creates the default output folder and runs one
// FFmpeg device listing with the program "ffmpeg".
ClientConfig default_config();
// The same, with the listing run by `list_devices`.
ClientConfig default_config(const DeviceLister& list_devices);

std::string config_to_json(const ClientConfig& config);
Result<ClientConfig> config_from_json(std::string_view document);
// As above, with `defaults` instead of default_config for the missing members;
// it is called once on every successful read and never on a rejected one.
Result<ClientConfig> config_from_json(std::string_view document,
                                      const std::function<ClientConfig()>& defaults);

}  // namespace ravelo
