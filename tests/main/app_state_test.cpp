/*
 * Runs build_app_state against a temporary home, configuration folder and search path, and checks
 * the state it returns: status text, configuration values, device list, and how many listing runs
 * the startup took. The fixture points the environment at a temporary folder and puts the fake
 * FFmpeg there under the name "ffmpeg"; the test then walks a table of stored configurations. Each
 * round clears the configuration folder and the run log before it starts, so the files and counts
 * it sees belong to that one startup.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "config/config_storage.h"
#include "main/app_state.h"
#include "platform/fs.h"
#include "platform/system.h"
#include "test_support.h"

namespace ravelo {
namespace {

using testing::EnvGuard;
using testing::TempDir;

// Counts newlines, so a last line without one does not count: "a\nb" gives 1.
std::size_t count_lines(const std::string& text) {
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

// Startup with "ffmpeg" on the search path being the fake, which lists two
// PulseAudio sources and counts how often it is started.
class BuildAppStateTest : public ::testing::Test {
 protected:
  // With XDG_VIDEOS_DIR unset, the folder for recordings has to be derived from HOME, which the
  // test checks as Videos/Ravelo.
  BuildAppStateTest()
      : home_("HOME", dir_.file("home")),
        config_home_("XDG_CONFIG_HOME", dir_.file("config")),
        videos_("XDG_VIDEOS_DIR", std::nullopt),
        path_("PATH", dir_.file("bin")),
        listing_("FAKE_FFMPEG_STDOUT_FILE", dir_.file("listing.txt")),
        runs_("FAKE_FFMPEG_RUN_LOG", dir_.file("runs.log")) {}

  void SetUp() override {
    // Under wine the real ffmpeg.exe beside the tests is found before PATH.
    if (platform::is_windows) GTEST_SKIP() << "\"ffmpeg\" is the real program beside the tests";
    // This folder is the whole PATH, so a search there for "ffmpeg" can only end at the link made
    // here.
    std::filesystem::create_directories(dir_.path() / "bin");
    std::filesystem::create_symlink(testing::fake_ffmpeg_path(), dir_.path() / "bin" / "ffmpeg");
    // The starred sink_b comes first here, yet the test expects the list sorted by label and
    // sink_a.monitor as the default input, so neither the star nor the position in the output may
    // decide.
    testing::write_file_bytes(dir_.file("listing.txt"),
                              "Auto-detected sources for pulse:\n"
                              "* sink_b.monitor [Monitor of B] (none)\n"
                              "  sink_a.monitor [Monitor of A] (none)\n");
  }

  std::string config_file() const { return platform::join_path(dir_.file("config"), "ravelo/config.json"); }
  std::size_t runs() const { return count_lines(testing::read_file_bytes(dir_.file("runs.log"))); }

  // Has to stay the first member: the guards below take their paths from it, and members are built
  // in declaration order. Destruction runs in reverse, so the folder also outlives the guards.
  TempDir dir_;
  EnvGuard home_;
  EnvGuard config_home_;
  EnvGuard videos_;
  EnvGuard path_;
  EnvGuard listing_;
  EnvGuard runs_;
};

TEST_F(BuildAppStateTest, StartsReadyAndListsTheDevicesOfTheStoredProgram) {
  const std::vector<AudioDevice> listed = {{"sink_a.monitor", "Monitor of A"},
                                           {"sink_b.monitor", "Monitor of B"}};
  // The single entry expected when the stored program gives no listing, so that the list is not
  // empty.
  const std::vector<AudioDevice> only_default = {{"default", "default"}};
  struct Case {
    const char* why;
    std::optional<std::string> file;  // config.json, if any
    std::string ffmpeg_path;          // expected
    std::string audio_input;          // expected
    std::vector<AudioDevice> devices;
    std::size_t listing_runs;
    const char* notice = nullptr;  // what the status names instead of "Bereit"
  };
  const std::string missing = dir_.file("no-such-ffmpeg");
  const std::string fake = testing::fake_ffmpeg_path();
  // The run counts come from two needs: the default audio input is taken from a listing by
  // "ffmpeg", and the device list from one by the stored program. If both have the same name, one
  // run serves both. The fake's full path is another name for the same program and gives 2. A
  // program that cannot be started leaves no line in the log, so those cases count 1, from
  // "ffmpeg" alone.
  const Case cases[] = {
      {"first start: defaults, one listing serves both", std::nullopt, "ffmpeg", "sink_a.monitor",
       listed, 1},
      {"stored \"ffmpeg\": still one listing",
       R"({"ffmpeg_path": "ffmpeg", "audio_input": "sink_b.monitor", "fps": 30})", "ffmpeg",
       "sink_b.monitor", listed, 1},
      {"invalid JSON: defaults, and the status says so", "{\"fps\": 30,", "ffmpeg",
       "sink_a.monitor", listed, 1, "nicht lesbar (kein gültiges JSON-Objekt)"},
      {"one unusable value: the rest is kept, and the status names it",
       R"({"fps": -5, "audio_input": "sink_b.monitor"})", "ffmpeg", "sink_b.monitor", listed, 1,
       "Werte nicht lesbar (fps)"},
      {"a missing program: only \"default\"",
       "{\"ffmpeg_path\": \"" + missing + "\", \"audio_input\": \"x\"}", missing, "x",
       only_default, 1},
      {"a blank before the name is kept, so nothing is found",
       R"({"ffmpeg_path": " ffmpeg", "audio_input": "x"})", " ffmpeg", "x", only_default, 1},
      {"another program is listed on its own",
       "{\"ffmpeg_path\": \"" + fake + "\", \"audio_input\": \"x\"}", fake, "x", listed, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    std::filesystem::remove_all(dir_.path() / "config");
    std::filesystem::remove(dir_.path() / "runs.log");
    if (c.file) {
      ASSERT_TRUE(platform::create_directories(dir_.file("config") + "/ravelo"));
      testing::write_file_bytes(config_file(), *c.file);
    }

    AppState state = build_app_state();

    // A configuration that could not be read in full has to be named with its path, the reason,
    // the use of default values and the .invalid path; checking only for "not Bereit" would let a
    // vaguer message pass.
    if (c.notice) {
      EXPECT_TRUE(state.status.starts_with("Konfiguration " + config_file()) &&
                  state.status.find(c.notice) != std::string::npos &&
                  state.status.find("Standardwerte") != std::string::npos &&
                  state.status.find(config_file() + ".invalid") != std::string::npos)
          << state.status;
    } else {
      EXPECT_EQ(state.status, "Bereit");
    }
    EXPECT_FALSE(state.recording);
    EXPECT_FALSE(state.last_file);
    EXPECT_EQ(state.config.ffmpeg_path, c.ffmpeg_path);
    EXPECT_EQ(state.config.audio_input, c.audio_input);
    EXPECT_EQ(state.audio_devices, c.devices);
    EXPECT_EQ(runs(), c.listing_runs);
    // The defaults' folder exists; the configuration is not written at start.
    EXPECT_TRUE(platform::is_directory(dir_.file("home") + "/Videos/Ravelo"));
    // Even an unreadable configuration has to stay under its own name, byte for byte, after
    // startup.
    if (c.file) {
      EXPECT_EQ(testing::read_file_bytes(config_file()), *c.file);
    } else {
      EXPECT_FALSE(platform::path_exists(config_file()));
    }
  }
}

}  // namespace
}  // namespace ravelo
