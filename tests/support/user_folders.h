#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "test_support.h"

namespace ravelo::testing {

// Moves a folder out of the way for the scope and puts it back afterwards,
// removing whatever the test left at its place.
class FolderAside {
 public:
  explicit FolderAside(const std::string& path);
  ~FolderAside();
  FolderAside(const FolderAside&) = delete;
  FolderAside& operator=(const FolderAside&) = delete;

 private:
  std::filesystem::path path_;
  std::filesystem::path kept_;
  bool moved_ = false;
};

// Gives each test an empty configuration folder and an empty default output
// folder. Linux: HOME points at a fresh temporary folder (so the roaming
// folder is HOME/.config, which does not exist yet, and Videos HOME/Videos).
// Windows: the known folders cannot be moved, so the program's own folders in
// them are set aside and restored afterwards.
class UserFolders {
 public:
  UserFolders();
  ~UserFolders();
  UserFolders(const UserFolders&) = delete;
  UserFolders& operator=(const UserFolders&) = delete;

  // For the test's own files; never one of the user's folders.
  const TempDir& scratch() const { return temp_; }
  // "ravelo" in the roaming application-data folder.
  std::string config_dir() const;
  // "Ravelo" in the Videos folder.
  std::string default_output_dir() const;

 private:
  TempDir temp_;
  std::unique_ptr<EnvGuard> home_;
  std::unique_ptr<EnvGuard> config_home_;
  std::vector<std::unique_ptr<FolderAside>> aside_;
};

std::filesystem::path fs_path(const std::string& utf8);
// Creates a folder (with parents) or fails the calling test.
void make_folder(const std::string& path);

}  // namespace ravelo::testing
