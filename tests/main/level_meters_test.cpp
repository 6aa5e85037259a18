/*
 * Checks the sound level meters in three steps: which sources a configuration selects, when a
 * silent source earns a warning, and how the levels are drawn as a row of bars. The warnings are
 * tested with times computed from one starting point, so nothing has to wait for real seconds to
 * pass.
 */
#include "main/level_meters.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main/app_state.h"
#include "ui_test_fixture.h"

namespace ravelo {
namespace {

using namespace std::chrono_literals;

// The start time counts as the last moment with sound until a louder level is observed.
SourceMeter source(std::string label, platform::MonoTime start) {
  SourceMeter s;
  s.label = std::move(label);
  s.watch = SilenceWatch(start);
  return s;
}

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
  // At 12 s the system sound has been quiet for only 3 s, since its -21 dB came at 9 s. The
  // microphone's -90 dB did not count as sound, so its silence runs from t0.
  EXPECT_EQ(silence_warnings(meters, t0 + 12s),
            std::vector<std::string>{"Von „Mikrofon (USB)“ kommt seit 10 s kein Ton."});
  // 19 s minus 9 s is exactly 10 s, so the limit itself already counts as silent.
  EXPECT_EQ(silence_warnings(meters, t0 + 19s).size(), 2u) << "the system sound stopped too";

  meters.sources[1].failure = "quiet.monitor: Input/output error";
  EXPECT_EQ(silence_warnings(meters, t0 + 19s).size(), 1u)
      << "a source without a meter is not called silent";
}

TEST(ChosenSources, FollowTheSoundMode) {
  AppState state;
  state.config.audio_input = " Mikro ";
  state.config.sound = "none";
  EXPECT_TRUE(chosen_sources(state).empty());
  state.config.sound = "device";
  ASSERT_EQ(chosen_sources(state).size(), 1u);
  EXPECT_EQ(chosen_sources(state)[0].label, "Audioquelle");
  // The blanks around the stored name are gone. The label depends on the mode: the same device is
  // "Audioquelle" alone and "Mikrofon" beside the system sound.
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

TEST_F(MeterRow, OneBarPerSourceWithItsLevel) {
  const platform::MonoTime now = platform::mono_now();
  ui_.state.meters.sources.push_back(source("Systemton", now));
  ui_.state.meters.sources.push_back(source("Mikro", now));
  ui_.state.meters.sources[0].db = -21.4;
  // Minus infinity is the level of complete silence and has to appear as a word, not as a number.
  ui_.state.meters.sources[1].db = -std::numeric_limits<double>::infinity();
  ui_.frame();
  const DrawnItem* row = ui_.find("Pegel:");
  const DrawnItem* system = ui_.find("Systemton: -21 dB");
  const DrawnItem* mic = ui_.find("Mikro: still");
  ASSERT_TRUE(row && system && mic);
  EXPECT_GT(system->min_x, row->max_x);
  EXPECT_GT(mic->min_x, system->max_x) << "the bars stand side by side";
  // The last bar has to end at 806 or before, with half a pixel allowed for rounding.
  EXPECT_LE(mic->max_x, 820 - 14 + 0.5f);
}

}  // namespace
}  // namespace ravelo
