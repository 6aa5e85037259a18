/*
 * Checks how JSON text becomes a ClientConfig. Three tables sort documents by outcome: a readable
 * one yields the expected record, malformed JSON gives an error, and well-formed JSON with an
 * unusable known member keeps the rest and names that member. The tables pass in fixed defaults,
 * so each expected record can be written out. The last two tests let the reader build the real
 * defaults, which creates a folder on disk, and therefore run in a fixture.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "config/client_config.h"
#include "platform/fs.h"
#include "platform/text.h"
#include "user_folders.h"

namespace ravelo {
namespace {

using namespace std::string_literals;

// Distinct from every value the documents below hold, so a test sees which
// members came from the defaults.
ClientConfig fixed_defaults() { return {"D-out", "D-ffmpeg", 7, "D-quality", "D-audio"}; }

// The record expected when a document gives a usable fps and no other known member.
ClientConfig with_fps(std::uint32_t fps) {
  ClientConfig config = fixed_defaults();
  config.fps = fps;
  return config;
}

// `reason` says what a row shows and is printed when the row fails; `expected` is the whole
// record, so a member that changes by mistake fails the row too.
struct AcceptedCase {
  const char* reason;
  std::string document;
  ClientConfig expected;
};

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// AcceptedCase. Without it a failing row would be shown as raw bytes.
void PrintTo(const AcceptedCase& c, std::ostream* out) { *out << c.reason; }

class AcceptedDocument : public ::testing::TestWithParam<AcceptedCase> {};

// The count must be one for each row, including those that give all five members: the reader asks
// for the defaults whether or not it needs them, and does not ask again for each missing member.
TEST_P(AcceptedDocument, YieldsTheRecordAndAsksForTheDefaultsOnce) {
  int default_calls = 0;
  const auto defaults = [&] {
    ++default_calls;
    return fixed_defaults();
  };
  const Result<ClientConfig> read = config_from_json(GetParam().document, defaults);
  // Stops the test here on an error, as the next line dereferences the result.
  ASSERT_TRUE(read) << read.error().full_text();
  EXPECT_EQ(*read, GetParam().expected);
  EXPECT_EQ(default_calls, 1);
}

// Inside the raw string each "\\" is two characters, which the JSON reader decodes to one
// backslash. The closing brace must stay the last character, because a row of the rejected table
// cuts it off to append another member.
const std::string all_five = R"({
  "output_dir": "C:\\Users\\Ada\\Videos\\Ravelo",
  "ffmpeg_path": "ffmpeg",
  "fps": 30,
  "quality": "Hoch",
  "audio_input": "Mikrofon"
})";

INSTANTIATE_TEST_SUITE_P(
    Table, AcceptedDocument,
    ::testing::Values(
        AcceptedCase{"an empty object takes every member from the defaults", "{}",
                     fixed_defaults()},
        AcceptedCase{"only fps; the rest from the defaults", R"({"fps": 30})", with_fps(30)},
        AcceptedCase{"all five members replace every default",
                     all_five,
                     {R"(C:\Users\Ada\Videos\Ravelo)", "ffmpeg", 30, "Hoch", "Mikrofon"}},
        AcceptedCase{"an older file without the encoder reads as \"Automatisch\"", all_five,
                     {R"(C:\Users\Ada\Videos\Ravelo)", "ffmpeg", 30, "Hoch", "Mikrofon",
                      "Automatisch"}},
        AcceptedCase{"the encoder as written", R"({"encoder": "libx264"})",
                     {"D-out", "D-ffmpeg", 7, "D-quality", "D-audio", "libx264"}},
        AcceptedCase{
            "members in any order",
            R"({"audio_input":"a","quality":"q","fps":1,"ffmpeg_path":"f","output_dir":"o"})",
            {"o", "f", 1, "q", "a"}},
        AcceptedCase{"unknown members of every shape are skipped, even nested known names",
                     R"({"extra": [{"fps": "x", "quality": null}, [1, -2, 3.5e3], {}], "fps": 24,)"
                     R"( "more": {"output_dir": {"fps": [true, false, null]}}, "s": "t", "n": -0})",
                     with_fps(24)},
        AcceptedCase{"the same unknown key twice is fine", R"({"x": 1, "fps": 5, "x": 2})",
                     with_fps(5)},
        AcceptedCase{"known names repeated inside an unknown member are not duplicates",
                     R"({"x": {"fps": 1, "fps": 2}, "fps": 3})", with_fps(3)},
        AcceptedCase{
            "escapes and a surrogate pair are decoded",
            R"({"output_dir": "\"q\" \\ \/ \b\f\n\r\t \u0041\u00e9\u20ac\ud83d\ude00 \u0000"})",
            {"\"q\" \\ / \b\f\n\r\t A\u00e9\u20ac\U0001F600 "s + '\0', "D-ffmpeg", 7, "D-quality",
             "D-audio"}},
        AcceptedCase{
            "raw non-ASCII text is kept",
            R"({"audio_input": "Mikrofon (Realtek(R) Audio) 🎤"})",
            {"D-out", "D-ffmpeg", 7, "D-quality", "Mikrofon (Realtek(R) Audio) \U0001F3A4"}},
        AcceptedCase{"keys are compared after their escapes are decoded", R"({"f\u0070s": 12})",
                     with_fps(12)},
        AcceptedCase{"keys are case sensitive and not trimmed",
                     R"({"FPS": 1, "Quality": "x", "fps ": 2, " fps": 3, "": 4})",
                     fixed_defaults()},
        AcceptedCase{"fps 0 is a valid value", R"({"fps": 0})", with_fps(0)},
        AcceptedCase{"fps at the top of its range", R"({"fps": 4294967295})",
                     with_fps(4294967295u)},
        AcceptedCase{"texts are kept exactly: empty, blanks, unknown quality",
                     R"({"quality": "  Ultra ", "audio_input": "", "ffmpeg_path": " "})",
                     {"D-out", " ", 7, "  Ultra ", ""}},
        AcceptedCase{"what to record: texts and the two flags",
                     R"({"capture_area": "window", "capture_window": "Rechner", "draw_mouse": false,)"
                     R"( "capture_region": "-10,5,641,481", "capture_monitor": "1920,0,2560,1440",)"
                     R"( "sound": "system_and_device", "system_audio_input": "Stereomix",)"
                     R"( "separate_tracks": true})",
                     [] {
                       // Set by name, so this row does not depend on where the struct declares
                       // these members; those not named keep the fixed defaults.
                       ClientConfig c = fixed_defaults();
                       c.capture_area = "window";
                       c.capture_window = "Rechner";
                       c.draw_mouse = false;
                       c.capture_region = "-10,5,641,481";
                       c.capture_monitor = "1920,0,2560,1440";
                       c.sound = "system_and_device";
                       c.system_audio_input = "Stereomix";
                       c.separate_tracks = true;
                       return c;
                     }()},
        AcceptedCase{"the four whitespace characters around and between tokens",
                     " \t\r\n{ \"fps\"\t:\r\n9 ,\"quality\" : \"x\" } \r\n\t",
                     {"D-out", "D-ffmpeg", 9, "x", "D-audio"}},
        AcceptedCase{"unknown members holding numbers beyond a double are skipped",
                     R"({"big": 1e400, "fps": 24, "small": -1E+999, "list": [2e308, {"n": 1e-400}],)"
                     R"( "digits": )" + std::string(400, '9') + "}",
                     with_fps(24)},
        AcceptedCase{"a number beyond a double inside a text stays text",
                     R"({"quality": "x\" 1e400 \\", "fps": 5})",
                     {"D-out", "D-ffmpeg", 5, R"(x" 1e400 \)", "D-audio"}}));

// There is no expected record here, as a rejected document must yield none, however many of its
// members were readable.
struct RejectedCase {
  const char* reason;
  std::string document;
};

void PrintTo(const RejectedCase& c, std::ostream* out) { *out << c.reason; }

class RejectedDocument : public ::testing::TestWithParam<RejectedCase> {};

// The message is built only when the check fails, so when a document was accepted by mistake it
// shows the fps that was read from it.
TEST_P(RejectedDocument, GivesAnErrorAndNoRecord) {
  const Result<ClientConfig> read = config_from_json(GetParam().document, fixed_defaults);
  EXPECT_FALSE(read) << "read as fps " << read.value_or(ClientConfig{}).fps;
}

// One syntax error anywhere rejects the whole document, even after five good members: the row
// ending in "tru" replaces the closing brace of all_five with a broken sixth member. Rows about
// raw control characters use ordinary literals, so that \t or \n becomes the real byte; in a raw
// string it would be a valid JSON escape. Form feed and vertical tab are here because C's isspace
// accepts them while JSON does not. The rows with 1e400 show that skipping huge numbers in unknown
// members does not loosen the grammar around them.
INSTANTIATE_TEST_SUITE_P(
    Table, RejectedDocument,
    ::testing::Values(
        RejectedCase{"a byte-order mark is not whitespace", "\xEF\xBB\xBF{}"},
        RejectedCase{"a byte-order mark before a complete record", "\xEF\xBB\xBF" + all_five},
        RejectedCase{"empty text", ""}, RejectedCase{"whitespace only", " \n\t"},
        RejectedCase{"block comment", R"({/* c */ "fps": 1})"},
        RejectedCase{"line comment", "{\"fps\": 1 // c\n}"},
        RejectedCase{"trailing comma", R"({"fps": 1,})"},
        RejectedCase{"unclosed object", R"({"fps": 1)"},
        RejectedCase{"top level is an array", R"([{"fps": 1}])"},
        RejectedCase{"top level is a string", R"("{}")"},
        RejectedCase{"top level is a number", "60"}, RejectedCase{"top level is null", "null"},
        RejectedCase{"fps with a leading zero", R"({"fps": 060})"},
        RejectedCase{"fps with a plus sign", R"({"fps": +60})"},
        RejectedCase{"unpaired high surrogate", R"({"quality": "\ud800"})"},
        RejectedCase{"unpaired low surrogate", R"({"quality": "\udc00"})"},
        RejectedCase{"high surrogate before a plain escape", R"({"quality": "\ud800\u0041"})"},
        RejectedCase{"raw tab inside a string", "{\"quality\": \"a\tb\"}"},
        RejectedCase{"raw line feed inside a string", "{\"quality\": \"a\nb\"}"},
        RejectedCase{"raw NUL inside a string", "{\"quality\": \"a"s + '\0' + "b\"}"},
        RejectedCase{"invalid escape", R"({"quality": "\x41"})"},
        RejectedCase{"short \\u escape", R"({"quality": "\u12"})"},
        RejectedCase{"upper-case \\U escape", R"({"quality": "\U0041"})"},
        RejectedCase{"a broken unknown member", R"({"x": [1,,2], "fps": 1})"},
        RejectedCase{"a broken value after the known members",
                     all_five.substr(0, all_five.size() - 1) + ", \"x\": tru}"},
        RejectedCase{"trailing garbage", "{} x"}, RejectedCase{"a second value", "{}{}"},
        RejectedCase{"form feed after the value", "{}\f"},
        RejectedCase{"vertical tab after the value", "{}\v"},
        RejectedCase{"NUL after the value", "{}"s + '\0'},
        RejectedCase{"NUL and garbage after the value", "{}"s + '\0' + "garbage"},
        RejectedCase{"NUL between tokens", "{\"fps\": 1"s + '\0' + "}"},
        RejectedCase{"single-quoted key", "{'fps': 1}"},
        RejectedCase{"single-quoted value", R"({"quality": 'Hoch'})"},
        RejectedCase{"unquoted key", "{fps: 1}"}, RejectedCase{"missing colon", R"({"fps" 1})"},
        RejectedCase{"a leading zero before a too large number", R"({"x": 01e400})"},
        RejectedCase{"a too large number at the top level", "1e400"},
        RejectedCase{"a too large number where a key belongs", R"({1e400: 1})"},
        RejectedCase{"a too large number glued to a value", R"({"x": 1e400true})"}));

// `unreadable` is compared as a list, so its order matters. It is not the document's order: the
// row that gives draw_mouse first expects capture_area first. A member given twice is named once.
struct UnreadableCase {
  const char* reason;
  std::string document;
  ClientConfig expected;
  std::vector<std::string> unreadable;
};

void PrintTo(const UnreadableCase& c, std::ostream* out) { *out << c.reason; }

class UnreadableMember : public ::testing::TestWithParam<UnreadableCase> {};

// Reads through read_config_json, which reports the names of unusable members beside the record.
// Such a member is no error, so the result must hold a value.
TEST_P(UnreadableMember, TakesItsDefaultAndKeepsTheOtherMembers) {
  const Result<ConfigReading> read = read_config_json(GetParam().document, fixed_defaults);
  ASSERT_TRUE(read) << read.error().full_text();
  EXPECT_EQ(read->config, GetParam().expected);
  EXPECT_EQ(read->unreadable, GetParam().unreadable);
}

// The members given beside the unreadable one, and the record they make.
const std::string others = R"("quality": "Hoch", "audio_input": "Mikrofon")";
// Applies the same two values as the text in `others`; the two have to be changed together.
ClientConfig with_others(ClientConfig config) {
  config.quality = "Hoch";
  config.audio_input = "Mikrofon";
  return config;
}

// `value` is pasted in as JSON, so a string must bring its own quotes. For "-5" the document is
// {"fps": -5, "quality": "Hoch", "audio_input": "Mikrofon"}, and the expected record has fps 7
// from the fixed defaults with the other two as given.
UnreadableCase fps_case(const char* reason, const std::string& value) {
  return {reason, R"({"fps": )" + value + ", " + others + "}", with_others(fixed_defaults()),
          {"fps"}};
}

// These documents are valid JSON, which separates them from the rejected table. The large fps
// values catch a narrowing cast: 4294967296 is 2^32 and would wrap to 0, and 18446744073709551615
// is 2^64 - 1 and would wrap to 4294967295, a valid fps. A known key given twice falls back to its
// default even when both values agree: "Hoch" twice still gives "D-quality". Unlike in an unknown
// member, where -0 is skipped, -0 as fps is listed as unreadable.
INSTANTIATE_TEST_SUITE_P(
    Table, UnreadableMember,
    ::testing::Values(
        fps_case("fps negative", "-5"), fps_case("fps minus zero", "-0"),
        fps_case("fps with a fraction, though whole", "60.0"),
        fps_case("fps with an exponent, though whole", "6e1"),
        fps_case("fps one past the range", "4294967296"),
        fps_case("fps at the 64-bit limit", "18446744073709551615"),
        fps_case("fps beyond 64 bits", "99999999999999999999999"),
        fps_case("fps beyond a double", "1e400"), fps_case("fps as a string", R"("60")"),
        fps_case("fps as a boolean", "true"), fps_case("fps as null", "null"),
        fps_case("fps as an array", "[60]"), fps_case("fps as an object", R"({"value": 60})"),
        UnreadableCase{"a known key twice, equal values: neither is trusted",
                       R"({"fps": 60, )" + others + R"(, "fps": 60})",
                       with_others(fixed_defaults()),
                       {"fps"}},
        UnreadableCase{"a known text key twice",
                       R"({"quality": "Hoch", "x": 0, "quality": "Hoch", "fps": 30})",
                       with_fps(30),
                       {"quality"}},
        UnreadableCase{"every text member of the wrong kind, fps kept",
                       R"({"output_dir": null, "ffmpeg_path": 1, "fps": 30, "quality": false,)"
                       R"( "audio_input": {"name": ["x", {"y": [1e400]}]}})",
                       with_fps(30),
                       {"output_dir", "ffmpeg_path", "quality", "audio_input"}},
        UnreadableCase{"an encoder that is no text keeps \"Automatisch\"",
                       R"({"encoder": 264, )" + others + "}", with_others(fixed_defaults()),
                       {"encoder"}},
        UnreadableCase{"a nested array as a text member",
                       R"({"audio_input": [["x"], []], "fps": 30})", with_fps(30),
                       {"audio_input"}},
        UnreadableCase{"what to record, members of the wrong kind, fps kept",
                       R"({"draw_mouse": "true", "separate_tracks": null, "capture_area": true,)"
                       R"( "capture_region": [0, 0, 2, 2], "fps": 30})",
                       with_fps(30),
                       {"capture_area", "capture_region", "draw_mouse", "separate_tracks"}},
        UnreadableCase{"a flag as a number", R"({"draw_mouse": 0, "fps": 30})", with_fps(30),
                       {"draw_mouse"}},
        UnreadableCase{"a flag twice", R"({"draw_mouse": false, "draw_mouse": false, "fps": 30})",
                       with_fps(30), {"draw_mouse"}}));

// The document leaves out the encoder and the capture members, so this also shows that a missing
// member is not reported as unreadable.
TEST(ReadableDocument, ListsNothingUnreadable) {
  const Result<ConfigReading> read = read_config_json(all_five, fixed_defaults);
  ASSERT_TRUE(read) << read.error().full_text();
  EXPECT_TRUE(read->unreadable.empty());
}

// The one-argument form must build the real defaults on every successful read;
// the side effect that shows it is the default output folder appearing.
class ReadWithRealDefaults : public ::testing::Test {
 protected:
  // googletest makes a new fixture object for each test, so the folders are set up anew and
  // neither test relies on what the other left behind.
  testing::UserFolders folders_;
};

TEST_F(ReadWithRealDefaults, MissingMembersComeFromDefaultConfig) {
  // Without this check a folder that was already there would satisfy the is_directory test below,
  // though the read had created nothing.
  ASSERT_FALSE(platform::path_exists(folders_.default_output_dir()));
  const Result<ClientConfig> read = config_from_json(R"({"fps": 30, "quality": "Hoch"})");
  ASSERT_TRUE(read) << read.error().full_text();
  // The folder has to exist after the read alone, since nothing else in this test asks for it to
  // be made.
  EXPECT_TRUE(platform::is_directory(folders_.default_output_dir()));
  EXPECT_EQ(read->output_dir, text::path_to_text(folders_.default_output_dir()));
  EXPECT_EQ(read->ffmpeg_path, "ffmpeg");
  EXPECT_EQ(read->fps, 30u);
  EXPECT_EQ(read->quality, "Hoch");
  // None named: the window takes the first device its listing finds.
  EXPECT_EQ(read->audio_input, "");
}

// The document gives all five members, so the record looks the same whether or not the defaults
// were built. Only the folder shows it, which matches the count of one that the accepted table
// asks for.
TEST_F(ReadWithRealDefaults, DefaultsAreBuiltEvenWhenNothingIsMissing) {
  ASSERT_FALSE(platform::path_exists(folders_.default_output_dir()));
  const Result<ClientConfig> read = config_from_json(all_five);
  ASSERT_TRUE(read) << read.error().full_text();
  // The parentheses around the record are needed: the preprocessor does not group by braces and
  // would take the commas inside as further macro arguments.
  EXPECT_EQ(*read,
            (ClientConfig{R"(C:\Users\Ada\Videos\Ravelo)", "ffmpeg", 30, "Hoch", "Mikrofon"}));
  EXPECT_TRUE(platform::is_directory(folders_.default_output_dir()));
}

}  // namespace
}  // namespace ravelo
