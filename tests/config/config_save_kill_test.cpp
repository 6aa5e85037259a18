/*
 * Kills a program that saves without pause at random moments and checks that config.json then
 * holds one of its two documents whole. The expected bytes are made here from the same
 * configurations the driver saves, so the comparison is exact. All rounds share one user folder,
 * so a later round starts on the file the earlier one left.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <string>
#include <vector>

#include "config/client_config.h"
#include "config/config_storage.h"
#include "platform/clock.h"
#include "platform/fs.h"
#include "platform/process.h"
#include "platform/system.h"
#include "save_driver_documents.h"
#include "user_folders.h"

namespace ravelo {
namespace {

using namespace std::chrono_literals;

TEST(ConfigSaveKilled, FileHoldsTheOldOrTheNewDocumentNeverAMix) {
  testing::UserFolders folders;
  std::vector<std::string> documents;
  for (const auto& config : testing::save_driver_configs()) documents.push_back(config_to_json(config));
  const std::string driver =
      platform::join_path(platform::executable_dir(), std::string("save_driver") + platform::executable_suffix);
  std::mt19937 random(20261222);
  for (int round = 0; round < 25; ++round) {
    SCOPED_TRACE(round);
    auto child = platform::Child::spawn(driver, std::vector<std::string>{}, platform::SpawnOptions{});
    ASSERT_TRUE(child) << child.error().full_text();
    ASSERT_TRUE(testing::wait_until([] { return platform::path_exists(config_path()); }, 30s));
    platform::sleep_ms(static_cast<int>(random() % 40));
    ASSERT_TRUE(child->kill());
    // The child must be gone before the read; otherwise it could still replace the file while its
    // bytes are compared.
    ASSERT_TRUE(child->wait());

    const std::string content = testing::read_file_bytes(config_path());
    const bool whole = content == documents[0] || content == documents[1];
    EXPECT_TRUE(whole) << "config.json holds " << content.size() << " bytes of neither document";
  }
}

}  // namespace
}  // namespace ravelo
