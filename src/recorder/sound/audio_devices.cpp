/*
 * Asks FFmpeg for the audio devices of a capture backend and turns its printed listing into a
 * device list. query_audio_devices() runs the program and reports failures; list_audio_devices()
 * turns a failure into an empty list, and detect_audio_devices() fills an empty list with the
 * device "default".
 */
#include "recorder/sound/audio_devices.h"

#include "platform/run_to_completion.h"
#include "platform/text.h"
#include "recorder/sound/device_listing.h"
#include "recorder/sound/device_listing.h"
#include "recorder/ffmpeg/ffmpeg_query.h"

namespace ravelo {

Result<std::vector<AudioDevice>> query_audio_devices(std::string_view program) {
  return query_audio_devices(program, current_capture_backend(), ffmpeg_query_limits());
}

Result<std::vector<AudioDevice>> query_audio_devices(std::string_view program,
                                                     const CaptureBackend& backend,
                                                     const platform::RunLimits& limits) {
  // The exit code means nothing here: the dshow listing exits 1 when it works.
  const auto completed = run_ffmpeg_query(program, listing_arguments(backend.listing), limits);
  if (!completed) return fail(completed.error());
  // Both streams are searched, and the lossy decoding keeps a stray invalid byte in a device name
  // from failing the whole listing.
  const std::string text =
      text::decode_utf8_lossy(completed->out) + text::decode_utf8_lossy(completed->err);
  return parse_audio_devices(backend.listing, text);
}

std::vector<AudioDevice> list_audio_devices(std::string_view program) {
  return list_audio_devices(program, current_capture_backend());
}

std::vector<AudioDevice> list_audio_devices(std::string_view program,
                                            const CaptureBackend& backend) {
  // A caller cannot tell a failed query from a machine without devices here; query_audio_devices()
  // keeps the two apart.
  return query_audio_devices(program, backend, ffmpeg_query_limits())
      .value_or(std::vector<AudioDevice>{});
}

std::vector<AudioDevice> detect_audio_devices(std::string_view program) {
  return with_default_device(list_audio_devices(program));
}

std::vector<AudioDevice> with_default_device(std::vector<AudioDevice> devices) {
  if (devices.empty()) devices.push_back({"default", "default"});
  return devices;
}

}  // namespace ravelo
