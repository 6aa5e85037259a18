/*
 * Checks when changed settings are due to be saved, with made-up times instead of waiting. Each
 * call of due both hands over the current settings and asks about them, so the order of calls is
 * part of each test. A change is due after 250 ms without another, or 600 ms after the first
 * unsaved one, whichever comes first. The caller does the saving and reports it with attempted.
 */
#include "main/state/save_debounce.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

namespace ravelo {
namespace {

using namespace std::chrono_literals;
using Clock = SaveDebounce::Clock;

// Two results differ in the frame rate alone, so one number stands for a whole set of settings.
ClientConfig with_fps(std::uint32_t fps) {
  ClientConfig config;
  config.fps = fps;
  return config;
}

// One frame: the time, the frame rate the settings hold then, whether a save
// is due, and whether the caller then saves.
struct Step {
  int at_ms;
  std::uint32_t fps;
  bool due;
  bool save = false;
};

struct Scenario {
  const char* what;
  std::vector<Step> steps;
};

// GoogleTest finds this through the argument's namespace and prints the scenario's description
// instead of its raw bytes.
void PrintTo(const Scenario& s, std::ostream* out) { *out << s.what; }

class Debounce : public ::testing::TestWithParam<Scenario> {};

TEST_P(Debounce, SavesWhenRestedOrWaitedLongEnough) {
  const Clock::time_point start{};
  SaveDebounce debounce(with_fps(60));
  for (const Step& step : GetParam().steps) {
    const ClientConfig current = with_fps(step.fps);
    EXPECT_EQ(debounce.due(current, start + std::chrono::milliseconds(step.at_ms)), step.due)
        << "at " << step.at_ms << " ms";
    // Reported only after the check, as a caller would do it. The call carries no result, so a
    // failed save looks the same as a good one and is not repeated until the settings change.
    if (step.save) debounce.attempted(current);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, Debounce,
    ::testing::Values(
        Scenario{"unchanged settings are never saved", {{0, 60, false}, {5000, 60, false}}},
        Scenario{"one change is due once it has rested",
                 {{1000, 30, false}, {1249, 30, false}, {1250, 30, true}}},
        Scenario{"steady edits are due at the longest wait",
                 {{0, 31, false}, {200, 32, false}, {400, 33, false}, {599, 34, false},
                  {600, 35, true}}},
        Scenario{"a change back to the stored value leaves nothing to save",
                 {{0, 30, false}, {100, 60, false}, {900, 60, false}}},
        Scenario{"after a save the same settings are not due again",
                 {{0, 30, false}, {250, 30, true, true}, {300, 30, false}, {5000, 30, false}}},
        Scenario{"after a save a new change waits its own time",
                 {{0, 30, false}, {250, 30, true, true}, {1000, 60, false}, {1249, 60, false},
                  {1250, 60, true}}},
        Scenario{"a save that failed is tried again only after another change",
                 {{0, 30, false}, {300, 30, true, true}, {2000, 30, false}, {2100, 25, false},
                  {2350, 25, true}}}));

// Made without stored settings, it has nothing to compare with, so even 10 s of waiting brings no
// save.
TEST(Debounce, DefaultMadeNeverAsks) {
  SaveDebounce debounce;
  EXPECT_FALSE(debounce.due(with_fps(30), Clock::time_point{}));
  EXPECT_FALSE(debounce.due(with_fps(30), Clock::time_point{} + 10s));
  EXPECT_FALSE(debounce.pending());
}

TEST(Debounce, TellsWhenTheWaitingChangeBecomesDue) {
  const Clock::time_point start{};
  SaveDebounce debounce(with_fps(60));
  EXPECT_EQ(debounce.due_in(start), std::nullopt);
  (void)debounce.due(with_fps(30), start);
  EXPECT_EQ(debounce.due_in(start), 250ms);
  (void)debounce.due(with_fps(25), start + 200ms);
  // The second edit restarts the rest: 200 + 250 = 450 ms still comes before the 600 ms limit.
  EXPECT_EQ(debounce.due_in(start + 200ms), 250ms);
  (void)debounce.due(with_fps(24), start + 500ms);
  // Rest would end at 750 ms, but the limit counted from the first change ends at 600 ms, which
  // leaves 100 ms.
  EXPECT_EQ(debounce.due_in(start + 500ms), 100ms) << "the longest wait comes first";
  // Past the due time the answer stays at zero and does not turn negative.
  EXPECT_EQ(debounce.due_in(start + 700ms), 0ms);
}

// A value filled in by the program is no change of its own, but a change
// the user makes beside it still is, and is saved with it.
TEST(Debounce, AFilledInValueAloneIsNotSaved) {
  const Clock::time_point start{};
  ClientConfig stored = with_fps(30);
  SaveDebounce debounce(stored);
  ClientConfig current = stored;
  current.audio_input = "sink_a.monitor";
  debounce.filled_in(&ClientConfig::audio_input, current.audio_input);
  EXPECT_FALSE(debounce.due(current, start));
  EXPECT_FALSE(debounce.due(current, start + 10s));
  EXPECT_FALSE(debounce.pending());

  current.fps = 60;
  // The wait starts with this edit, not with the value filled in earlier; one second later both
  // limits have passed.
  EXPECT_FALSE(debounce.due(current, start + 11s));
  EXPECT_TRUE(debounce.due(current, start + 12s));
}

}  // namespace
}  // namespace ravelo
