#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/error.h"
#include "platform/fs.h"

namespace ravelo {

// The user's settings, kept exactly as typed or read; trimming and
// interpretation happen where the values are used.
struct ClientConfig {
  std::string output_dir;
  std::string ffmpeg_path;
  std::uint32_t fps = 60;
  std::string quality;
  std::string audio_input;  // empty: the first device the listing names
  // "Automatisch", "libx264" or a hardware encoder's FFmpeg name; optional
  // in the file, so older files read as "Automatisch".
  std::string encoder = "Automatisch";
  // Start/stop and pause/resume from any program (see platform::parse_hotkey).
  std::string hotkey = "Ctrl+Alt+R";
  std::string pause_hotkey = "Ctrl+Alt+P";
  std::uint32_t countdown_seconds = 0;  // before a start; 0: none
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

// Defaults. Side effect: creates the default output folder. No device is
// named: the window takes the first one listed.
ClientConfig default_config();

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
