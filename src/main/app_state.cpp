#include "main/app_state.h"

#include "config/config_storage.h"
#include "recorder/audio_devices.h"

namespace ravelo {

AppState build_app_state() {
  AppState state;
  state.config = load_config();
  // The stored program text as it is, untrimmed.
  state.audio_devices = detect_audio_devices(state.config.ffmpeg_path);
  state.status = "Bereit";
  return state;
}

}  // namespace ravelo
