/*
 * Shields the user's real folders from tests. UserFolders first points HOME at a temporary folder
 * and only then asks for the program's folders, which it hands to FolderAside. FolderAside renames
 * an existing folder to a sibling and renames it back at the end.
 */
#include "user_folders.h"

#include <gtest/gtest.h>

#include <system_error>

#include "platform/fs.h"

namespace ravelo::testing {

// char8_t makes the path read the bytes as UTF-8; plain char would mean the local code page on
// Windows.
std::filesystem::path fs_path(const std::string& utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

void make_folder(const std::string& path) {
  const Status made = platform::create_directories(path);
  ASSERT_TRUE(made) << path << ": " << made.error().full_text();
}

FolderAside::FolderAside(const std::string& path)
    : path_(fs_path(path)), kept_(fs_path(path + ".kept-by-test")) {
  std::error_code error;
  if (std::filesystem::exists(kept_, error)) {
    // An earlier run died before restoring: what stands at path_ is its debris.
    moved_ = true;
    std::filesystem::remove_all(path_, error);
  } else if (std::filesystem::exists(path_, error)) {
    std::filesystem::rename(path_, kept_, error);
    moved_ = !error;
  }
}

FolderAside::~FolderAside() {
  std::error_code error;
  // Must come before the rename, which fails onto a folder that still has content.
  std::filesystem::remove_all(path_, error);
  if (moved_) std::filesystem::rename(kept_, path_, error);
}

UserFolders::UserFolders() {
  const std::string home = temp_.file("home");
  make_folder(home);
  home_ = std::make_unique<EnvGuard>("HOME", home);
  config_home_ = std::make_unique<EnvGuard>("XDG_CONFIG_HOME", std::nullopt);
  // `aside_` is declared last and so destroyed first, while HOME and the temporary folder still
  // exist.
  aside_.push_back(std::make_unique<FolderAside>(config_dir()));
  aside_.push_back(std::make_unique<FolderAside>(default_output_dir()));
}

UserFolders::~UserFolders() = default;

std::string UserFolders::config_dir() const {
  const auto roaming = platform::known_folder(platform::KnownFolder::roaming_app_data);
  return platform::join_path(roaming.value_or("."), "ravelo");
}

std::string UserFolders::default_output_dir() const {
  const auto videos = platform::known_folder(platform::KnownFolder::videos);
  return platform::join_path(videos.value_or("."), "Ravelo");
}

}  // namespace ravelo::testing
