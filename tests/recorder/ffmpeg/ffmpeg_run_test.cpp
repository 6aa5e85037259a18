/*
 * Checks who owns the FFmpeg process that FfmpegRun::start brings up. A run that goes out of scope
 * ends its process and waits for it; after release the caller holds the child, its stdin and its
 * log, and the process runs on. A failed start reports the step that failed and whether the
 * program had already started. The tests follow the fake FFmpeg through its log, which fills while
 * it runs.
 */
#include "recorder/ffmpeg/ffmpeg_run.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "platform/fs.h"
#include "platform/system.h"
#include "test_support.h"

namespace ravelo {
namespace {

using namespace std::chrono_literals;

// The declaration order counts: output_ needs dir_, and arguments_ needs output_. mode_ is set
// before a test calls start, since a child gets its environment when it is started.
class FfmpegRunTest : public ::testing::Test {
 protected:
  bool log_holds(const FfmpegLog& log, const std::string& text) {
    return testing::wait_until([&] { return log.text().find(text) != std::string::npos; }, 10s);
  }

  testing::TempDir dir_;
  testing::EnvGuard mode_{"FAKE_FFMPEG_MODE", std::string("record")};
  std::string output_ = dir_.file("out.mp4");
  std::vector<std::string> arguments_{output_};
};

TEST_F(FfmpegRunTest, ReleasedFfmpegRunsOnWithItsLogAndStdin) {
  testing::EnvGuard hello("FAKE_FFMPEG_STARTUP_STDERR", std::string("fake is up\n"));
  // Lives outside the block, so the parts outlast the run they were taken from.
  std::optional<FfmpegRun::Parts> released;
  {
    auto run = FfmpegRun::start(testing::fake_ffmpeg_path(), arguments_, platform::Stdio::piped);
    ASSERT_TRUE(run) << run.error().error.full_text();
    ASSERT_TRUE(log_holds(run->log(), "fake is up"));
    released = std::move(*run).release();
  }
  FfmpegRun::Parts& parts = *released;
  testing::KillAtEnd kill(parts.child);
  auto state = parts.child.try_wait();
  ASSERT_TRUE(state);
  // Two layers: the outer result says whether asking worked, the inner one holds an exit code only
  // once the process has ended.
  EXPECT_FALSE(state->has_value()) << "a released run leaves FFmpeg running";
  ASSERT_TRUE(parts.stdin_pipe.write_all("q"));
  auto code = parts.child.wait();
  ASSERT_TRUE(code);
  EXPECT_EQ(*code, 0);
  // The log is filled by a reader thread, which may lag behind the exit; its text is complete only
  // once it is closed.
  EXPECT_TRUE(parts.log->wait_closed(10s));
  EXPECT_NE(parts.log->text().find("frame="), std::string::npos);
}

TEST_F(FfmpegRunTest, DroppedRunEndsItsFfmpegAndWaitsForIt) {
  std::int64_t id = -1;
  {
    auto run = FfmpegRun::start(testing::fake_ffmpeg_path(), arguments_, platform::Stdio::null);
    ASSERT_TRUE(run) << run.error().error.full_text();
    id = run->child().id();
    // Progress comes once the fake holds its output file open.
    ASSERT_TRUE(log_holds(run->log(), "frame="));
  }
  // Windows refuses to delete a file that a process holds open without sharing deletion. Linux
  // would delete it anyway, so there the /proc entry is checked, which stays for a process that
  // has ended but was not waited for.
  if (platform::is_windows) {
    EXPECT_TRUE(platform::remove_file(output_)) << "nothing holds the file any more";
  } else {
    EXPECT_FALSE(platform::path_exists("/proc/" + std::to_string(id))) << "ended and reaped";
  }
}

TEST_F(FfmpegRunTest, FailedStartSaysWhichStepFailed) {
  const ThreadStarter no_thread = [](std::function<void()>) -> Status {
    return fail(Error("Resource temporarily unavailable"));
  };
  struct Case {
    const char* why;
    std::string program;
    ThreadStarter start_thread;
    bool started;
    std::string message;
  };
  // started tells the two apart: without a program nothing ever ran, while the reader thread is
  // missing only after FFmpeg is up.
  const Case cases[] = {
      {"no such program", dir_.file("no-such-ffmpeg"), start_detached_thread, false,
       "FFmpeg konnte nicht gestartet werden"},
      {"no reader thread", testing::fake_ffmpeg_path(), no_thread, true,
       "FFmpeg-Ausgabe kann nicht gelesen werden"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    auto run = FfmpegRun::start(c.program, arguments_, platform::Stdio::piped, c.start_thread);
    ASSERT_FALSE(run);
    EXPECT_EQ(run.error().started, c.started);
    EXPECT_EQ(run.error().error.short_text(), c.message);
    EXPECT_FALSE(run.error().error.causes().empty()) << "the step's own error comes along";
  }
}

}  // namespace
}  // namespace ravelo
