/*
 * Checks how a program is found and what its child process receives. Most tests go through
 * run_quietly, which starts a program with all streams on null and returns its exit code or the
 * start error. Two programs with different exit codes show which file really ran: the fake ffmpeg
 * gives 0, and the test driver, copied under other names, gives 64. The fake also writes its
 * arguments or open descriptors to a report file, which the tests read once it has ended.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/fs.h"
#include "platform/process.h"
#include "platform/system.h"
#include "test_support.h"

namespace ravelo::platform {
namespace {

using ravelo::testing::EnvGuard;
using ravelo::testing::TempDir;
using ravelo::testing::fake_ffmpeg_path;

// Goes through u8string so the bytes are taken as UTF-8; on Windows a path built from a plain
// string would be read in the active code page.
std::filesystem::path native(const std::string& utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string driver_path() {
  return join_path(executable_dir(), std::string("platform_test_driver") + executable_suffix);
}

// Copies the driver into `dir` under `name`: a program that exits with 64.
void place_driver_as(const TempDir& dir, const std::string& name) {
  std::filesystem::copy_file(native(driver_path()), native(dir.file(name + executable_suffix)));
}

// An error means the program did not start or could not be waited for; an exit code other than 0
// is still a success here. With null streams the child cannot block on a pipe that nobody empties.
Result<int> run_quietly(std::string_view program, const std::vector<std::string>& arguments) {
  SpawnOptions options;
  options.in = Stdio::null;
  options.out = Stdio::null;
  options.err = Stdio::null;
  auto child = Child::spawn(program, arguments, options);
  if (!child) return fail(std::move(child.error()));
  return child->wait();
}

TEST(Spawn, EachArgumentArrivesUnchanged) {
  TempDir dir;
  const std::string report = dir.file("args.txt");
  EnvGuard out("FAKE_FFMPEG_ARGS_OUT", report);
  // Windows hands a program a single command line, so each argument has to be quoted in a way that
  // the child splits back exactly. In "trailing blank\" the blank forces quotes, and the final
  // backslash would then escape the closing quote unless it is doubled. Empty arguments vanish if
  // they are not quoted, and "last" shows that nothing before it was dropped or merged.
  const std::vector<std::string> arguments = {
      "plain",
      "with blank",
      "tab\there",
      "quote\"inside",
      "\"",
      "\"\"",
      "trailing\\",
      "trailing blank\\",
      "two trailing \\\\",
      "back\\\"quote",
      "\\\\\"",
      "",
      "a\\b\\\\c",
      "   ",
      "",
      "Gr\xC3\xBC\xC3\x9F" "e \xE2\x9C\x93 \xD1\x84\xD1\x80\xD0\xB5\xD0\xB9\xD0\xBC \xF0\x9D\x84\x9E",
      "audio=Mikrofon (Realtek(R) Audio)",
      "last",
  };
  ASSERT_EQ(run_quietly(fake_ffmpeg_path(), arguments), 0);
  EXPECT_EQ(ravelo::testing::read_reported_arguments(report), arguments);
}

TEST(Spawn, NoArgumentsGiveAnEmptyList) {
  TempDir dir;
  const std::string report = dir.file("args.txt");
  EnvGuard out("FAKE_FFMPEG_ARGS_OUT", report);
  ASSERT_EQ(run_quietly(fake_ffmpeg_path(), {}), 0);
  EXPECT_EQ(ravelo::testing::read_file_bytes(report), "");
}

// The copy on PATH bears the fake's name but is the driver, so 64 would mean that PATH was
// searched first. The 0 comes from the real fake beside this test program.
TEST(ProgramResolution, BareNameIsFoundBesideThisProgramBeforePath) {
  TempDir dir;
  place_driver_as(dir, "fake_ffmpeg");
  EnvGuard path("PATH", dir.file(""));
  EXPECT_EQ(run_quietly("fake_ffmpeg", {"-version"}), 0) << "the copy on PATH ran instead";
  EnvGuard empty("PATH", "");
  EXPECT_EQ(run_quietly("fake_ffmpeg", {"-version"}), 0);
}

// This name exists only in the temporary folder, so the 64 proves that the driver's copy was found
// through PATH.
TEST(ProgramResolution, BareNameIsSearchedOnPath) {
  TempDir dir;
  place_driver_as(dir, "ravelo_path_probe");
  EnvGuard path("PATH", dir.file(""));
  EXPECT_EQ(run_quietly("ravelo_path_probe", {}), 64);
}

TEST(ProgramResolution, PathWithoutExecutableSuffixRuns) {
  EXPECT_EQ(run_quietly(join_path(executable_dir(), "fake_ffmpeg"), {"-version"}), 0);
}

TEST(ProgramResolution, UnknownOrEmptyProgramCannotBeStarted) {
  TempDir dir;
  EnvGuard path("PATH", dir.file(""));
  const auto unknown = run_quietly("ravelo-no-such-program", {});
  ASSERT_FALSE(unknown);
  EXPECT_EQ(unknown.error().os_code(), error_code_not_found());

  const auto missing_path = run_quietly(dir.file("nothing-here"), {});
  ASSERT_FALSE(missing_path);
  EXPECT_EQ(missing_path.error().os_code(), error_code_not_found());

  const auto empty = run_quietly("", {});
  ASSERT_FALSE(empty);
  // Only some system code is required here, not a particular one, unlike in the two cases above.
  EXPECT_TRUE(empty.error().os_code().has_value());
}

TEST(ProgramResolution, OnlyExecutableFilesCount) {
  if (is_windows) GTEST_SKIP() << "Windows has no execute permission bit";
  TempDir dir;
  // The content is a valid script, so the missing execute permission is all that keeps it from
  // running.
  ASSERT_TRUE(write_file(dir.file("ravelo_not_runnable"), "#!/bin/sh\nexit 0\n"));
  // Folders usually carry the execute bit on Linux, so a search that looked at permissions alone
  // would accept this one.
  ASSERT_TRUE(create_directories(dir.file("ravelo_a_folder")));
  EnvGuard path("PATH", dir.file(""));
  for (const char* name : {"ravelo_not_runnable", "ravelo_a_folder"}) {
    const auto started = run_quietly(name, {});
    ASSERT_FALSE(started) << name;
    EXPECT_EQ(started.error().os_code(), error_code_not_found()) << name;
  }
  // Given as a path, the exec failure itself comes back as the error.
  const auto by_path = run_quietly(dir.file("ravelo_not_runnable"), {});
  ASSERT_FALSE(by_path);
  EXPECT_EQ(by_path.error().os_code(), error_code_access_denied());
}

// A descriptor that leaks into a child keeps the pipe open there: the reader on the other side
// would not see its end until that unrelated child exits too.
TEST(Spawn, ChildGetsOnlyItsThreeStandardStreams) {
  if (is_windows) GTEST_SKIP() << "reads /proc/self/fd";
  TempDir dir;
  // Pipes of another child are open in this process while the fake starts.
  SpawnOptions piped{Stdio::piped, Stdio::piped, Stdio::piped, false};
  EnvGuard mode("FAKE_FFMPEG_MODE", "record");
  EnvGuard on_q("FAKE_FFMPEG_ON_Q", "ignore");
  auto other = Child::spawn(fake_ffmpeg_path(), std::vector<std::string>{dir.file("other.mp4")}, piped);
  ASSERT_TRUE(other) << other.error().full_text();

  const std::string report = dir.file("fds.txt");
  {
    // Overrides the record mode set above, so this fake writes its report and ends by itself while
    // the other one keeps running.
    EnvGuard print("FAKE_FFMPEG_MODE", std::nullopt);
    EnvGuard fds("FAKE_FFMPEG_FD_REPORT", report);
    auto child = Child::spawn(fake_ffmpeg_path(), std::vector<std::string>{},
                              SpawnOptions{Stdio::piped, Stdio::null, Stdio::piped, false});
    ASSERT_TRUE(child) << child.error().full_text();
    ASSERT_EQ(child->wait(), 0);
  }
  // The other fake ignores q, so it has to be killed before the wait, which would otherwise not
  // return.
  ASSERT_TRUE(other->kill());
  ASSERT_TRUE(other->wait());

  std::map<std::string, std::string> open;
  std::istringstream lines(ravelo::testing::read_file_bytes(report));
  for (std::string line; std::getline(lines, line);) {
    // A line reads like "0 -> pipe:[123]". The separator has four characters, hence the + 4, which
    // leaves "pipe:[123]" as the target and "0" as the key.
    const auto arrow = line.find(" -> ");
    ASSERT_NE(arrow, std::string::npos) << line;
    const std::string target = line.substr(arrow + 4);
    // The listing's own handle on /proc/<pid>/fd is the fake's, not ours.
    if (target.starts_with("/proc/")) continue;
    open[line.substr(0, arrow)] = target;
  }
  // An inherited pipe would show up as a fourth entry. The count is also checked first because
  // open["0"] would silently add an empty entry for a missing descriptor.
  ASSERT_EQ(open.size(), 3u) << ravelo::testing::read_file_bytes(report);
  EXPECT_TRUE(open["0"].starts_with("pipe:")) << open["0"];
  EXPECT_EQ(open["1"], "/dev/null");
  EXPECT_TRUE(open["2"].starts_with("pipe:")) << open["2"];
}

}  // namespace
}  // namespace ravelo::platform
