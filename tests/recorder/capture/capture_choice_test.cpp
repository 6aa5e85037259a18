/*
 * Follows the settings through the same steps as a start: recording_request turns the
 * configuration into a request, and capture_inputs combines it with facts about the desktop into
 * FFmpeg's video and sound inputs. The facts are fixed here, so no real screen or window is
 * needed. The tests cover the areas that can be chosen, the sentences for choices that cannot be
 * recorded, the defaults of the sound devices, and how FFmpeg's help text is searched for an
 * option.
 */
#include "recorder/capture/capture_choice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/client_config.h"
#include "main/state/settings_request.h"

namespace ravelo {
namespace {

using Args = std::vector<std::string>;

ClientConfig config_with(std::string area, std::string sound = "device") {
  ClientConfig config;
  config.ffmpeg_path = "ffmpeg";
  config.audio_input = " mic ";
  config.capture_area = std::move(area);
  config.sound = std::move(sound);
  return config;
}

// Two windows share the title "Rechner", and the first in the list has to win. Its odd size
// 321x241 also shows that a window is recorded with even sizes, here 320x240.
const DesktopFacts choice_facts{
    .desktop = {0, 0, 1920, 1080},
    .windows = {{"Terminal", {10, 20, 800, 600}}, {"Rechner", {1000, 100, 321, 241}},
                {"Rechner", {0, 0, 100, 100}}},
    .amix_normalize_option = true,
};

// As a start makes them: the request from the settings, then the inputs.
Result<CaptureInputs> inputs_for(const ClientConfig& config, const CaptureBackend& backend) {
  // The request must be made for the same backend as the inputs, so both calls get it.
  return capture_inputs(recording_request(config, backend), backend, choice_facts);
}

// Monitor and region come as text from the settings, while a window is stored by title and its
// rectangle is looked up in choice_facts. An unknown area word falls back to the whole desktop and
// is not an error.
TEST(CaptureInputs, FollowTheConfiguredArea) {
  struct Case {
    const char* what;
    ClientConfig config;
    Args video;
  };
  ClientConfig monitor = config_with("monitor");
  monitor.capture_monitor = "1280,0,640,480";
  ClientConfig region = config_with("region");
  region.capture_region = "100, 100, 301, 201";
  region.draw_mouse = false;
  ClientConfig window = config_with("window");
  window.capture_window = "Rechner";
  ClientConfig unknown = config_with("Fenster");
  unknown.capture_region = "kaputt";  // not read for the desktop
  const Case cases[] = {
      {"the default is the whole desktop", ClientConfig{}, {"-draw_mouse", "1", "-i", ":3"}},
      {"unknown area text: the whole desktop", unknown, {"-draw_mouse", "1", "-i", ":3"}},
      {"monitor", monitor, {"-draw_mouse", "1", "-video_size", "640x480", "-i", ":3+1280,0"}},
      {"region, even, no pointer", region,
       {"-draw_mouse", "0", "-video_size", "300x200", "-i", ":3+100,100"}},
      {"the first window with the title", window,
       {"-draw_mouse", "1", "-video_size", "320x240", "-i", ":3+1000,100"}},
  };
  for (const Case& c : cases) {
    const auto inputs = inputs_for(c.config, linux_capture_backend(":3"));
    ASSERT_TRUE(inputs) << c.what << ": " << inputs.error().full_text();
    EXPECT_EQ(inputs->video, c.video) << c.what;
  }
}

// Each row must fail with a sentence that names its own reason. Only a part of the sentence is
// compared, so the rest of the wording may change.
TEST(CaptureInputs, RefuseWhatCannotBeRecorded) {
  struct Case {
    const char* what;
    ClientConfig config;
    const char* sentence_part;
  };
  // No window in choice_facts has this title, as when it was closed after being chosen.
  ClientConfig gone = config_with("window");
  gone.capture_window = "Editor";
  ClientConfig unnamed = config_with("window");
  ClientConfig bad_region = config_with("region");
  bad_region.capture_region = "100,100,0,0";
  ClientConfig bad_monitor = config_with("monitor");
  ClientConfig off_screen = config_with("region");
  // This text parses well, so the refusal comes from the cut to the 1920 wide desktop and not from
  // reading the numbers.
  off_screen.capture_region = "3000,0,640,360";
  // Without a configured device there is nothing to open for system sound on Windows. On Linux the
  // same settings work, with @DEFAULT_MONITOR@ as the test below shows.
  ClientConfig no_system = config_with("desktop", "system_and_device");
  const Case cases[] = {
      {"a window that is gone", gone, "Das Fenster „Editor“ ist nicht mehr geöffnet"},
      {"no window chosen", unnamed, "kein Fenster"},
      {"a region without a size", bad_region, "Die Region „100,100,0,0“ ist ungültig"},
      {"no monitor stored", bad_monitor, "Der Bildschirm „“ ist ungültig"},
      {"a region off the screen", off_screen, "außerhalb"},
      {"system sound on Windows without a device", no_system, "Systemton"},
  };
  for (const Case& c : cases) {
    const auto inputs = inputs_for(c.config, windows_capture_backend());
    ASSERT_FALSE(inputs) << c.what;
    EXPECT_NE(inputs.error().short_text().find(c.sentence_part), std::string::npos)
        << c.what << ": " << inputs.error().short_text();
  }
}

TEST(CaptureInputs, SoundDevicesAreTrimmedAndDefaulted) {
  ClientConfig config = config_with("desktop", "system_and_device");
  // A lone tab is trimmed to nothing, so the device becomes "default".
  config.audio_input = std::string(1, '\t');  // (a literal here trips a false -Wrestrict in mingw)
  // The values of the sound inputs' "-i"s, in their order.
  const auto opened = [](const SoundArguments& sound) {
    Args devices;
    // Written as i + 1 < size() because size() - 1 would wrap around for an empty list.
    for (std::size_t i = 0; i + 1 < sound.inputs.size(); ++i) {
      if (sound.inputs[i] == "-i") devices.push_back(sound.inputs[i + 1]);
    }
    return devices;
  };
  const auto linux_inputs = inputs_for(config, linux_capture_backend(":0"));
  ASSERT_TRUE(linux_inputs);
  // The system sound is opened before the device; the order decides the input numbers that the
  // maps and the mix refer to.
  EXPECT_EQ(opened(linux_inputs->sound), (Args{"@DEFAULT_MONITOR@", "default"}));

  config.system_audio_input = " Stereomix (Realtek) ";
  const auto windows_inputs = inputs_for(config, windows_capture_backend());
  ASSERT_TRUE(windows_inputs);
  // DirectShow wants the "audio=" prefix. Only the outer blanks go, while those inside the
  // device's name stay.
  EXPECT_EQ(opened(windows_inputs->sound), (Args{"audio=Stereomix (Realtek)", "audio=default"}));

  EXPECT_EQ(sound_mode("none"), SoundMode::none);
  EXPECT_EQ(sound_mode("system_and_device"), SoundMode::system_and_device);
  // The words are compared exactly, capitals included; whatever is not recognised records the
  // device.
  EXPECT_EQ(sound_mode("None"), SoundMode::device);
  EXPECT_EQ(sound_mode(""), SoundMode::device);
}

// The answer decides the form of the mix: amix divides each input by their number, and where
// normalize is missing this has to be made up for with a volume filter.
TEST(AmixHelp, TellsWhetherNormalizeExists) {
  // Lines as FFmpeg 5.1 and 4.1 print them for "-h filter=amix".
  const std::string with = "amix AVOptions:\n"
                           "   inputs            <int>        ..F.A...... Number of inputs.\n"
                           "   normalize         <boolean>    ..F.A....T. Scale inputs "
                           "(default true)\n";
  const std::string without = "amix AVOptions:\n"
                              "  inputs            <int>        ..F.A.... Number of inputs.\n"
                              "  weights           <string>     ..F.A.... Set weight for each "
                              "input. (default \"1 1\")\n";
  EXPECT_TRUE(amix_help_has_normalize(with));
  EXPECT_FALSE(amix_help_has_normalize(without));
  // FFmpeg's answer for an unknown filter names amix too, so finding that word alone must not
  // count.
  EXPECT_FALSE(amix_help_has_normalize("Unknown filter 'amix'."));
}

}  // namespace
}  // namespace ravelo
