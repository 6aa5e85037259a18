/*
 * Checks two layers of opening a file on the desktop. The table test compares the command that
 * desktop_command builds for a given desktop, action and path, so both desktops' rules are checked
 * on whichever platform runs it. The second test really launches through open_on_desktop, with a
 * fake program that reports its arguments in a file. The three helpers build the expected
 * commands, each setting just the fields its form of launch uses, so the comparison also covers
 * fields that must keep their defaults.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/desktop_open.h"
#include "platform/fs.h"
#include "platform/process.h"
#include "platform/system.h"
#include "test_support.h"

namespace ravelo::platform {
namespace {

using Kind = DesktopCommand::Kind;

DesktopCommand run(std::string program, std::vector<std::string> arguments) {
  DesktopCommand c;
  c.program = std::move(program);
  c.arguments = std::move(arguments);
  return c;
}
// One ready-made line instead of an argument list, because the quotes enclose just the path behind
// "/select," and not the argument as a whole.
DesktopCommand windows_line(std::string line) {
  DesktopCommand c;
  c.program = "explorer.exe";
  c.command_line = std::move(line);
  return c;
}
DesktopCommand shell_open(std::string file) {
  DesktopCommand c;
  c.kind = Kind::shell_open;
  c.file = std::move(file);
  return c;
}

TEST(DesktopCommand, IsTheDesktopsOwnWayOfOpening) {
  struct Case {
    Desktop desktop;
    OpenAction action;
    const char* file;
    DesktopCommand expected;
  };
  // The folder is what stands before the last slash, with two edges: "/ravelo-1.mp4" gives "/" and
  // the bare "ravelo-1.mp4" gives ".", never an empty argument.
  const Case cases[] = {
      {Desktop::windows, OpenAction::show_in_folder, R"(C:\Users\Jörg\Videos\Ravelo\ravelo-1.mp4)",
       windows_line(R"(explorer.exe /select,"C:\Users\Jörg\Videos\Ravelo\ravelo-1.mp4")")},
      // Explorer reads only backslashes; blanks stay inside the quotes.
      {Desktop::windows, OpenAction::show_in_folder, "D:/Meine Videos/ravelo-2.mp4",
       windows_line(R"(explorer.exe /select,"D:\Meine Videos\ravelo-2.mp4")")},
      {Desktop::windows, OpenAction::play, "D:/Meine Videos/ravelo-2.mp4",
       shell_open(R"(D:\Meine Videos\ravelo-2.mp4)")},
      // xdg-open selects nothing: the folder is opened.
      {Desktop::freedesktop, OpenAction::show_in_folder, "/home/ada/Videos/Ravelo/ravelo-1.mp4",
       run("xdg-open", {"/home/ada/Videos/Ravelo"})},
      {Desktop::freedesktop, OpenAction::show_in_folder, "/ravelo-1.mp4", run("xdg-open", {"/"})},
      {Desktop::freedesktop, OpenAction::show_in_folder, "ravelo-1.mp4", run("xdg-open", {"."})},
      {Desktop::freedesktop, OpenAction::show_in_folder, "/tmp/a b/-x/ravelo-1.mp4",
       run("xdg-open", {"/tmp/a b/-x"})},
      {Desktop::freedesktop, OpenAction::play, "/tmp/a b/ravelo-1.mp4",
       run("xdg-open", {"/tmp/a b/ravelo-1.mp4"})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    EXPECT_EQ(desktop_command(c.desktop, c.action, c.file), c.expected);
  }
}

// A stand-in xdg-open on PATH (the fake FFmpeg under that name) that writes
// down its arguments.
TEST(OpenOnDesktop, RunsXdgOpenFromThePathWithTheFolder) {
  if (is_windows) GTEST_SKIP() << "Explorer and the shell are not replaced under wine";
  testing::TempDir dir;
  ASSERT_TRUE(create_directories(dir.file("bin")));
  std::filesystem::copy_file(testing::fake_ffmpeg_path(), dir.file("bin/xdg-open"));
  // PATH holds this one folder, so an xdg-open installed on the machine can't be started instead.
  testing::EnvGuard path("PATH", dir.file("bin"));
  testing::EnvGuard report("FAKE_FFMPEG_ARGS_OUT", dir.file("args.txt"));
  // Neither this file nor its folder is created: the test is about the argument handed over. The
  // blank and the umlaut show that the path arrives whole, as a single argument.
  const std::string file = dir.file("Aufnahmen Ä/ravelo-1.mp4");

  ASSERT_TRUE(open_on_desktop(OpenAction::show_in_folder, file));
  ASSERT_TRUE(testing::wait_until([&] { return path_exists(dir.file("args.txt")); },
                                  std::chrono::seconds(30)));
  // The report can exist before its content is written, so its appearance alone is not enough to
  // read it.
  ASSERT_TRUE(testing::wait_until(
      [&] { return testing::read_reported_arguments(dir.file("args.txt")).size() == 1; },
      std::chrono::seconds(30)));
  EXPECT_EQ(testing::read_reported_arguments(dir.file("args.txt")),
            std::vector<std::string>{dir.file("Aufnahmen Ä")});

  // The folder was never made, so no xdg-open can be found and the launch itself must report
  // failure.
  testing::EnvGuard empty_path("PATH", dir.file("nothing"));
  EXPECT_FALSE(open_on_desktop(OpenAction::play, file));
}

}  // namespace
}  // namespace ravelo::platform
