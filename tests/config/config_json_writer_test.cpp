#include <gtest/gtest.h>

#include <string>

#include "config/client_config.h"
#include "platform/text.h"

namespace ravelo {
namespace {

using namespace std::string_literals;

TEST(ConfigToJson, WritesTheExactDocument) {
  const ClientConfig config{
      R"(C:\Users\Jörg "J"\Videos\Ravelo)",
      "a\b\f\n\r\t"s + '\0' + "\x01\x1f\x7f/x",
      4294967295u,
      "Sehr hoch \u2713",
      "Mikrofon (Realtek(R) Audio) \U0001F3A4",
      "h264_nvenc",
  };
  // 0x7f is not below 0x20 and stays a raw byte, as do '/' and non-ASCII.
  const std::string expected = R"({
  "output_dir": "C:\\Users\\Jörg \"J\"\\Videos\\Ravelo",
  "ffmpeg_path": "a\b\f\n\r\t\u0000\u0001\u001f)"
                               "\x7f"
                               R"(/x",
  "fps": 4294967295,
  "quality": "Sehr hoch ✓",
  "audio_input": "Mikrofon (Realtek(R) Audio) 🎤",
  "encoder": "h264_nvenc"
})";
  EXPECT_EQ(config_to_json(config), expected);
}

TEST(ConfigToJson, WritesEmptyTextsAndFpsZero) {
  EXPECT_EQ(config_to_json(ClientConfig{"", "", 0, "", "", ""}),
            "{\n  \"output_dir\": \"\",\n  \"ffmpeg_path\": \"\",\n  \"fps\": 0,\n"
            "  \"quality\": \"\",\n  \"audio_input\": \"\",\n  \"encoder\": \"\"\n}");
}

// A Linux path may hold bytes that are not UTF-8; the file must stay UTF-8.
TEST(ConfigToJson, ReplacesInvalidUtf8SoTheFileStaysReadable) {
  const ClientConfig config{"/home/j\xff\xfex", "ffmpeg\xe2\x82", 60, "\xed\xa0\x80", "ok"};
  const std::string document = config_to_json(config);
  EXPECT_TRUE(text::is_valid_utf8(document));

  const Result<ClientConfig> read = config_from_json(document, [] { return ClientConfig{}; });
  ASSERT_TRUE(read) << read.error().full_text();
  // One U+FFFD per invalid sequence; an encoded lone surrogate counts as one.
  EXPECT_EQ(read->output_dir, "/home/j\uFFFD\uFFFDx");
  EXPECT_EQ(read->ffmpeg_path, "ffmpeg\uFFFD");
  EXPECT_EQ(read->quality, "\uFFFD");
  EXPECT_EQ(read->audio_input, "ok");
}

}  // namespace
}  // namespace ravelo
