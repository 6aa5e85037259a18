#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "config/config_storage.h"
#include "main/state/app_state.h"
#include "main/state/background_actions.h"
#include "recorder/ffmpeg/ffmpeg_probe.h"
#include "platform/fs.h"
#include "platform/system.h"
#include "test_support.h"

namespace ravelo {
namespace {

using testing::EnvGuard;
using testing::TempDir;
using namespace std::chrono_literals;

// The lines of the fake's run log that hold `word` among the arguments.
std::size_t count_runs_with(const std::string& log, const std::string& word) {
  std::size_t count = 0;
  std::size_t start = 0;
  while (start < log.size()) {
    std::size_t end = log.find('\n', start);
    if (end == std::string::npos) end = log.size();
    if ((log.substr(start, end - start) + " ").find(" " + word + " ") != std::string::npos) ++count;
    start = end + 1;
  }
  return count;
}

// Startup with "ffmpeg" on the search path being the fake, which lists two
// PulseAudio sources and counts how often it is started.
class BuildAppStateTest : public ::testing::Test {
 protected:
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
    std::filesystem::create_directories(dir_.path() / "bin");
    std::filesystem::create_symlink(testing::fake_ffmpeg_path(), dir_.path() / "bin" / "ffmpeg");
    testing::write_file_bytes(dir_.file("listing.txt"),
                              "Auto-detected sources for pulse:\n"
                              "* sink_b.monitor [Monitor of B] (none)\n"
                              "  sink_a.monitor [Monitor of A] (none)\n");
  }

  std::string config_file() const { return platform::join_path(dir_.file("config"), "ravelo/config.json"); }
  std::size_t runs(const std::string& word) const {
    return count_runs_with(testing::read_file_bytes(dir_.file("runs.log")), word);
  }

  TempDir dir_;
  EnvGuard home_;
  EnvGuard config_home_;
  EnvGuard videos_;
  EnvGuard path_;
  EnvGuard listing_;
  EnvGuard runs_;
};

// The state comes back before any FFmpeg runs; the first frame asks for the
// listing, whose result fills in the list (and the device, when the
// configuration named none).
TEST_F(BuildAppStateTest, StartsReadyAndListsTheDevicesOfTheStoredProgramInTheBackground) {
  const std::vector<AudioDevice> listed = {{"sink_a.monitor", "Monitor of A"},
                                           {"sink_b.monitor", "Monitor of B"}};
  const std::vector<AudioDevice> only_default = {{"default", "default"}};
  struct Case {
    const char* why;
    std::optional<std::string> file;  // config.json, if any
    std::string ffmpeg_path;          // expected
    std::string audio_input;          // expected
    std::vector<AudioDevice> devices;
    std::string status;            // "Bereit", or a listing's failure
    const char* notice = nullptr;  // what the status names about the configuration instead
  };
  const std::string missing = dir_.file("no-such-ffmpeg");
  const std::string fake = testing::fake_ffmpeg_path();
  const auto not_started = [](const std::string& program) {
    return "Audiogeräte konnten nicht erkannt werden: FFmpeg kann nicht gestartet werden: " +
           program + ": " + platform::os_error(platform::error_code_not_found()).short_text();
  };
  const Case cases[] = {
      {"first start: defaults, the first listed device", std::nullopt, "ffmpeg", "sink_a.monitor",
       listed, "Bereit"},
      {"stored \"ffmpeg\"",
       R"({"ffmpeg_path": "ffmpeg", "audio_input": "sink_b.monitor", "fps": 30})", "ffmpeg",
       "sink_b.monitor", listed, "Bereit"},
      {"invalid JSON: defaults, and the status says so", "{\"fps\": 30,", "ffmpeg",
       "sink_a.monitor", listed, "", "nicht lesbar (kein gültiges JSON-Objekt)"},
      {"one unusable value: the rest is kept, and the status names it",
       R"({"fps": -5, "audio_input": "sink_b.monitor"})", "ffmpeg", "sink_b.monitor", listed, "",
       "Werte nicht lesbar (fps)"},
      {"no device stored: the first listed", R"({"fps": 30})", "ffmpeg", "sink_a.monitor", listed,
       "Bereit"},
      {"a missing program: only \"default\", and why",
       "{\"ffmpeg_path\": \"" + missing + "\", \"audio_input\": \"x\"}", missing, "x",
       only_default, not_started(missing)},
      {"a blank before the name stays in the settings; the listing runs what a recording runs",
       R"({"ffmpeg_path": " ffmpeg", "audio_input": "x"})", " ffmpeg", "x", listed, "Bereit"},
      {"another program", "{\"ffmpeg_path\": \"" + fake + "\", \"audio_input\": \"x\"}", fake,
       "x", listed, "Bereit"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    std::filesystem::remove_all(dir_.path() / "config");
    std::filesystem::remove(dir_.path() / "runs.log");
    if (c.file) {
      ASSERT_TRUE(platform::create_directories(dir_.file("config") + "/ravelo"));
      testing::write_file_bytes(config_file(), *c.file);
    }

    ffmpeg_probes().forget("ffmpeg");
    ffmpeg_probes().forget(fake);
    AppState state = build_app_state();
    EXPECT_EQ(runs("-sources") + runs("-version"), 0u) << "FFmpeg ran before the first frame";
    watch_background(state);
    EXPECT_TRUE(state.listing_devices);
    ASSERT_TRUE(state.runner->wait_idle(30s));
    state.runner->deliver();
    EXPECT_FALSE(state.listing_devices);

    if (c.notice) {
      EXPECT_TRUE(state.status.starts_with("Konfiguration " + config_file()) &&
                  state.status.find(c.notice) != std::string::npos &&
                  state.status.find("Standardwerte") != std::string::npos &&
                  state.status.find(config_file() + ".invalid") != std::string::npos)
          << state.status;
    } else {
      EXPECT_EQ(state.status, c.status);
    }
    EXPECT_FALSE(state.recording);
    EXPECT_FALSE(state.last_file);
    EXPECT_EQ(state.config.ffmpeg_path, c.ffmpeg_path);
    EXPECT_EQ(state.config.audio_input, c.audio_input);
    EXPECT_EQ(state.audio_devices, c.devices);
    // A program that lists is probed right after, so a start need not.
    const bool lists = c.notice || c.status == "Bereit";
    const std::size_t fake_runs = lists ? 1u : 0u;
    EXPECT_EQ(runs("-sources"), fake_runs) << "one listing per start";
    // The probe, and the encoder survey's look at which build it is: the
    // survey asks the program as a recording runs it, trimmed.
    const std::size_t surveys = c.ffmpeg_path == missing ? 0u : 1u;
    EXPECT_EQ(runs("-version"), fake_runs + surveys);
    // The defaults' folder exists; the configuration is not written at start,
    // and the device the listing filled in is no change to save later.
    EXPECT_TRUE(platform::is_directory(dir_.file("home") + "/Videos/Ravelo"));
    (void)state.settings_saves.due(state.config, SaveDebounce::Clock::now());
    EXPECT_FALSE(state.settings_saves.pending());
    if (c.file) {
      EXPECT_EQ(testing::read_file_bytes(config_file()), *c.file);
    } else {
      EXPECT_FALSE(platform::path_exists(config_file()));
    }
  }
}

}  // namespace
}  // namespace ravelo
