/*
 * Runs a fake FFmpeg and a driver program as real child processes to check exit codes, kill and
 * interrupt, the pipe ends and a child bound to its parent's life. The fake takes its orders from
 * environment variables, so the guards must be set before the spawn. What it does is seen from
 * outside: a growing output file shows that it runs, and an exit status or a length that stays put
 * shows that it has ended.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/fs.h"
#include "platform/process.h"
#include "platform/system.h"
#include "test_support.h"

namespace ravelo::platform {
namespace {

using namespace std::chrono_literals;
using ravelo::testing::EnvGuard;
using ravelo::testing::TempDir;
using ravelo::testing::fake_ffmpeg_path;
using ravelo::testing::wait_until;

// A fake in record mode writing `output`, with stdin piped and stderr as asked.
class RecordingFake : public ::testing::Test {
 protected:
  // The guards last only until this returns. That is enough, since a child receives its
  // environment when it is spawned.
  Child start(const std::string& on_q, Stdio err = Stdio::null) {
    EnvGuard mode("FAKE_FFMPEG_MODE", "record");
    EnvGuard q("FAKE_FFMPEG_ON_Q", on_q);
    auto child = Child::spawn(fake_ffmpeg_path(), std::vector<std::string>{"-i", "x", output_},
                              SpawnOptions{Stdio::piped, Stdio::null, err, false});
    EXPECT_TRUE(child) << child.error().full_text();
    return std::move(*child);
  }
  // A file that does not exist yet counts as length 0, so the wait may begin before the fake has
  // created it. Tests call this before they signal or kill, so that they act on a fake that is
  // already recording.
  bool file_grows() {
    return wait_until([&] { return file_length(output_).value_or(0) > 0; }, 30s);
  }
  // Polls without blocking. A failed try_wait and a child still running both keep the poll going,
  // so an empty result means that no exit status was seen within the limit.
  static std::optional<int> exit_within(Child& child, std::chrono::milliseconds limit) {
    std::optional<int> code;
    wait_until([&] {
      auto r = child.try_wait();
      if (r && *r) code = **r;
      return code.has_value();
    }, limit);
    return code;
  }

  // Must stay declared before output_, whose initializer already uses it.
  TempDir dir_;
  std::string output_ = dir_.file("out.mp4");
};

TEST(ExitCode, PassesThroughUnchanged) {
  // 200 does not fit a signed byte, where it would come out as -56.
  for (const int expected : {0, 3, 200}) {
    EnvGuard exit("FAKE_FFMPEG_EXIT", std::to_string(expected));
    auto child = Child::spawn(fake_ffmpeg_path(), std::vector<std::string>{},
                              SpawnOptions{Stdio::null, Stdio::null, Stdio::null, false});
    ASSERT_TRUE(child) << child.error().full_text();
    EXPECT_EQ(child->wait(), expected);
    // The status is remembered: asking again neither fails nor changes it.
    EXPECT_EQ(child->try_wait().value_or(std::nullopt), expected);
    EXPECT_EQ(child->wait(), expected);
  }
}

TEST_F(RecordingFake, TryWaitIsEmptyWhileRunningAndKillEndsIt) {
  Child child = start("ignore");
  ASSERT_TRUE(file_grows());
  // An error would become -1, which differs from nullopt, so this passes only if the call worked
  // and found the child running.
  EXPECT_EQ(child.try_wait().value_or(-1), std::nullopt);
  ASSERT_TRUE(child.take_stdin().write_all("q"));
  platform::sleep_ms(300);
  EXPECT_EQ(child.try_wait().value_or(-1), std::nullopt) << "this fake ignores q";

  ASSERT_TRUE(child.kill());
  // Death by a signal is reported as 128 plus its number, so SIGKILL (9) gives 137.
  const int killed = is_windows ? 1 : 128 + 9;
  EXPECT_EQ(exit_within(child, 30s), killed);
  EXPECT_EQ(child.wait(), killed);
}

TEST_F(RecordingFake, QuitRequestOnStdinFinishesTheFile) {
  Child child = start("finish", Stdio::piped);
  PipeEnd err = child.take_stderr();
  ASSERT_TRUE(file_grows());
  ASSERT_TRUE(child.take_stdin().write_all("q"));
  std::string log;
  char buffer[4096];
  // Stderr is read to its end (0 bytes) before the wait: a fake blocked on a full pipe would not
  // exit, and the wait would not return.
  for (;;) {
    auto n = err.read(buffer);
    ASSERT_TRUE(n) << n.error().full_text();
    if (*n == 0) break;
    log.append(buffer, *n);
  }
  EXPECT_EQ(child.wait(), 0);
  EXPECT_NE(log.find("frame="), std::string::npos);
  EXPECT_TRUE(ravelo::testing::read_file_bytes(output_).ends_with("FAKE-FFMPEG-COMPLETE\n"));
}

TEST_F(RecordingFake, InterruptIsSigintOnLinuxAndUnavailableOnWindows) {
  Child child = start("ignore");
  ASSERT_TRUE(file_grows());
  if (is_windows) {
    EXPECT_FALSE(child.interrupt());
    ASSERT_TRUE(child.kill());
    EXPECT_EQ(child.wait(), 1);
    return;
  }
  ASSERT_TRUE(child.interrupt());
  EXPECT_EQ(child.wait(), 128 + 2);
}

TEST(PipeEnd, WritingToAnEndedChildFailsInsteadOfEndingUs) {
  auto child = Child::spawn(fake_ffmpeg_path(), std::vector<std::string>{},
                            SpawnOptions{Stdio::piped, Stdio::null, Stdio::null, false});
  ASSERT_TRUE(child) << child.error().full_text();
  PipeEnd in = child->take_stdin();
  ASSERT_EQ(child->wait(), 0);
  // The child has been waited for, so the pipe has no reader. On Linux such a write raises
  // SIGPIPE, which by default would end the test program; an error with a system code has to come
  // back instead.
  const auto written = in.write_all(std::string(1 << 20, 'q'));
  ASSERT_FALSE(written);
  EXPECT_TRUE(written.error().os_code().has_value());
  EXPECT_FALSE(child->take_stdin().is_open()) << "taken only once";
}

// A driver process starts a recording fake with end_with_parent and is then
// killed outright: the fake must not outlive it.
TEST_F(RecordingFake, EndWithParentStopsTheChildWhenTheParentIsKilled) {
  // These reach the fake through the driver, which inherits them and hands them on.
  EnvGuard mode("FAKE_FFMPEG_MODE", "record");
  EnvGuard q("FAKE_FFMPEG_ON_Q", "ignore");
  // Should the test fail, the fake still goes away on its own.
  EnvGuard limit("FAKE_FFMPEG_EXIT_AFTER_MS", "30000");
  const std::string driver = join_path(executable_dir(), std::string("platform_test_driver") + executable_suffix);
  auto parent = Child::spawn(driver, std::vector<std::string>{"end-with-parent", fake_ffmpeg_path(), output_},
                             SpawnOptions{Stdio::null, Stdio::piped, Stdio::inherit, false});
  ASSERT_TRUE(parent) << parent.error().full_text();
  PipeEnd out = parent->take_stdout();
  std::string pid_line;
  char buffer[64];
  // One read may bring only part of the line, so pieces are collected up to the line break. A read
  // of 0 bytes means the driver ended early and must stop the loop.
  while (pid_line.find('\n') == std::string::npos) {
    auto n = out.read(buffer);
    ASSERT_TRUE(n && *n > 0) << "the driver did not report its child";
    pid_line.append(buffer, *n);
  }
  ASSERT_TRUE(file_grows());

  ASSERT_TRUE(parent->kill());
  ASSERT_TRUE(parent->wait());
  // A living fake appends every 50 ms; a length that stays put means it ended.
  const bool ended = wait_until([&] {
    const auto before = file_length(output_).value_or(0);
    platform::sleep_ms(300);
    return file_length(output_).value_or(0) == before;
  }, 30s);
  EXPECT_TRUE(ended) << "fake " << pid_line.substr(0, pid_line.find('\n')) << " still running";
}

}  // namespace
}  // namespace ravelo::platform
