// Measures one sound source with the recorder's level meter: level_for
// DEVICE SECONDS. Prints the newest level and whether the source counted as
// silent over the whole time ("level=-21.1 silent=0"), or the meter's
// failure with exit code 1.
#include <cstdio>
#include <cstdlib>

#include "platform/clock.h"
#include "recorder/ffmpeg/capture_backend.h"
#include "recorder/sound/level_meter.h"
#include "recorder/sound/sound_levels.h"

int main(int argc, char** argv) {
  using namespace ravelo;
  if (argc != 3) {
    std::fprintf(stderr, "usage: level_for DEVICE SECONDS\n");
    return 2;
  }
  auto meter = LevelMeter::start("ffmpeg", level_meter_arguments(current_capture_backend(), argv[1]));
  if (!meter) {
    std::printf("%s\n", meter.error().full_text().c_str());
    return 1;
  }
  const auto start = platform::mono_now();
  SilenceWatch watch(start);
  const auto end = start + std::chrono::milliseconds(static_cast<int>(std::atof(argv[2]) * 1000));
  while (platform::mono_now() < end && !meter->ended()) {
    platform::sleep_ms(100);
    if (auto reading = meter->latest()) watch.observe(reading->db, reading->at);
  }
  if (meter->ended()) {
    std::printf("ended: %s\n", meter->last_line().c_str());
    return 1;
  }
  const auto reading = meter->latest();
  std::printf("level=%.1f silent=%d\n", reading ? reading->db : -999.0,
              watch.silent(platform::mono_now()) ? 1 : 0);
  return 0;
}
