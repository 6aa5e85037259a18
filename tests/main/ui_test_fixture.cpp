#include "ui_test_fixture.h"

#include "platform/clock.h"
#include "recorder/ffmpeg/ffmpeg_probe.h"

namespace ravelo::testing {
UiTest::UiTest(float width, float height) : ui_(width, height) {
  set("HOME", dir_.file("home"));
  set("XDG_CONFIG_HOME", dir_.file("config"));
  for (const auto& name : fake_ffmpeg_variables()) set(name, std::nullopt);
  set("FAKE_FFMPEG_MODE", "record");
  // Recordings that play, so that a stop can call them saved.
  set("FAKE_FFMPEG_RECORD_FROM", mp4_fixture("fragmented.mp4"));
  set("FAKE_FFMPEG_COPY_FROM", mp4_fixture("faststart.mp4"));
  ClientConfig& config = ui_.state.config;
  config.output_dir = dir_.file("out");
  config.ffmpeg_path = fake_ffmpeg_path();
  config.fps = 30;
  config.quality = "Mittel";
  config.audio_input = "default";
  ui_.state.audio_devices = {{"default", "default"}};
  // Each test sees the fake as new, whatever an earlier one made of it.
  ffmpeg_probes().forget(config.ffmpeg_path);
  ui_.frame();
}

void UiTest::set(const std::string& name, const std::optional<std::string>& value) {
  // The background jobs read the environment (the program search, the
  // folders); changing it under them is a data race in the C library.
  (void)ui_.state.runner->wait_idle(std::chrono::seconds(20));
  (void)ui_.state.measurer->wait_idle(std::chrono::seconds(20));
  env_.push(name, value);
}

bool UiTest::frames_until_idle(std::chrono::milliseconds limit) {
  return wait_until(
      [&] {
        ui_.frame();
        return !ui_.state.recording && !ui_.state.starting && !ui_.state.finishing &&
               ui_.state.runner->idle();
      },
      limit);
}

bool UiTest::jobs_quiet(std::chrono::milliseconds limit) {
  // A result may submit more (the survey saves the cache on the measurer).
  return wait_until(
      [&] {
        if (!ui_.state.runner->idle() || !ui_.state.measurer->idle()) return false;
        const bool delivered = ui_.state.runner->deliver();
        return !ui_.state.measurer->deliver() && !delivered && ui_.state.runner->idle() &&
               ui_.state.measurer->idle();
      },
      limit);
}

bool UiTest::recording_ran_for(std::chrono::milliseconds span) {
  if (!ui_.state.recording) return false;
  const platform::MonoTime until = ui_.state.recording->started_at() + span;
  return wait_until([&] { return platform::mono_now() >= until; }, span + std::chrono::seconds(20));
}

std::vector<std::string> UiTest::texts_starting(const std::string& prefix) const {
  std::vector<std::string> found;
  for (const DrawnItem& item : ui_.drawn) {
    if (starts_with(item.text, prefix)) found.push_back(item.text);
  }
  return found;
}

bool starts_with(const std::string& text, const std::string& start) {
  return text.compare(0, start.size(), start) == 0;
}

}  // namespace ravelo::testing
