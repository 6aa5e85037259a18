#include "main/toolkit/frame_fingerprint.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <cmath>
#include <cstdint>

#include "main/state/level_meters.h"
#include "recorder/sound/sound_levels.h"
#include "ui_test_fixture.h"

namespace ravelo {
namespace {

using FrameFingerprint = testing::UiTest;

std::uint64_t shown() { return frame_fingerprint(*ImGui::GetDrawData()); }

// The frames the loop draws for its own timers are rendered only when they
// show something new: a timer frame of an unchanged window looks like the
// one before it, a change anywhere does not.
TEST_F(FrameFingerprint, OnlyAFrameThatShowsSomethingNewDiffers) {
  ASSERT_TRUE(ui_.settle());
  ui_.timer_frame();
  const std::uint64_t idle = shown();
  ui_.timer_frame();
  EXPECT_EQ(shown(), idle) << "nothing changed";

  ui_.state.config.output_dir += "x";
  ui_.timer_frame();
  EXPECT_NE(shown(), idle) << "a field's text changed";
}

// A level bar moves in whole pixels: a new reading that moves its fill by
// less than one draws the same frame; one that moves it by a pixel, or
// changes its caption, does not.
TEST_F(FrameFingerprint, ALevelBarChangesTheFrameOnlyWhenItMovesByAPixel) {
  ASSERT_TRUE(ui_.settle());
  SourceMeter source;
  source.label = "Audioquelle";
  source.db = -21.0;
  ui_.state.meters.sources.push_back(std::move(source));
  ui_.timer_frame();
  const DrawnItem* bar = ui_.find("-21 dB");
  ASSERT_TRUE(bar);
  const float pixels = std::floor(bar->max_x - bar->min_x);
  // A reading whose fill ends in the middle of a pixel, and one a fifth of a
  // pixel further, with the same caption.
  const auto db_at = [&](double px) { return silence_db - silence_db * px / pixels; };
  const double whole = std::round(pixels * 39.0 / 60.0);
  double& db = *ui_.state.meters.sources[0].db;
  db = db_at(whole);
  ui_.timer_frame();
  const std::uint64_t at_pixel = shown();
  db = db_at(whole + 0.2);
  ui_.timer_frame();
  ASSERT_EQ(std::lround(db), std::lround(db_at(whole))) << "the caption must stay for this case";
  EXPECT_EQ(shown(), at_pixel) << "a fifth of a pixel";

  db = db_at(whole + 1);
  ui_.timer_frame();
  EXPECT_NE(shown(), at_pixel) << "a whole pixel";
  db = -30.0;
  ui_.timer_frame();
  EXPECT_TRUE(ui_.shows("-30 dB"));
  EXPECT_NE(shown(), at_pixel);
}

}  // namespace
}  // namespace ravelo
