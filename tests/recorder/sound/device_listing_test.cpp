/*
 * Checks the steps that turn listing text into a list of devices: splitting it into lines, sorting
 * with repeats removed, and the function that picks a parser and then applies that sorting. Tables
 * cover the first two steps. The last test also gives each parser the other kind of listing, which
 * must yield nothing.
 */
#include "recorder/sound/device_listing.h"

#include <gtest/gtest.h>

namespace ravelo {
namespace {

// A line feed ends a line and does not begin another: a lone one gives a single empty line, and a
// text ending in one gets no empty line after it.
struct SplitCase {
  const char* name;
  std::string_view text;
  std::vector<std::string_view> lines;
};

class SplitLines : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitLines, SplitsAtLineFeeds) { EXPECT_EQ(split_lines(GetParam().text), GetParam().lines); }

// One carriage return is dropped, and only directly before a line feed: two of them before it
// leave one in the line, and a last piece without a line feed keeps its own.
INSTANTIATE_TEST_SUITE_P(
    Cases, SplitLines,
    ::testing::Values(SplitCase{"empty", "", {}},
                    SplitCase{"only_line_feed", "\n", {""}},
                    SplitCase{"no_line_feed", "a", {"a"}},
                    SplitCase{"lf", "a\nb\n", {"a", "b"}},
                    SplitCase{"crlf", "a\r\nb\r\n", {"a", "b"}},
                    SplitCase{"empty_lines_kept", "a\n\r\n\nb", {"a", "", "", "b"}},
                    SplitCase{"only_one_cr_removed", "a\r\r\n", {"a\r"}},
                    SplitCase{"cr_alone_is_no_break", "a\rb\n", {"a\rb"}},
                    SplitCase{"last_piece_keeps_cr", "a\nb\r", {"a", "b\r"}},
                    SplitCase{"last_piece_only_cr", "a\n\r", {"a", "\r"}}),
    [](const auto& named) { return std::string(named.param.name); });

struct SortCase {
  const char* name;
  std::vector<std::string> names;
  std::vector<std::string> sorted;
};

class SortedUnique : public ::testing::TestWithParam<SortCase> {};

// Devices labelled with their names, as on Windows.
std::vector<AudioDevice> devices_named(const std::vector<std::string>& names) {
  std::vector<AudioDevice> devices;
  for (const std::string& name : names) devices.push_back({name, name});
  return devices;
}

// Bytes are compared as they are, without folding case: M is 0x4D and m is 0x6D, so MIC comes
// before Mic and mic comes last.
TEST_P(SortedUnique, SortsByBytesAndDropsRepeats) {
  EXPECT_EQ(sorted_unique(devices_named(GetParam().names)), devices_named(GetParam().sorted));
}

TEST(SortedUniqueDevices, SortsByLabelAndKeepsEachNameOnce) {
  const std::vector<AudioDevice> listed{
      {"z.monitor", "Monitor of Built-in"}, {"a.input", "USB Mikrofon"},
      {"z.monitor", "Monitor of Built-in"}, {"b.input", "Built-in Mikrofon"},
      {"c.input", "USB Mikrofon"}};
  // Five entries become four. Only the repeated z.monitor goes; a.input and c.input share a label
  // but are different devices, so both stay.
  const std::vector<AudioDevice> sorted{
      {"b.input", "Built-in Mikrofon"}, {"z.monitor", "Monitor of Built-in"},
      {"a.input", "USB Mikrofon"}, {"c.input", "USB Mikrofon"}};  // equal labels: by name
  EXPECT_EQ(sorted_unique(listed), sorted);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SortedUnique,
    ::testing::Values(
        SortCase{"empty", {}, {}},
        SortCase{"upper_case_first", {"mic", "Mic", "MIC"}, {"MIC", "Mic", "mic"}},
        SortCase{"prefix_first", {"Mikrofon 2", "Mikrofon", "Mik"}, {"Mik", "Mikrofon", "Mikrofon 2"}},
        // Bytes above 0x7F sort after ASCII: no signed char comparison.
        SortCase{"utf8_after_ascii", {"\xC3\x84rger", "Zebra", "\xEF\xBF\xBD", "zebra"},
                 {"Zebra", "zebra", "\xC3\x84rger", "\xEF\xBF\xBD"}},
        SortCase{"duplicates_once", {"b", "a", "b", "", "a", ""}, {"", "a", "b"}},
        SortCase{"no_folding", {"mic", "Mic ", "Mic"}, {"Mic", "Mic ", "mic"}}),
    [](const auto& named) { return std::string(named.param.name); });

TEST(ParseAudioDevices, UsesTheListingsParserThenSortsAndDropsRepeats) {
  const std::string dshow =
      "[dshow @ 1] \"Zed\" (audio)\n[dshow @ 1] \"Alpha\" (audio)\n[dshow @ 1] \"Zed\" (audio)\n";
  EXPECT_EQ(parse_audio_devices(DeviceListing::dshow, dshow), devices_named({"Alpha", "Zed"}));
  // The other kind of listing is no error here, it just contains no line this parser accepts.
  EXPECT_TRUE(parse_audio_devices(DeviceListing::pulse_sources, dshow).empty());

  const std::string pulse =
      "* z.monitor [A] (none)\n  a.monitor [Z] (none)\n  z.monitor [A] (none)\n";
  // The order follows the label, not the name: z.monitor comes first because its label A sorts
  // before Z.
  EXPECT_EQ(parse_audio_devices(DeviceListing::pulse_sources, pulse),
            (std::vector<AudioDevice>{{"z.monitor", "A"}, {"a.monitor", "Z"}}));
  EXPECT_TRUE(parse_audio_devices(DeviceListing::dshow, pulse).empty());
}

}  // namespace
}  // namespace ravelo
