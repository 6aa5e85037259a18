/*
 * Checks when ProbeCache may answer from memory and when it must probe a program again. The
 * fixture hands the cache a probe that only counts its calls and passes or fails as passes_ says,
 * so the count tells whether an answer was cached. A success is kept until the file's stamp
 * changes or forget is called; a failure is not kept at all.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/fs.h"
#include "recorder/ffmpeg/ffmpeg_probe.h"
#include "test_support.h"

namespace ravelo {
namespace {

// A program file whose probe the test decides, and a count of probes.
class ProbeCacheTest : public ::testing::Test {
 public:
  // The probe captures this and reads passes_ at each call, so a test can change the outcome
  // between two checks. The program is a private copy of the fake, because tests rewrite it.
  ProbeCacheTest()
      : cache_([this](std::string_view) -> Status {
          ++probes_;
          if (passes_) return {};
          return fail(Error("kein FFmpeg"));
        }) {
    program_ = dir_.file("ffmpeg-copy");
    std::filesystem::copy_file(testing::fake_ffmpeg_path(), program_);
  }

  testing::TempDir dir_;
  std::string program_;
  int probes_ = 0;
  bool passes_ = true;
  ProbeCache cache_;
};

TEST_F(ProbeCacheTest, ProbesOncePerUnchangedProgramAndAgainWhenItChanges) {
  struct Step {
    const char* what;
    std::function<void(ProbeCacheTest&)> before;
    int probes_after;
    bool passes;
  };
  // The steps share one cache and build on each other, so their order matters; probes_after is the
  // running total, not the count of one step. The last step only lets the probe pass again,
  // without forget: the rise from 4 to 5 shows that the failure before it was not stored.
  const Step steps[] = {
      {"first check", [](ProbeCacheTest&) {}, 1, true},
      {"unchanged: from the cache", [](ProbeCacheTest&) {}, 1, true},
      {"the file changes size", [](ProbeCacheTest& t) {
         testing::write_file_bytes(t.program_, testing::read_file_bytes(t.program_) + "x");
       }, 2, true},
      {"unchanged again", [](ProbeCacheTest&) {}, 2, true},
      {"after a failed start", [](ProbeCacheTest& t) { t.cache_.forget(t.program_); }, 3, true},
      {"a failing probe", [](ProbeCacheTest& t) {
         t.cache_.forget(t.program_);
         t.passes_ = false;
       }, 4, false},
      {"a failure is not kept", [](ProbeCacheTest& t) { t.passes_ = true; }, 5, true},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.before(*this);
    EXPECT_EQ(cache_.check(program_).has_value(), step.passes);
    EXPECT_EQ(probes_, step.probes_after);
  }
}

TEST_F(ProbeCacheTest, TheSameSizeWithANewTimeCountsAsAChange) {
  ASSERT_TRUE(cache_.check(program_));
  const std::string bytes = testing::read_file_bytes(program_);
  // File times may be as coarse as a second on some systems.
  const auto stamp = platform::file_stamp(program_);
  ASSERT_TRUE(stamp);
  // Writes the same bytes again until the stamp differs, so only the time can have changed, not
  // the size. A single rewrite could fall into the same tick of a coarse file clock and look
  // unchanged.
  ASSERT_TRUE(testing::wait_until(
      [&] {
        testing::write_file_bytes(program_, bytes);
        return platform::file_stamp(program_).value() != *stamp;
      },
      std::chrono::seconds(30)));
  ASSERT_TRUE(cache_.check(program_));
  EXPECT_EQ(probes_, 2);
}

TEST_F(ProbeCacheTest, AProgramWithoutAFileIsProbedEveryTime) {
  const std::string missing = dir_.file("missing");
  passes_ = false;
  EXPECT_FALSE(cache_.check(missing));
  EXPECT_FALSE(cache_.check(missing));
  EXPECT_EQ(probes_, 2);
}

}  // namespace
}  // namespace ravelo
