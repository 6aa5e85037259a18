/*
 * Feeds fixed FFmpeg listing texts to parse_pulse_sources and compares the whole device list it
 * returns. A table of cases pairs a text with the expected names and descriptions, and one
 * parameterized test runs over the table. The comparison covers order, so a parser that sorted the
 * devices or moved the marked one to the front would fail.
 */
#include <gtest/gtest.h>

#include "recorder/sound/device_listing.h"

namespace ravelo {
namespace {

// The name becomes part of the GoogleTest test name, so it has to be unique and made of letters,
// digits and underscores. The text refers to a string literal, which outlives the tests.
struct PulseCase {
  const char* name;
  std::string_view text;
  std::vector<AudioDevice> devices;  // in FFmpeg's order
};

class PulseSources : public ::testing::TestWithParam<PulseCase> {};

TEST_P(PulseSources, ReadsSourceNamesAndDescriptions) {
  EXPECT_EQ(parse_pulse_sources(GetParam().text), GetParam().devices);
}

// A source line starts with "* " or two spaces; no space, one space, or a tab and a space drop the
// line. The description may hold brackets itself: "[Mikro [USB] ä] (none)" has to give "Mikro
// [USB] ä", so the first "]" does not end it.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, PulseSources,
    ::testing::Values(
        PulseCase{"ffmpeg_5",
                  "Auto-detected sources for pulse:\n"
                  "* test_sink.monitor [Monitor of NullSink] (none)\n"
                  "  alsa_input.pci-0000_00_1f.3.analog-stereo [Built-in Audio Analog Stereo] (none)\n",
                  {{"test_sink.monitor", "Monitor of NullSink"},
                   {"alsa_input.pci-0000_00_1f.3.analog-stereo", "Built-in Audio Analog Stereo"}}},
        PulseCase{"crlf",
                  "Auto-detected sources for pulse:\r\n"
                  "  a.monitor [A] (none)\r\n"
                  "* b.monitor [B] (none)\r\n",
                  {{"a.monitor", "A"}, {"b.monitor", "B"}}},
        PulseCase{"no_server",
                  "Auto-detected sources for pulse:\n"
                  "Cannot list sources: Generic error in an external library\n",
                  {}},
        PulseCase{"description_with_brackets_and_utf8",
                  "* mic.\xC3\xA4 [Mikro [USB] \xC3\xA4] (none)\n",
                  {{"mic.\xC3\xA4", "Mikro [USB] \xC3\xA4"}}},
        PulseCase{"empty_or_unclosed_description_gives_the_name",
                  "  a.monitor [] (none)\n  b.monitor [   ] (none)\n  c.monitor [cut",
                  {{"a.monitor", "a.monitor"}, {"b.monitor", "b.monitor"}, {"c.monitor", "c.monitor"}}},
        PulseCase{"only_marked_or_indented_lines",
                  "x.monitor [X] (none)\n"
                  "*  [no name] (none)\n"
                  " one.blank [One] (none)\n"
                  "  no_description\n"
                  "\t tab.monitor [Tab] (none)\n",
                  {}},
        PulseCase{"last_line_without_line_feed", "  last.monitor [Last] (none)",
                  {{"last.monitor", "Last"}}}),
    [](const auto& named) { return std::string(named.param.name); });

}  // namespace
}  // namespace ravelo
