#include "recorder/ffmpeg/capture_backend.h"

#include "platform/this_process.h"
#include "platform/system.h"

namespace ravelo {

CaptureBackend windows_capture_backend() {
  return {
      .video_format = "gdigrab",
      .video_input = "desktop",
      .audio_format = "dshow",
      .audio_device_prefix = "audio=",
      .listing = DeviceListing::dshow,
      .grab = ScreenGrab::gdigrab,
      .system_sound_default = "",
      .sound_shared = false,
  };
}

CaptureBackend linux_capture_backend(const std::optional<std::string>& display) {
  // x11grab does not read DISPLAY by itself; it needs the display as its input.
  return {
      .video_format = "x11grab",
      .video_input = display && !display->empty() ? *display : std::string(":0"),
      .audio_format = "pulse",
      .audio_device_prefix = "",
      .listing = DeviceListing::pulse_sources,
      .grab = ScreenGrab::x11grab,
      // PulseAudio's name for the monitor of whatever the default sink is.
      .system_sound_default = "@DEFAULT_MONITOR@",
      .sound_shared = true,
      .wall_clock_inputs = true,
  };
}

CaptureBackend current_capture_backend() {
  if constexpr (platform::is_windows) {
    return windows_capture_backend();
  } else {
    return linux_capture_backend(platform::get_env("DISPLAY"));
  }
}

}  // namespace ravelo
