/*
 * Checks the sound level meters from the silence rule up to the drawn bars. The first tests work
 * on plain state with made-up times; the later ones draw window frames and find items by their
 * text. There the list of sources is either filled by hand, to check where bars are placed, or
 * left to the frames, which start a helper once meters are enabled and the configured program is
 * the one that has answered. A running recording takes over from the helper until it stops.
 */
#include "main/state/level_meters.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "main/state/app_state.h"
#include "platform/process.h"
#include "platform/system.h"
#include "ui_test_fixture.h"

namespace ravelo {
namespace {

using namespace std::chrono_literals;

// The watch counts from the given start, so a test can state its times as offsets and need not
// wait.
SourceMeter source(std::string label, platform::MonoTime start) {
  SourceMeter s;
  s.label = std::move(label);
  s.watch = SilenceWatch(start);
  return s;
}

// A warning needs 10 s without sound, counted from the start or from the last sound heard. At 12 s
// the microphone has been silent for 12 s and the system sound for only 3 s, so one warning comes;
// its text names the 10 s limit, not the 12 s passed. At 19 s the system sound reaches 10 s as
// well.
TEST(SilenceWarnings, OnlyForWatchedSourcesThatStaySilent) {
  const platform::MonoTime t0 = platform::mono_now();
  LevelMeters meters;
  meters.sources.push_back(source("Systemton", t0));
  meters.sources.push_back(source("Mikrofon (USB)", t0));
  meters.sources[0].watch.observe(-21, t0 + 9s);  // the system sound plays
  meters.sources[1].watch.observe(-90, t0 + 9s);  // the microphone gives nothing

  EXPECT_TRUE(silence_warnings(meters, t0 + 12s).empty()) << "not recording: nothing watched";
  meters.watching = true;
  EXPECT_TRUE(silence_warnings(meters, t0 + 9s).empty()) << "not yet 10 s";
  EXPECT_EQ(silence_warnings(meters, t0 + 12s),
            std::vector<std::string>{"Von „Mikrofon (USB)“ kommt seit 10 s kein Ton."});
  EXPECT_EQ(silence_warnings(meters, t0 + 19s).size(), 2u) << "the system sound stopped too";

  // Only the system sound's warning remains: a failed measurement says nothing about whether the
  // source is silent.
  meters.sources[1].failure = "quiet.monitor: Input/output error";
  EXPECT_EQ(silence_warnings(meters, t0 + 19s).size(), 1u)
      << "a source without a meter is not called silent";
}

// The device's label depends on the mode: "Audioquelle" when it is the only source, "Mikrofon"
// beside the system sound, which comes first. Blanks around the stored name are cut off, and with
// "none" a stored device is ignored.
TEST(ChosenSources, FollowTheSoundMode) {
  AppState state;
  state.config.audio_input = " Mikro ";
  state.config.sound = "none";
  EXPECT_TRUE(chosen_sources(state).empty());
  state.config.sound = "device";
  ASSERT_EQ(chosen_sources(state).size(), 1u);
  EXPECT_EQ(chosen_sources(state)[0].label, "Audioquelle");
  EXPECT_EQ(chosen_sources(state)[0].device, "Mikro");
  state.config.sound = "system_and_device";
  state.config.system_audio_input = "Stereomix";
  const auto two = chosen_sources(state);
  ASSERT_EQ(two.size(), 2u);
  EXPECT_EQ(two[0].label, "Systemton");
  EXPECT_EQ(two[0].device, "Stereomix");
  EXPECT_EQ(two[1].label, "Mikrofon");
  EXPECT_EQ(two[1].device, "Mikro");
}

using MeterRow = testing::UiTest;

// Each bar stands at the end of its source's row, inside the window.
TEST_F(MeterRow, EachSourceHasItsBarOnItsRow) {
  const platform::MonoTime now = platform::mono_now();
  ui_.state.config.sound = "system_and_device";
  ui_.state.meters.sources.push_back(source("Systemton", now));
  ui_.state.meters.sources.back().system_sound = true;
  ui_.state.meters.sources.push_back(source("Mikrofon", now));
  // Levels are shown in whole decibels, and the bars are found by that text: -21.4 reads "-21 dB".
  // Minus infinity, the level of pure digital silence, reads "still".
  ui_.state.meters.sources[0].db = -21.4;
  ui_.state.meters.sources[1].db = -std::numeric_limits<double>::infinity();
  ui_.frame();
  const DrawnItem* system_row = ui_.find("##system_sound");
  const DrawnItem* device_row = ui_.find("Neu erkennen");
  const DrawnItem* system = ui_.find("-21 dB");
  const DrawnItem* mic = ui_.find("still");
  ASSERT_TRUE(system_row && device_row && system && mic);
  // Being on a row means that the vertical ranges overlap: the bar's top lies above the row's
  // bottom and its bottom below the row's top. The two need not be equally high.
  EXPECT_GT(system->min_x, system_row->max_x);
  EXPECT_LT(system->min_y, system_row->max_y) << "on the system sound's row";
  EXPECT_GT(system->max_y, system_row->min_y);
  EXPECT_GT(mic->min_x, device_row->max_x);
  EXPECT_LT(mic->min_y, device_row->max_y) << "on the device's row";
  EXPECT_GT(mic->max_y, device_row->min_y);
  for (const DrawnItem* bar : {system, mic}) EXPECT_LE(bar->max_x, 820 - 14 + 0.5f);
  EXPECT_FALSE(ui_.shows("Pegel:"));

  // The source still holds a level, but a failure takes precedence in what the bar says.
  ui_.state.meters.sources[1].failure = "mic: Input/output error";
  ui_.frame();
  EXPECT_TRUE(ui_.shows("keine Messung"));
}

// A helper runs only for a program whose device listing has answered; its
// levels reach the bar, and its end is shown.
TEST_F(MeterRow, HelpersRunForAProgramWhoseListingAnswered) {
  const std::string levels = dir_.file("levels.txt");
  // The helper's output holds one level and then ends, so the source gets -21.5 first and a
  // failure after it. The wait below therefore looks for the failure, by which time the level must
  // have arrived.
  testing::write_file_bytes(levels, "[Parsed_ametadata_2 @ 0x1] lavfi.astats.Overall.RMS_level=-21.5\n");
  set("FAKE_FFMPEG_MODE", "print");
  set("FAKE_FFMPEG_STDERR_FILE", levels);
  ui_.state.meters.enabled = true;
  ui_.frame();
  EXPECT_TRUE(ui_.state.meters.sources.empty()) << "no listing has answered yet";

  ui_.state.answered_program = ui_.state.config.ffmpeg_path;
  // A reference, not a copy, because the frames fill and empty this list while the test looks on.
  const std::vector<SourceMeter>& sources = ui_.state.meters.sources;
  ASSERT_TRUE(testing::wait_until(
      [&] {
        ui_.frame();
        return sources.size() == 1 && !sources[0].failure.empty();
      },
      30s));
  EXPECT_EQ(sources[0].db, -21.5);
  EXPECT_EQ(sources[0].failure, "Pegelmessung beendet") << "the helper printed nothing else";
  EXPECT_TRUE(ui_.shows("keine Messung"));

  // The configured path no longer equals the answered program, which is enough to clear the
  // sources in the next frame.
  ui_.state.config.ffmpeg_path += "-other";
  ui_.frame();
  EXPECT_TRUE(sources.empty()) << "another program has not answered";
}

// While recording, the bar reads the recording's own measurement: the
// helper ends when the recording starts and comes back after it. Real
// FFmpeg, Xvfb and PulseAudio, noise in the test sink.
TEST_F(MeterRow, TheRecordingFeedsTheBarWhileTheHelperWaits) {
  if (platform::is_windows) GTEST_SKIP() << "DirectShow sound does not record under wine";
  RAVELO_REQUIRE_ENVIRONMENT(platform::get_env("DISPLAY") && platform::get_env("PULSE_SERVER"),
                             "Xvfb and PulseAudio (scripts/services.sh)");
  const std::string sink = platform::get_env("RAVELO_TEST_SINK").value_or("test_sink");
  auto noise = testing::play_noise_into_test_sink();
  ASSERT_TRUE(noise) << noise.error().full_text();
  testing::KillAtEnd end_noise(*noise);
  ui_.state.config.ffmpeg_path = "ffmpeg";
  ui_.state.config.sound = "device";
  ui_.state.config.audio_input = sink + ".monitor";
  // Set by hand to the configured program, so that the helper may start without a listing having
  // answered.
  ui_.state.answered_program = "ffmpeg";
  ui_.state.meters.enabled = true;
  const std::vector<SourceMeter>& sources = ui_.state.meters.sources;
  // Draws a frame before each look, so the window's state can move on between checks, and gives up
  // after 30 s.
  const auto frames_until = [&](auto done) {
    return testing::wait_until([&] { ui_.frame(); return done(); }, 30s);
  };
  ASSERT_TRUE(frames_until([&] { return sources.size() == 1 && sources[0].meter && sources[0].db; }))
      << "the helper measures while idle";

  ui_.click("Aufnahme starten");
  ASSERT_TRUE(ui_.settle());
  ASSERT_TRUE(ui_.state.recording) << ui_.state.status;
  // Equal times show that the bar's level came from the recording's log and is not left over from
  // the helper. If a newer level arrives between the frame and this look, the times differ and the
  // next round tries again.
  ASSERT_TRUE(frames_until([&] {
    const auto level = ui_.state.recording->log().sound_level(0);
    return sources.size() == 1 && !sources[0].meter && level && sources[0].seen == level->at;
  })) << "the bar shows the recording's level, with no helper";
  EXPECT_GT(*sources[0].db, silence_db) << "noise plays";
  EXPECT_TRUE(sources[0].failure.empty());
  // Meters count as running even though no helper is there, since the recording supplies the
  // level.
  EXPECT_TRUE(meters_running(ui_.state.meters));

  ui_.click("Aufnahme stoppen");
  ASSERT_TRUE(ui_.settle());
  EXPECT_FALSE(ui_.state.recording);
  EXPECT_TRUE(frames_until([&] { return sources.size() == 1 && sources[0].meter && sources[0].db; }))
      << "the helper measures again";
}

// At the smallest width the device's list makes room for its bar; without
// a measured source there is none.
class NarrowMeterRow : public testing::UiTest {
 protected:
  NarrowMeterRow() : UiTest(680, 520) {}
};

TEST_F(NarrowMeterRow, TheListMakesRoomForTheBar) {
  ui_.frame();
  EXPECT_FALSE(ui_.shows("…"));
  // Kept as a number, since the next frame draws the items anew, with the list at another width.
  const float alone = ui_.find("##audio_source")->max_x;
  // This source has neither a level nor a failure yet, which the bar shows as "…"; the test finds
  // it by that.
  ui_.state.meters.sources.push_back(source("Audioquelle", platform::mono_now()));
  ui_.frame();
  const DrawnItem* bar = ui_.find("…");
  ASSERT_TRUE(bar);
  EXPECT_GT(bar->min_x, ui_.find("Neu erkennen")->max_x);
  EXPECT_LE(bar->max_x, 680 - 14 + 0.5f);
  EXPECT_LT(ui_.find("##audio_source")->max_x, alone) << "narrowed for the bar";
}

}  // namespace
}  // namespace ravelo
