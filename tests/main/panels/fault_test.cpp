#include <gtest/gtest.h>
#include <imgui.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "config/client_config.h"
#include "config/config_storage.h"
#include "platform/error.h"
#include "platform/fs.h"
#include "platform/process.h"
#include "platform/system.h"
#include "recorder/mp4/mp4_file.h"
#include "recorder/finishing/recording_verdict.h"
#include "ui_test_fixture.h"
#include "user_folders.h"

namespace ravelo::testing {
namespace {

using namespace std::chrono_literals;

bool run(const std::vector<std::string>& command) {
  auto done = platform::run_to_completion(
      command.front(), std::vector<std::string>(command.begin() + 1, command.end()));
  return done && done->exit_code == 0;
}

// A small tmpfs of its own at `path` (root only), unmounted at the end.
class TmpfsMount {
 public:
  TmpfsMount(std::string path, const std::string& size) : path_(std::move(path)) {
    std::filesystem::create_directories(fs_path(path_));
    mounted_ = run({"mount", "-t", "tmpfs", "-o", "size=" + size, "tmpfs", path_});
  }
  ~TmpfsMount() {
    if (mounted_) run({"umount", "-l", path_});
  }
  TmpfsMount(const TmpfsMount&) = delete;
  TmpfsMount& operator=(const TmpfsMount&) = delete;

  bool mounted() const { return mounted_; }
  bool make_read_only() { return run({"mount", "-o", "remount,ro", path_}); }

 private:
  std::string path_;
  bool mounted_ = false;
};

#define REQUIRE_TMPFS(mount)                                                          \
  do {                                                                                \
    if (platform::is_windows) GTEST_SKIP() << "Linux mounts";                        \
    RAVELO_REQUIRE_ENVIRONMENT((mount).mounted(), "root, to mount a tmpfs");          \
  } while (false)

class Faults : public UiTest {
 protected:
  std::string config_dir() const { return platform::join_path(dir_.file("config"), "ravelo"); }
  std::string config_file() const { return platform::join_path(config_dir(), "config.json"); }

  void save_in_window() {
    if (!ui_.shows("Konfiguration speichern")) {
      ui_.click("Erweitert");
      ui_.frame();
    }
    ui_.click("Konfiguration speichern");
  }

  void record_and_stop_in_window() {
    ui_.click("Aufnahme starten");
    ASSERT_TRUE(ui_.settle());
    ASSERT_TRUE(ui_.state.recording) << ui_.state.status;
    // Until the file holds a picture: a stop before that saves nothing.
    const std::string path = ui_.state.recording->output_path();
    EXPECT_TRUE(wait_until(
        [&] {
          auto file = read_mp4_file(path);
          return file && holds_picture(*file);
        },
        30s));
    ui_.frame();
    ui_.click("Aufnahme stoppen");
    ASSERT_TRUE(ui_.settle());
    EXPECT_FALSE(ui_.state.recording);
    EXPECT_TRUE(starts_with(ui_.state.status, "Aufnahme gespeichert: ")) << ui_.state.status;
  }
};

TEST_F(Faults, ReadOnlyConfigurationFolderKeepsFileAndEdits) {
  TmpfsMount mount(config_dir(), "1m");
  REQUIRE_TMPFS(mount);
  const std::string earlier = "{\n  \"fps\": 30\n}";
  write_file_bytes(config_file(), earlier);
  ASSERT_TRUE(mount.make_read_only());

  ui_.state.config.fps = 120;
  save_in_window();
  const std::string os_text = platform::os_error(EROFS).short_text();
  EXPECT_EQ(ui_.state.status, "Konfiguration konnte nicht gespeichert werden: " + os_text);
  EXPECT_EQ(ui_.state.config.fps, 120u);

  ui_.click("Aufnahme starten");
  ASSERT_TRUE(ui_.settle());
  ASSERT_TRUE(ui_.state.recording) << ui_.state.status;
  // The measurement's cache cannot be saved there either; its note may
  // follow, whenever its save comes.
  EXPECT_TRUE(starts_with(ui_.state.status,
                          "Aufnahme läuft, Konfiguration konnte nicht gespeichert werden: " + os_text))
      << ui_.state.status;
  ui_.click("Aufnahme stoppen");
  ASSERT_TRUE(ui_.settle());
  EXPECT_TRUE(starts_with(ui_.state.status, "Aufnahme gespeichert: ")) << ui_.state.status;
  EXPECT_EQ(read_file_bytes(config_file()), earlier);
}

TEST_F(Faults, FullOutputFilesystemEndsFfmpegAndTheWindowGoesOn) {
  TmpfsMount mount(dir_.file("full"), "16k");
  REQUIRE_TMPFS(mount);
  RAVELO_REQUIRE_ENVIRONMENT(platform::get_env("DISPLAY") && platform::get_env("PULSE_SERVER"),
                             "Xvfb and PulseAudio (scripts/services.sh)");
  // Noise, so that the audio fills FFmpeg's write buffer within a second or
  // two; silence and a still desktop would take minutes to hit the limit.
  const std::string sink = platform::get_env("RAVELO_TEST_SINK").value_or("test_sink");
  auto noise = play_noise_into_test_sink();
  ASSERT_TRUE(noise) << noise.error().full_text();
  KillAtEnd end_noise(*noise);
  // Past the free-space checks, so that FFmpeg itself meets the full disk.
  set("RAVELO_MIN_FREE_START_MB", "0");
  set("RAVELO_MIN_FREE_RECORDING_MB", "0");
  ClientConfig& config = ui_.state.config;
  config.ffmpeg_path = "ffmpeg";
  config.audio_input = sink + ".monitor";
  config.output_dir = dir_.file("full");
  save_in_window();
  ASSERT_EQ(ui_.state.status, "Konfiguration gespeichert.");

  ui_.click("Aufnahme starten");
  ASSERT_TRUE(ui_.settle());
  ASSERT_TRUE(ui_.state.recording) << ui_.state.status;
  ASSERT_TRUE(frames_until_idle(30s)) << "FFmpeg kept running on a full disk";
  EXPECT_NE(ui_.state.status.find("Der Datenträger ist voll"), std::string::npos)
      << ui_.state.status;
  EXPECT_NE(ui_.state.status.find("No space left on device"), std::string::npos)
      << ui_.state.status;
  // Kept only when the fragments written before the disk filled play.
  if (ui_.state.last_file) {
    EXPECT_TRUE(starts_with(ui_.state.status, "Aufnahme unvollständig gespeichert: ")) << ui_.state.status;
    auto file = read_mp4_file(*ui_.state.last_file);
    EXPECT_TRUE(file && holds_picture(*file));
  } else {
    EXPECT_TRUE(starts_with(ui_.state.status, "Aufnahme fehlgeschlagen: ")) << ui_.state.status;
  }
  EXPECT_EQ(read_file_bytes(config_file()), config_to_json(config));

  // The window goes on: a recording into a folder with room works.
  config.output_dir = dir_.file("roomy");
  record_and_stop_in_window();
}

TEST_F(Faults, FfmpegKilledFromOutsideIsNoticed) {
  if (platform::is_windows) GTEST_SKIP() << "uses kill(1)";
  const std::string pid_file = dir_.file("pid");
  set("FAKE_FFMPEG_PID_FILE", pid_file);
  ui_.click("Aufnahme starten");
  ASSERT_TRUE(ui_.settle());
  ASSERT_TRUE(ui_.state.recording) << ui_.state.status;
  ASSERT_TRUE(wait_until([&] { return !read_file_bytes(pid_file).empty(); }, 30s));
  const std::string path = ui_.state.recording->output_path();
  ASSERT_TRUE(wait_until([&] { return platform::file_length(path).value_or(0) > 0; }, 30s));
  platform::sleep_ms(200);

  ASSERT_TRUE(run({"kill", "-KILL", read_file_bytes(pid_file)}));
  ASSERT_TRUE(frames_until_idle(30s));
  // What was recorded plays, so it stays and is shown, with the warning.
  EXPECT_TRUE(starts_with(ui_.state.status, "Aufnahme unvollständig gespeichert: " + path +
                                                ". FFmpeg hat die Aufnahme vorzeitig beendet: "))
      << ui_.state.status;
  EXPECT_NE(ui_.state.status_details.find("frame="), std::string::npos);
  EXPECT_GT(platform::file_length(path).value_or(0), 0u) << "what was recorded stays";
  EXPECT_EQ(ui_.state.last_file, path);
  record_and_stop_in_window();
}

// A program is known to the probe by the trimmed text it was checked under:
// after an FFmpeg that ended by itself, the next start checks it again,
// also when the path in the settings has spaces around it.
TEST_F(Faults, AnFfmpegThatEndedByItselfIsCheckedAgainAtTheNextStart) {
  const std::string runs = dir_.file("runs.log");
  set("FAKE_FFMPEG_RUN_LOG", runs);
  set("FAKE_FFMPEG_EXIT_AFTER_MS", "300");
  ui_.state.config.ffmpeg_path = "  " + ui_.state.config.ffmpeg_path + " ";
  // Lines of the run log (CR LF on Windows) that are a probe.
  const auto probes = [&] {
    std::istringstream log(read_file_bytes(runs));
    std::size_t count = 0;
    for (std::string line; std::getline(log, line);) {
      if (line == "run -version" || line == "run -version\r") ++count;
    }
    return count;
  };

  ui_.click("Aufnahme starten");
  ASSERT_TRUE(frames_until_idle(20s));
  ASSERT_TRUE(starts_with(ui_.state.status, "Aufnahme")) << ui_.state.status;
  ASSERT_FALSE(ui_.state.recording);
  const std::size_t before = probes();
  ASSERT_GE(before, 1u);

  ui_.click("Aufnahme starten");
  ASSERT_TRUE(frames_until_idle(20s));
  EXPECT_EQ(probes(), before + 1) << read_file_bytes(runs);
}

TEST_F(Faults, HugeTextsInEveryFieldAreDrawnAndEditable) {
  // Opened while it still fits in the window; it stays open.
  ui_.state.status_details = "x";
  ui_.frame();
  ui_.click("Details");
  const std::string huge(100000, 'x');
  const std::string huge_utf8 = [] {
    std::string text;
    for (int i = 0; i < 25000; ++i) text += "\xC3\xA4\xD0\xB6";  // "äж"
    return text;
  }();
  ClientConfig& config = ui_.state.config;
  config.output_dir = huge;
  config.audio_input = huge_utf8;
  config.quality = huge;
  ui_.state.audio_devices = {{huge_utf8, huge_utf8}, {"default", "default"}};
  ui_.state.status = huge_utf8 + "\n" + huge;
  ui_.state.status_details = huge_utf8 + "\r" + huge + "END";
  ui_.state.last_file = huge;
  ui_.click("Erweitert");
  ui_.frame();
  const auto boxes = texts_starting(huge_utf8.substr(0, 100));
  ASSERT_FALSE(boxes.empty()) << "no Details box";
  EXPECT_TRUE(boxes.back().ends_with("END\n")) << "the end of the log went missing";
  config.ffmpeg_path = huge;
  for (int i = 0; i < 5; ++i) ui_.frame();

  ui_.click("##output_dir");
  ui_.press_key(ImGuiKey_End);
  ui_.type("y");
  // Compared as flags: a failure message with the texts would be huge.
  EXPECT_EQ(config.output_dir.size(), huge.size() + 1);
  EXPECT_TRUE(config.output_dir == huge + "y");
  EXPECT_TRUE(config.audio_input == huge_utf8);
  EXPECT_TRUE(config.ffmpeg_path == huge);
}

}  // namespace
}  // namespace ravelo::testing
