/*
 * Checks two formatters against tables of inputs and exact texts; a failing row prints its input.
 * The rows sit closely on both sides of the points where the text changes shape.
 */
#include "main/state/format.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace ravelo {
namespace {

struct FormatCase {
  std::uint64_t input;
  std::string expected;
};

// The largest input leaves 15 s over after 5124095576030431 whole hours, so the hours must neither
// wrap at 24 nor pass through a narrower type.
TEST(FormatElapsed, PadsAndNeverWrapsHours) {
  const FormatCase cases[] = {
      {0, "00:00:00"},       {59, "00:00:59"},
      {60, "00:01:00"},      {3599, "00:59:59"},
      {3600, "01:00:00"},    {86399, "23:59:59"},
      {86400, "24:00:00"},   {359999, "99:59:59"},
      {360000, "100:00:00"}, {UINT64_MAX, "5124095576030431:00:15"},
  };
  for (const auto& c : cases) EXPECT_EQ(format_elapsed(c.input), c.expected) << c.input;
}

// The unit follows from the byte count before rounding: 1048575 reads 1024.0 KiB, not 1.0 MiB.
TEST(FormatSize, OneDecimalTiesToEvenKiBThenMiB) {
  const FormatCase cases[] = {
      {0, "0.0 KiB"},
      {51, "0.0 KiB"},   // 0.0498
      {52, "0.1 KiB"},   // 0.0508
      {256, "0.2 KiB"},  // 0.25, a tie: to the even digit
      {768, "0.8 KiB"},  // 0.75, a tie: to the even digit
      {1023, "1.0 KiB"},
      {1024, "1.0 KiB"},
      {1536, "1.5 KiB"},
      {1048575, "1024.0 KiB"},
      {1048576, "1.0 MiB"},
      {1572864, "1.5 MiB"},
      {1310720, "1.2 MiB"},        // 1.25, a tie
      {1835008, "1.8 MiB"},        // 1.75, a tie
      {1073741824, "1024.0 MiB"},  // no GiB
      {UINT64_MAX, "17592186044416.0 MiB"},
  };
  for (const auto& c : cases) EXPECT_EQ(format_size(c.input), c.expected) << c.input;
}

}  // namespace
}  // namespace ravelo
