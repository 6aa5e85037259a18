/*
 * Checks the wording of a recording's live figures, of the warning beside them and of a
 * recording's length, each by a table of inputs and exact texts.
 */
#include <gtest/gtest.h>

#include <limits>

#include "main/panels/health_panel.h"
#include "main/panels/recent_panel.h"

namespace ravelo {
namespace {

// The warning text is expected even at 60 of 60, so the function only words it and does not decide
// whether one is due. Rates are rounded for display (59.6 gives 60, 41.2 gives 41) and held
// between 0 and the wanted rate. A speed of 0.0 is still shown; only an absent one drops its part
// of the line.
TEST(HealthText, NamesTheFiguresAndThePlainWarning) {
  struct Case {
    HealthFigures figures;
    std::uint32_t wanted;
    const char* line;
    const char* warning;
  };
  const Case cases[] = {
      {{59.6, 0, 12, 1.0, 2400.0}, 60,
       "Bilder/s: 60 von 60 · Verworfen: 0 · Doppelt: 12 · Tempo: 1.00x · 2.4 Mbit/s",
       "Aufnahme kommt nicht mit: 60 von 60 Bildern/s – kleinere Bildrate oder Bereich wählen"},
      {{41.2, 37, 5, 0.684, 812.4}, 60,
       "Bilder/s: 41 von 60 · Verworfen: 37 · Doppelt: 5 · Tempo: 0.68x · 812 kbit/s",
       "Aufnahme kommt nicht mit: 41 von 60 Bildern/s – kleinere Bildrate oder Bereich wählen"},
      // Catching up on queued frames shows no more than wanted; no speed or
      // bitrate while FFmpeg reports none.
      {{75, 0, 0, std::nullopt, std::nullopt}, 30, "Bilder/s: 30 von 30 · Verworfen: 0 · Doppelt: 0",
       "Aufnahme kommt nicht mit: 30 von 30 Bildern/s – kleinere Bildrate oder Bereich wählen"},
      {{-3, 0, 0, 0.0, 0.0}, 30,
       "Bilder/s: 0 von 30 · Verworfen: 0 · Doppelt: 0 · Tempo: 0.00x · 0 kbit/s",
       "Aufnahme kommt nicht mit: 0 von 30 Bildern/s – kleinere Bildrate oder Bereich wählen"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(health_line(c.figures, c.wanted), c.line);
    EXPECT_EQ(falling_behind_warning(c.figures, c.wanted), c.warning);
  }
}

// Seconds are rounded before they are split, so 59.6 reads 1:00 and not 0:60, while 3599.4 stays
// at 59:59. NaN compares false with every bound, so a check that only asks for "too large" would
// let it through to the integer conversion.
TEST(RecordingLength, MinutesAndSecondsHoursWhenLongNoneWhenUnreal) {
  struct Case {
    std::optional<double> seconds;
    const char* text;
  };
  const Case cases[] = {
      {std::nullopt, "-"}, {0.0, "0:00"},       {2.4, "0:02"},        {59.6, "1:00"},
      {83.0, "1:23"},      {3599.4, "59:59"},  {3723.0, "1:02:03"},  {-1.0, "-"},
      {999.0 * 3600 + 3599, "999:59:59"},
      // An index stating nearly 2^64 ticks: beyond any integer's range.
      {1000.0 * 3600, "-"},  {9.3e18, "-"},     {1.8e19 / 1000, "-"},
      {std::numeric_limits<double>::infinity(), "-"},
      {std::numeric_limits<double>::quiet_NaN(), "-"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(format_length(c.seconds), c.text);
  }
}

}  // namespace
}  // namespace ravelo
