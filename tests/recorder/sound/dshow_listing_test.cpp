/*
 * Checks how audio device names are read from FFmpeg's DirectShow listing, which comes in two
 * forms: with section headers, or with a type list after each name. A table pairs each text with
 * the names in printed order, and every entry runs once with LF and once with CRLF line ends.
 * Separate tests cover a last line without a line feed, and the sorted list without repeats that
 * the full parser makes from the two long listings at the top.
 */
#include <gtest/gtest.h>

#include <tuple>

#include "recorder/sound/device_listing.h"

namespace ravelo {
namespace {

// FFmpeg 4.1 under wine with a PulseAudio server (stderr).
constexpr std::string_view ffmpeg_4_listing =
    "[dshow @ 0000000000cb3240] DirectShow video devices (some may be both video and audio devices)\n"
    "[dshow @ 0000000000cb3240] Could not enumerate video devices (or none found).\n"
    "[dshow @ 0000000000cb3240] DirectShow audio devices\n"
    "[dshow @ 0000000000cb3240]  \"Monitor of NullSink\"\n"
    "[dshow @ 0000000000cb3240]     Alternative name "
    "\"@device_cm_{33D9A762-90C8-11D0-BD43-00A0C911CE86}\\wave_{5B7B1B4E-0000-0000-0000-000000000000}\"\n"
    "[dshow @ 0000000000cb3240]  \"PulseAudio\"\n"
    "[dshow @ 0000000000cb3240]     Alternative name "
    "\"@device_cm_{33D9A762-90C8-11D0-BD43-00A0C911CE86}\\wave_{00000000-0000-0000-0000-000000000000}\"\n"
    "dummy: Immediate exit requested\n";

// FFmpeg 6 on Windows: no headers, a type list after each name.
constexpr std::string_view ffmpeg_6_listing =
    "[in#0 @ 000002798dd4fb80] \"Integrated Webcam\" (video)\n"
    "[in#0 @ 000002798dd4fb80]   Alternative name \"@device_pnp_\\\\?\\usb#vid_0c45&pid_6713\"\n"
    "[in#0 @ 000002798dd4fb80] \"Mikrofon (Realtek(R) Audio)\" (audio)\n"
    "[in#0 @ 000002798dd4fb80]   Alternative name "
    "\"@device_cm_{33D9A762-90C8-11D0-BD43-00A0C911CE86}\\wave_{A1B2}\"\n"
    "[in#0 @ 000002798dd4fb80] \"Some Capture Card\" (audio, video)\n"
    "[in#0 @ 000002798dd4fb80]   Alternative name \"@device_sw_{860BB310-5D01-11D0-BD3B}\"\n"
    "[in#0 @ 000002798dd4fb80] \"Broken Device\" (none)\n"
    "[in#0 @ 000002798dd4fb80] \"Mikrofon (Realtek(R) Audio)\" (audio)\n"
    "Error opening input file dummy.\n";

// Describes the result of parse_dshow_devices alone; sorting and dropping repeats happen later, in
// parse_audio_devices.
struct DshowCase {
  const char* name;
  std::string_view text;
  std::vector<std::string> names;  // in FFmpeg's order, repeats kept
};

// An audio header anywhere in the text selects the header rules for all of it, so a typed line
// before the header gives nothing. Under those rules a name lies between the first two quotes of a
// line in an audio section. Without such a header, it runs from the first quote to the last one
// before a type list that ends the line and contains audio, so inner quotes stay in the name.
// Lines giving an alternative name are skipped in both forms, but a device that is itself called
// that is kept.
const DshowCase dshow_cases[] = {
    {"empty", "", {}},
    {"no_listing", "ffmpeg: Unknown input format: 'dshow'\n", {}},

    // Listing with section headers (up to FFmpeg 4.4).
    {"headers_ffmpeg_4", ffmpeg_4_listing, {"Monitor of NullSink", "PulseAudio"}},
    {"headers_video_section_first",
     "[dshow @ 1] DirectShow video devices (some may be both video and audio devices)\n"
     "[dshow @ 1]  \"Integrated Webcam\"\n"
     "[dshow @ 1]     Alternative name \"@device_pnp_\\\\?\\usb#vid_0c45\"\n"
     "[dshow @ 1] DirectShow audio devices\n"
     "[dshow @ 1]  \"Mikrofon (Realtek(R) Audio)\"\n"
     "[dshow @ 1]     Alternative name \"@device_cm_{33D9A762}\\wave_{1}\"\n",
     {"Mikrofon (Realtek(R) Audio)"}},
    {"headers_quoted_names_before_first_audio_header",
     "Input \"dummy\" is \"not\" a file\n"
     "[dshow @ 1] \"Early\" (audio)\n"
     "[dshow @ 1] DirectShow audio devices\n"
     "[dshow @ 1]  \"Late\"\n",
     {"Late"}},
    {"headers_video_section_after_audio_ends_it",
     "[dshow @ 1] DirectShow audio devices\n"
     "[dshow @ 1]  \"Mic A\"\n"
     "[dshow @ 1] DirectShow video devices\n"
     "[dshow @ 1]  \"Camera\"\n"
     "[dshow @ 1] DirectShow audio devices\n"
     "[dshow @ 1]  \"Mic B\"\n",
     {"Mic A", "Mic B"}},
    {"headers_anywhere_in_the_line",
     "[dshow @ 1] ... DirectShow audio devices ...\n"
     "[dshow @ 1]  \"Mic A\"\n"
     "xDirectShow video devicesx \"Camera\"\n"
     "[dshow @ 1]  \"Camera 2\"\n",
     {"Mic A"}},
    {"headers_header_line_yields_no_name",
     "[dshow @ 1] \"Quoted\" DirectShow audio devices \"too\"\n"
     "[dshow @ 1]  \"Mic\"\n",
     {"Mic"}},
    {"headers_case_sensitive",
     "[dshow @ 1] directshow audio devices\n"
     "[dshow @ 1] DirectShow video devices\n"
     "[dshow @ 1]  \"Camera\"\n",
     {}},
    {"headers_first_two_quotes_of_any_line",
     "[dshow @ 1] DirectShow audio devices\n"
     "[dshow @ 1] Could not \"open\" the \"device\"\n"
     "[dshow @ 1]  \"\"\n"
     "[dshow @ 1]  \"only one quote\n"
     "no prefix \"Mic (2)\" (audio) \"extra\"\n",
     {"open", "", "Mic (2)"}},
    {"headers_alternative_name_without_prefix_or_with_tab",
     "DirectShow audio devices\n"
     "  Alternative name \"@device_cm_{1}\"\n"
     "[dshow @ 1]\tAlternative name \"@device_cm_{2}\"\n"
     "[dshow @ 1]  \"Alternative name\"\n",
     {"Alternative name"}},
    {"headers_utf8_and_duplicates",
     "[dshow @ 1] DirectShow audio devices\n"
     "[dshow @ 1]  \"\xD0\x9C\xD0\xB8\xD0\xBA\xD1\x80\xD0\xBE\xD1\x84\xD0\xBE\xD0\xBD\"\n"
     "[dshow @ 1]  \"Line \xEF\xBF\xBD In\"\n"
     "[dshow @ 1]  \"\xD0\x9C\xD0\xB8\xD0\xBA\xD1\x80\xD0\xBE\xD1\x84\xD0\xBE\xD0\xBD\"\n",
     {"\xD0\x9C\xD0\xB8\xD0\xBA\xD1\x80\xD0\xBE\xD1\x84\xD0\xBE\xD0\xBD", "Line \xEF\xBF\xBD In",
      "\xD0\x9C\xD0\xB8\xD0\xBA\xD1\x80\xD0\xBE\xD1\x84\xD0\xBE\xD0\xBD"}},

    // Listing with type lists (FFmpeg 5.0 and later).
    {"types_ffmpeg_6", ffmpeg_6_listing,
     {"Mikrofon (Realtek(R) Audio)", "Some Capture Card", "Mikrofon (Realtek(R) Audio)"}},
    {"types_quote_inside_name",
     "[dshow @ 1] \"Line \"A\" In\" (audio)\n"
     "[dshow @ 1] \"\"Quoted\"\" (audio)\n",
     {"Line \"A\" In", "\"Quoted\""}},
    {"types_which_count",
     "[dshow @ 1] \"Video only\" (video)\n"
     "[dshow @ 1] \"Nothing\" (none)\n"
     "[dshow @ 1] \"Both\" (video, audio)\n"
     "[dshow @ 1] \"Tight\"(audio)\n"
     "[dshow @ 1] \"Empty types\" ()\n"
     "[dshow @ 1] \"\" (audio)\n",
     {"Both", "Tight", ""}},
    {"types_must_end_the_line",
     "[dshow @ 1] \"Trailing text\" (audio) x\n"
     "[dshow @ 1] \"No parentheses\" audio\n"
     "[dshow @ 1] \"Words between\" x (audio)\n"
     "[dshow @ 1] \"Nested\" (audio (x))\n"
     "[dshow @ 1] \"One quote (audio)\n"
     "[dshow @ 1] (audio)\n",
     {}},
    {"types_alternative_name_gives_nothing",
     "[dshow @ 1] \"Mic\" (audio)\n"
     "[dshow @ 1]   Alternative name \"@device_cm_{1}\" (audio)\n",
     {"Mic"}},
    {"types_utf8",
     "[dshow @ 1] \"Micr\xC3\xB3" "fono (USB \xE2\x84\xA2)\" (audio)\n",
     {"Micr\xC3\xB3" "fono (USB \xE2\x84\xA2)"}},
};

// Puts a carriage return before every line feed without looking for one already there, so the
// input must use plain line feeds: a\nb\n becomes a\r\nb\r\n.
std::string with_crlf(std::string_view text) {
  std::string result;
  for (const char c : text) {
    if (c == '\n') result += '\r';
    result += c;
  }
  return result;
}

// The bool chooses the line ends: true converts the fixture to CRLF, false leaves it as written.
class DshowListing : public ::testing::TestWithParam<std::tuple<DshowCase, bool>> {};

TEST_P(DshowListing, ReadsAudioDeviceNames) {
  const auto& [fixture, crlf] = GetParam();
  const std::string text = crlf ? with_crlf(fixture.text) : std::string(fixture.text);
  // The expected names are the same for both line ends, so a carriage return left in a line would
  // show up, for instance by hiding a type list that must end its line.
  EXPECT_EQ(parse_dshow_devices(text), fixture.names);
}

// Combine pairs each fixture with false and true, so a new table entry gets both runs without
// further work.
INSTANTIATE_TEST_SUITE_P(Fixtures, DshowListing,
                         ::testing::Combine(::testing::ValuesIn(dshow_cases), ::testing::Bool()),
                         [](const auto& named) {
                           // The suffix keeps the two runs of a fixture apart, since test names
                           // must be unique: the entry called empty becomes empty_lf and
                           // empty_crlf.
                           return std::string(std::get<0>(named.param).name) +
                                  (std::get<1>(named.param) ? "_crlf" : "_lf");
                         });

// Only a carriage return directly before a line feed is removed when the text is split, so one at
// the very end of the text stays in the line.
TEST(DshowListingLastLine, WithoutLineFeedCountsAndKeepsItsCarriageReturn) {
  EXPECT_EQ(parse_dshow_devices("DirectShow audio devices\n \"Mic\""),
            (std::vector<std::string>{"Mic"}));
  // The type list then no longer ends the line.
  EXPECT_TRUE(parse_dshow_devices("[dshow @ 1] \"Mic\" (audio)\r").empty());
  // The same text without the carriage return gives the name, so that one byte is the sole reason
  // for the empty result above.
  EXPECT_EQ(parse_dshow_devices("[dshow @ 1] \"Mic\" (audio)"), (std::vector<std::string>{"Mic"}));
}

// Parsed as the older rules say, FFmpeg 4 gave its monikers as devices and
// FFmpeg 5 and later gave nothing at all.
TEST(DshowListingSorted, RealListingsGiveOnlyReadableNames) {
  // On Windows a device is shown by its name.
  EXPECT_EQ(parse_audio_devices(DeviceListing::dshow, with_crlf(ffmpeg_4_listing)),
            (std::vector<AudioDevice>{{"Monitor of NullSink", "Monitor of NullSink"},
                                      {"PulseAudio", "PulseAudio"}}));
  // The microphone is printed twice and kept once. The webcam has only the type video and the
  // broken device has none, so both are left out; the capture card stays because its type list
  // includes audio.
  EXPECT_EQ(parse_audio_devices(DeviceListing::dshow, ffmpeg_6_listing),
            (std::vector<AudioDevice>{{"Mikrofon (Realtek(R) Audio)", "Mikrofon (Realtek(R) Audio)"},
                                      {"Some Capture Card", "Some Capture Card"}}));
}

}  // namespace
}  // namespace ravelo
