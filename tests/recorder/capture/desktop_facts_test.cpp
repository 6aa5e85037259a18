#include "recorder/capture/capture_choice.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>

#include "test_support.h"

namespace ravelo {
namespace {

using namespace std::chrono_literals;

// The mix filter's question runs on the window's one background thread,
// before every later job: an FFmpeg that never answers must not hold it.
TEST(DesktopFacts, AnFfmpegThatNeverAnswersTheMixQuestionIsGivenUp) {
  for (const auto& name : testing::fake_ffmpeg_variables()) (void)platform::unset_env(name);
  const testing::EnvGuard hang("FAKE_FFMPEG_SLEEP_MS", "600000");
  RecordingRequest request;
  request.program = testing::fake_ffmpeg_path();
  request.sound.mode = SoundMode::system_and_device;

  auto asked = std::async(std::launch::async, [&] { return desktop_facts(request); });
  ASSERT_EQ(asked.wait_for(120s), std::future_status::ready) << "still waiting for FFmpeg";
  const auto facts = asked.get();
  ASSERT_TRUE(facts) << facts.error().full_text();
  // No answer: the older form of the mix, which every FFmpeg reads.
  EXPECT_FALSE(facts->amix_normalize_option);
}

}  // namespace
}  // namespace ravelo
