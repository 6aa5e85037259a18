/*
 * Lists the audio devices in a background job and takes the result into the state. The job only
 * queries; the closure it returns updates the state through take_listing and then lets a start go
 * on that was held back while the listing ran.
 */
#include <algorithm>
#include <utility>

#include "main/state/background_actions.h"
#include "main/state/settings_request.h"
#include "recorder/ffmpeg/ffmpeg_probe.h"
#include "recorder/sound/audio_devices.h"

namespace ravelo {

void request_device_listing(AppState& state, ListingUse use) {
  if (state.listing_devices) return;
  state.listing_devices = true;
  state.runner->submit([&state, use, program = ffmpeg_program(state.config)]() -> BackgroundRunner::Result {
    auto listed = query_audio_devices(program);
    // A program that lists is probed now, so the first start need not wait.
    if (listed) (void)ffmpeg_probes().check(program);
    return [&state, use, program, listed = std::move(listed)] {
      state.listing_devices = false;
      state.answered_program = listed ? std::optional<std::string>(program) : std::nullopt;
      take_listing(state, listed, use);
      // Comes after listing_devices is cleared, otherwise request_start would only go back to
      // waiting. A failed listing releases the waiting start too.
      if (state.start_waiting) request_start(state);
    };
  });
}

void take_listing(AppState& state, const Result<std::vector<AudioDevice>>& listed, ListingUse use) {
  if (!listed) {
    state.status = "Audiogeräte konnten nicht erkannt werden: " + listed.error().full_text();
    return;
  }
  const std::vector<AudioDevice>& devices = *listed;
  if (devices.empty()) {
    if (use == ListingUse::redetect) state.status = "Keine Audiogeräte gefunden.";
    return;
  }
  state.audio_devices = devices;
  const bool listed_now =
      std::ranges::find(devices, state.config.audio_input, &AudioDevice::name) != devices.end();
  if (state.device_from_listing) {
    state.config.audio_input = devices.front().name;
    // Not the user's choice: the file keeps naming none until a start.
    state.settings_saves.filled_in(&ClientConfig::audio_input, state.config.audio_input);
  } else if (use == ListingUse::redetect && !listed_now) {
    state.config.audio_input = devices.front().name;
  }
  // Reached only with a non-empty list: after a failed or empty one the flag stands, so a later
  // listing can still fill in the device.
  state.device_from_listing = false;
}

}  // namespace ravelo
