#include "platform/windows_command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ravelo::platform {
namespace {

TEST(QuoteWindowsArgument, FollowsTheCommandLineToArgvConvention) {
  const std::pair<std::string, std::string> cases[] = {
      {"plain", "plain"},
      {"", "\"\""},
      {"a b", "\"a b\""},
      {"a\tb", "\"a\tb\""},
      {"a\"b", "a\\\"b"},
      {"\"", "\\\""},
      {"a\\b\\\\c", "a\\b\\\\c"},           // backslashes not before a quote stay
      {"dir\\", "dir\\"},                   // unquoted: trailing backslash stays single
      {"my dir\\", "\"my dir\\\\\""},       // quoted: doubled before the closing quote
      {"my dir\\\\", "\"my dir\\\\\\\\\""},
      {"a\\\"b", "a\\\\\\\"b"},             // one backslash before a quote: 3 + quote
      {"a\\\\\"b", "a\\\\\\\\\\\"b"},       // two backslashes before a quote: 5 + quote
      {"say \"hi\"", "\"say \\\"hi\\\"\""},
      {"audio=Mikrofon (Realtek(R) Audio)", "\"audio=Mikrofon (Realtek(R) Audio)\""},
      {"Gr\xC3\xBC\xC3\x9F" "e", "Gr\xC3\xBC\xC3\x9F" "e"},
      {"\xD0\xBC\xD0\xB8\xD0\xBA \xE2\x9C\x93", "\"\xD0\xBC\xD0\xB8\xD0\xBA \xE2\x9C\x93\""},
  };
  for (const auto& [argument, quoted] : cases) {
    EXPECT_EQ(quote_windows_argument(argument), quoted) << "argument: " << argument;
  }
}

TEST(WindowsCommandLine, JoinsProgramAndQuotedArguments) {
  const std::vector<std::string> arguments = {"-i", "a b", "", "x\"y"};
  EXPECT_EQ(windows_command_line("ffmpeg", arguments), "ffmpeg -i \"a b\" \"\" x\\\"y");
  // The program is parsed without backslash escapes: only enclosed.
  EXPECT_EQ(windows_command_line("C:\\Program Files\\ffmpeg.exe", {}), "\"C:\\Program Files\\ffmpeg.exe\"");
  EXPECT_EQ(windows_command_line("C:\\tools\\ffmpeg.exe", {}), "C:\\tools\\ffmpeg.exe");
}

}  // namespace
}  // namespace ravelo::platform
