#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/clock.h"
#include "platform/fs.h"
#include "platform/process.h"
#include "test_support.h"

namespace ravelo::platform {
namespace {

using ravelo::testing::EnvGuard;
using ravelo::testing::TempDir;
using ravelo::testing::fake_ffmpeg_path;
using namespace std::chrono_literals;

// A fake that sleeps appends to its heartbeat file every 50 ms: one that
// beat and then stays still for 300 ms has ended.
bool stopped_beating(const std::string& heartbeat) {
  const bool beat = ravelo::testing::wait_until(
      [&] { return file_length(heartbeat).value_or(0) > 0; }, 30s);
  return beat && ravelo::testing::wait_until(
                     [&] {
                       const auto before = file_length(heartbeat).value_or(0);
                       sleep_ms(300);
                       return file_length(heartbeat).value_or(0) == before;
                     },
                     30s);
}

const std::vector<std::string> listing_args{"-list_devices"};

// Runs the fake (set to sleep with a heartbeat) under `limits`, the time
// limit doubled until the fake beat before it was ended: a loaded machine
// may take longer than a short limit just to start a program.
Result<CompletedProcess> run_until_seen_beating(const std::string& heartbeat, RunLimits limits) {
  for (;;) {
    auto run = run_to_completion(fake_ffmpeg_path(), listing_args, limits);
    if (!run || file_length(heartbeat).value_or(0) > 0 || limits.time_limit >= 60s) return run;
    limits.time_limit *= 2;
  }
}

// Several MiB on each pipe, written in alternating chunks: reading one pipe
// to its end before the other would block both processes forever.
TEST(RunToCompletion, DrainsBothFloodedPipesWithExactBytes) {
  TempDir dir;
  // Every byte value, NUL included, then CR LF LF: 259 bytes, in which any text-mode translation
  // would change the size or the content.
  std::string head;
  for (int b = 0; b < 256; ++b) head += static_cast<char>(b);
  head += "\r\n\n";
  ASSERT_TRUE(write_file(dir.file("out.bin"), head));
  ASSERT_TRUE(write_file(dir.file("err.txt"), "Fehler\r\n"));
  // With the heads in front the totals are 5 MiB + 276 and 3 MiB + 13 bytes, so neither stream
  // ends on a 4 KiB boundary and a lost final partial read would show.
  const std::size_t out_fill = 5 * 1024 * 1024 + 17;
  const std::size_t err_fill = 3 * 1024 * 1024 + 5;
  EnvGuard out_file("FAKE_FFMPEG_STDOUT_FILE", dir.file("out.bin"));
  EnvGuard err_file("FAKE_FFMPEG_STDERR_FILE", dir.file("err.txt"));
  EnvGuard out_bytes("FAKE_FFMPEG_STDOUT_BYTES", std::to_string(out_fill));
  EnvGuard err_bytes("FAKE_FFMPEG_STDERR_BYTES", std::to_string(err_fill));
  // A nonzero exit code is part of a successful result, not an error of the run.
  EnvGuard exit("FAKE_FFMPEG_EXIT", "7");

  const auto run = run_to_completion(fake_ffmpeg_path(), std::vector<std::string>{"-list_devices"});
  ASSERT_TRUE(run) << run.error().full_text();
  EXPECT_EQ(run->exit_code, 7);
  ASSERT_EQ(run->out.size(), head.size() + out_fill);
  ASSERT_EQ(run->err.size(), 8 + err_fill);
  EXPECT_EQ(run->out.substr(0, head.size()), head) << "raw bytes, no newline translation";
  EXPECT_EQ(run->err.substr(0, 8), "Fehler\r\n");
  // The fake fills stdout with 'o' and stderr with 'e', so a byte that landed in the wrong stream
  // is found here. The search starts behind the head.
  EXPECT_EQ(run->out.find_first_not_of('o', head.size()), std::string::npos);
  EXPECT_EQ(run->err.find_first_not_of('e', 8), std::string::npos);
}

TEST(RunToCompletion, ProgramThatCannotStartIsAnError) {
  const auto run = run_to_completion("ravelo-no-such-program", std::vector<std::string>{"-version"});
  ASSERT_FALSE(run);
  EXPECT_EQ(run.error().os_code(), error_code_not_found());
}

TEST(RunToCompletion, AProgramPastItsTimeIsEndedAndReported) {
  TempDir dir;
  EnvGuard sleep("FAKE_FFMPEG_SLEEP_MS", "600000");
  EnvGuard beat("FAKE_FFMPEG_HEARTBEAT_FILE", dir.file("beat"));
  const auto run = run_until_seen_beating(dir.file("beat"), RunLimits{.time_limit = 500ms});
  ASSERT_TRUE(run) << run.error().full_text();
  EXPECT_TRUE(run->timed_out);
  EXPECT_TRUE(stopped_beating(dir.file("beat"))) << "the hanging program still runs";
}

// The window's measurement, abandoned: its run ends long before its limit.
TEST(RunToCompletion, ACancelledRunEndsItsProgramAsOnePastItsTime) {
  TempDir dir;
  EnvGuard sleep("FAKE_FFMPEG_SLEEP_MS", "600000");
  EnvGuard beat("FAKE_FFMPEG_HEARTBEAT_FILE", dir.file("beat"));
  std::atomic<bool> cancel = false;
  // Cancelled once it runs (its first beat): a cancel before the program
  // has started would leave nothing to see.
  std::thread canceller([&] {
    (void)ravelo::testing::wait_until([&] { return file_length(dir.file("beat")).value_or(0) > 0; }, 60s);
    cancel = true;
  });
  const auto started = std::chrono::steady_clock::now();
  const auto run = run_to_completion(fake_ffmpeg_path(), listing_args,
                                     RunLimits{.time_limit = 120s, .cancel = &cancel});
  const auto took = std::chrono::steady_clock::now() - started;
  canceller.join();
  ASSERT_TRUE(run) << run.error().full_text();
  EXPECT_TRUE(run->timed_out);
  EXPECT_LT(took, 60s) << "ended by the cancel, not by the time limit";
  EXPECT_TRUE(stopped_beating(dir.file("beat"))) << "the cancelled program still runs";
}

// The program exits at once, but a child it started keeps its output open:
// the run ends soon after the exit, long before its time limit, and the
// child is ended with it.
TEST(RunToCompletion, EndsAtTheProgramsExitWhenAChildHoldsItsOutputOpen) {
  TempDir dir;
  ASSERT_TRUE(write_file(dir.file("out.txt"), "listed\n"));
  EnvGuard out("FAKE_FFMPEG_STDOUT_FILE", dir.file("out.txt"));
  EnvGuard holder("FAKE_FFMPEG_HOLDER_FILE", dir.file("beat"));
  const auto run = run_to_completion(fake_ffmpeg_path(), listing_args, RunLimits{.time_limit = 60s});
  ASSERT_TRUE(run) << run.error().full_text();
  EXPECT_FALSE(run->timed_out) << "waited for the end of the output, not for the exit";
  EXPECT_EQ(run->exit_code, 0);
  // What the program wrote before its exit must be kept, although the pipe has not reached its
  // end.
  EXPECT_EQ(run->out, "listed\n");
  EXPECT_TRUE(stopped_beating(dir.file("beat"))) << "the child holding the pipe still runs";
}

TEST(RunToCompletion, KeepsAtMostTheLimitOfOutputThatNeverEnds) {
  TempDir dir;
  EnvGuard endless("FAKE_FFMPEG_STDOUT_BYTES", "-1");
  EnvGuard beat("FAKE_FFMPEG_HEARTBEAT_FILE", dir.file("chunks"));
  constexpr std::size_t limit = 1 << 20;
  // The fake notes each 64 KiB chunk it wrote; a pipe holds at most one
  // more than was read, so after twice the limit the run is ended as one
  // past its time.
  std::atomic<bool> enough = false;
  std::thread watcher([&] {
    (void)ravelo::testing::wait_until(
        [&] { return file_length(dir.file("chunks")).value_or(0) >= 2 * limit / (64 * 1024); }, 120s);
    enough = true;
  });
  const auto run = run_to_completion(fake_ffmpeg_path(), listing_args,
                                     RunLimits{.time_limit = 120s, .output_limit = limit, .cancel = &enough});
  watcher.join();
  ASSERT_TRUE(run) << run.error().full_text();
  EXPECT_TRUE(run->timed_out);
  EXPECT_TRUE(run->output_cut);
  EXPECT_EQ(run->out.size(), limit);
  EXPECT_EQ(run->out.find_first_not_of('o'), std::string::npos);
}

TEST(FindProgram, GivesThePathSpawnWouldStart) {
  const auto found = find_program(fake_ffmpeg_path());
  ASSERT_TRUE(found) << found.error().full_text();
  // The path found must name a file that exists, not merely repeat the text asked for.
  EXPECT_TRUE(file_length(*found)) << *found;
  EXPECT_FALSE(find_program("ravelo-no-such-program"));
}

}  // namespace
}  // namespace ravelo::platform
