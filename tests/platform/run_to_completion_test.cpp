#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/fs.h"
#include "platform/process.h"
#include "test_support.h"

namespace ravelo::platform {
namespace {

using ravelo::testing::EnvGuard;
using ravelo::testing::TempDir;
using ravelo::testing::fake_ffmpeg_path;

// Several MiB on each pipe, written in alternating chunks: reading one pipe
// to its end before the other would block both processes forever.
TEST(RunToCompletion, DrainsBothFloodedPipesWithExactBytes) {
  TempDir dir;
  std::string head;
  for (int b = 0; b < 256; ++b) head += static_cast<char>(b);
  head += "\r\n\n";
  ASSERT_TRUE(write_file(dir.file("out.bin"), head));
  ASSERT_TRUE(write_file(dir.file("err.txt"), "Fehler\r\n"));
  const std::size_t out_fill = 5 * 1024 * 1024 + 17;
  const std::size_t err_fill = 3 * 1024 * 1024 + 5;
  EnvGuard out_file("FAKE_FFMPEG_STDOUT_FILE", dir.file("out.bin"));
  EnvGuard err_file("FAKE_FFMPEG_STDERR_FILE", dir.file("err.txt"));
  EnvGuard out_bytes("FAKE_FFMPEG_STDOUT_BYTES", std::to_string(out_fill));
  EnvGuard err_bytes("FAKE_FFMPEG_STDERR_BYTES", std::to_string(err_fill));
  EnvGuard exit("FAKE_FFMPEG_EXIT", "7");

  const auto run = run_to_completion(fake_ffmpeg_path(), std::vector<std::string>{"-list_devices"});
  ASSERT_TRUE(run) << run.error().full_text();
  EXPECT_EQ(run->exit_code, 7);
  ASSERT_EQ(run->out.size(), head.size() + out_fill);
  ASSERT_EQ(run->err.size(), 8 + err_fill);
  EXPECT_EQ(run->out.substr(0, head.size()), head) << "raw bytes, no newline translation";
  EXPECT_EQ(run->err.substr(0, 8), "Fehler\r\n");
  EXPECT_EQ(run->out.find_first_not_of('o', head.size()), std::string::npos);
  EXPECT_EQ(run->err.find_first_not_of('e', 8), std::string::npos);
}

TEST(RunToCompletion, ProgramThatCannotStartIsAnError) {
  const auto run = run_to_completion("ravelo-no-such-program", std::vector<std::string>{"-version"});
  ASSERT_FALSE(run);
  EXPECT_EQ(run.error().os_code(), error_code_not_found());
}

}  // namespace
}  // namespace ravelo::platform
