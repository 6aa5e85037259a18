#pragma once

#include <optional>
#include <string>

namespace ravelo {

// How the audio devices of a backend are listed and read.
enum class DeviceListing { dshow, pulse_sources };

// How the screen input takes a part of the desktop or one window.
enum class ScreenGrab { gdigrab, x11grab };

// What differs between the capture sources of the platforms. Everything
// else about the recording and the device discovery is shared.
struct CaptureBackend {
  std::string video_format;         // -f of the desktop input
  std::string video_input;          // -i of the desktop input
  std::string audio_format;         // -f of the audio input
  std::string audio_device_prefix;  // put before the device name in -i of the audio input
  DeviceListing listing = DeviceListing::dshow;
  ScreenGrab grab = ScreenGrab::gdigrab;
  // The system sound source chosen when none is stored ("" = take the first
  // loopback-like device of the listing).
  std::string system_sound_default;
  // A second reader of a sound source may run beside the first. PulseAudio
  // shares its sources; a DirectShow device may be taken by one reader only.
  bool sound_shared = false;
  // Both inputs stamp their packets with the wall clock, so keeping those
  // stamps keeps picture and sound in sync (x11grab and pulse). DirectShow
  // uses its graph's clock instead: there FFmpeg's own start alignment stays.
  bool wall_clock_inputs = false;

  bool operator==(const CaptureBackend&) const = default;
};

// gdigrab "desktop" and DirectShow.
CaptureBackend windows_capture_backend();
// x11grab on `display` (":0" when absent or empty) and PulseAudio.
CaptureBackend linux_capture_backend(const std::optional<std::string>& display);
// The backend of the platform this program runs on (Linux: reads DISPLAY).
CaptureBackend current_capture_backend();

}  // namespace ravelo
