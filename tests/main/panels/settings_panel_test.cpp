/*
 * Drives the settings panel through drawn frames and clicks, then checks the configuration, the
 * status text and the items on screen. A test usually sets ui_.state directly, draws a frame so
 * that the panel picks the change up, and clicks an item by its text or its "##" id. Device
 * detection runs in the background, so ui_.settle() has to succeed before its result is read. What
 * the fake FFmpeg prints, and when, is chosen by environment variables that are set before the
 * click that starts it.
 */
#include <gtest/gtest.h>
#include <imgui.h>

#include <cstdint>
#include <string>
#include <vector>

#include "config/client_config.h"
#include "config/config_storage.h"
#include "platform/fs.h"
#include "platform/system.h"
#include "ui_test_fixture.h"

namespace ravelo {
namespace {

class SettingsPanel : public testing::UiTest {
 protected:
  // The fake FFmpeg prints this platform's listing of two devices.
  void list_two_devices() {
    // Both listings name Zwei before Eins, and the Pulse one also marks Zwei with a star. A test
    // that expects Eins first therefore proves that the panel does not simply keep the listing's
    // order.
    const std::string listing = dir_.file("listing.txt");
    // The DirectShow listing goes to stderr with CRLF line ends and carries only a name. The Pulse
    // listing goes to stdout and has a separate label in brackets, so expected labels differ by
    // platform.
    if (platform::is_windows) {
      testing::write_file_bytes(listing,
                                "[dshow @ 0000000000cb3240] \"Zwei\" (audio)\r\n"
                                "[dshow @ 0000000000cb3240] \"Eins\" (audio)\r\n");
      set("FAKE_FFMPEG_STDERR_FILE", listing);
    } else {
      testing::write_file_bytes(listing,
                                "Auto-detected sources for pulse:\n"
                                "* Zwei [Second] (none)\n"
                                "  Eins [First] (none)\n");
      set("FAKE_FFMPEG_STDOUT_FILE", listing);
    }
    set("FAKE_FFMPEG_MODE", std::nullopt);
  }
};

TEST_F(SettingsPanel, AClickOnAnFpsChoiceTakesItsValueOnly) {
  struct Case {
    std::uint32_t before;
    const char* click;
    std::uint32_t after;
  };
  // The last case clicks the choice that is already set, which must leave it set.
  const Case cases[] = {{30, "60", 60}, {25, "120", 120}, {25, "30", 30}, {60, "60", 60}};
  for (const auto& c : cases) {
    ui_.state.config.fps = c.before;
    ui_.frame();
    // A copy of the whole configuration with only fps replaced: the comparison below then fails if
    // the click changes some other field as well.
    ClientConfig expected = ui_.state.config;
    expected.fps = c.after;
    ui_.click(c.click);
    EXPECT_EQ(ui_.state.config, expected) << c.before << " then " << c.click;
    EXPECT_EQ(ui_.state.status, "Bereit");
  }
}

TEST_F(SettingsPanel, AnFpsValueOutsideTheChoicesShowsAsItIs) {
  struct Case {
    std::uint32_t fps;
    const char* shown;  // beside the choices; nullptr: none, it is one of them
  };
  // The limits are 15 and 120. 40 lies between them and shows plainly although it is no choice,
  // while 14 and 200 also name the limit that applies. 4294967295 is the largest 32-bit value and
  // would show as -1 if it were handled as signed.
  const Case cases[] = {
      {25, nullptr},
      {40, "40"},
      {120, nullptr},
      {200, "200 (begrenzt auf 120)"},
      {0, "0 (begrenzt auf 15)"},
      {14, "14 (begrenzt auf 15)"},
      {4294967295u, "4294967295 (begrenzt auf 120)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fps);
    ui_.state.config.fps = c.fps;
    ui_.frame();
    const DrawnItem* last_choice = ui_.find("120");
    ASSERT_TRUE(last_choice);
    // Whatever follows the last choice on its row.
    std::vector<std::string> beside;
    // An item counts when it starts at or after the right edge of "120" and overlaps it in height.
    // If "120" spans y 100 to 120, an item from 105 to 115 is on the row, but one from 120 to 140
    // is on the next.
    for (const DrawnItem& item : ui_.drawn) {
      if (item.min_x >= last_choice->max_x && item.min_y < last_choice->max_y &&
          item.max_y > last_choice->min_y) {
        beside.push_back(item.text);
      }
    }
    if (c.shown) {
      EXPECT_EQ(beside, std::vector<std::string>{c.shown});
      ui_.click(c.shown);
      EXPECT_EQ(ui_.state.config.fps, c.fps) << "a click on the value itself changes nothing";
    } else {
      // The message is evaluated only when the check fails, so front() is not called on an empty
      // vector.
      EXPECT_TRUE(beside.empty()) << beside.front();
    }
  }
  // The loop leaves fps at 4294967295, so this shows that a normal choice can still be taken from
  // an out-of-range value.
  ui_.click("50");
  EXPECT_EQ(ui_.state.config.fps, 50u);
}

TEST_F(SettingsPanel, QualityComboShowsAnyTextAndTakesTheClickedLevel) {
  ui_.state.config.quality = "Sehr hoch";  // from a hand-edited file
  ui_.frame();
  EXPECT_TRUE(ui_.shows("Sehr hoch"));

  // The box has no visible label, so it is addressed by its id. The entries are looked up after
  // one more frame, once the opened list has been drawn.
  ui_.click("##quality");
  ui_.frame();
  ASSERT_TRUE(ui_.shows("Niedrig") && ui_.shows("Mittel") && ui_.shows("Hoch"));
  ui_.click("Hoch");
  EXPECT_EQ(ui_.state.config.quality, "Hoch");
  ui_.frame();
  // "Niedrig" is the entry to look for, because the closed box itself now shows "Hoch".
  EXPECT_FALSE(ui_.shows("Niedrig")) << "the list stayed open";
}

TEST_F(SettingsPanel, AudioComboShowsLabelsAndStoresTheClickedName) {
  // Names and labels differ, so mixing them up is noticed. ImGui normally hides a label's text
  // from "##" on, so the second label checks that the panel draws it in full.
  ui_.state.audio_devices = {{"alsa_input.usb-0d8c.analog-mono", "Mikrofon (USB)"},
                             {"alsa_output.pci.analog-stereo.monitor", "Stereo ## Mix"}};
  // A name typed by hand, or stored by an older version, shows as it is.
  ui_.state.config.audio_input = "Handeingabe";
  ui_.frame();
  EXPECT_TRUE(ui_.shows("Handeingabe"));
  ui_.click("##audio_source");
  ui_.frame();
  EXPECT_TRUE(ui_.shows("Mikrofon (USB)"));
  EXPECT_FALSE(ui_.shows("alsa_input.usb-0d8c.analog-mono")) << "the list shows names";
  ui_.click("Stereo ## Mix");
  EXPECT_EQ(ui_.state.config.audio_input, "alsa_output.pci.analog-stereo.monitor");
  ui_.frame();
  EXPECT_TRUE(ui_.shows("Stereo ## Mix")) << "the closed box shows the label as it is";
  EXPECT_FALSE(ui_.shows("alsa_output.pci.analog-stereo.monitor"));
}

TEST_F(SettingsPanel, RedetectKeepsAListedDeviceAndOtherwiseTakesTheFirst) {
  list_two_devices();
  struct Case {
    const char* before;
    const char* after;
  };
  // Only an exact match keeps the device: "zwei" differs in case alone and still gives way to the
  // first entry, as do an unknown and an empty name.
  const Case cases[] = {
      {"Zwei", "Zwei"}, {"Eins", "Eins"}, {"zwei", "Eins"}, {"Drei", "Eins"}, {"", "Eins"}};
  for (const auto& c : cases) {
    // A stale entry is put back each round, so the expected list can only come from this round's
    // detection.
    ui_.state.audio_devices = {{"alt", "alt"}};
    ui_.state.config.audio_input = c.before;
    ui_.frame();
    ui_.click("Neu erkennen");
    ASSERT_TRUE(ui_.settle());
    const std::vector<AudioDevice> listed =
        platform::is_windows ? std::vector<AudioDevice>{{"Eins", "Eins"}, {"Zwei", "Zwei"}}
                             : std::vector<AudioDevice>{{"Eins", "First"}, {"Zwei", "Second"}};
    EXPECT_EQ(ui_.state.audio_devices, listed);
    EXPECT_EQ(ui_.state.config.audio_input, c.after) << "before: " << c.before;
    EXPECT_EQ(ui_.state.status, "Bereit");
  }
}

// A listing that fails, or finds nothing, leaves the list and the choice
// as they were, and says why.
TEST_F(SettingsPanel, RedetectThatFailsKeepsTheListAndTheChosenDevice) {
  const std::string missing = dir_.file("no-such-ffmpeg");
  struct Case {
    const char* why;
    std::string program;
    std::string status_start;
  };
  // The status is compared by its start, since the system's own error text follows the program
  // path. The second case starts the fake without a listing to print, so it runs but finds no
  // device.
  const Case cases[] = {
      {"missing program", missing,
       "Audiogeräte konnten nicht erkannt werden: FFmpeg kann nicht gestartet werden: " + missing},
      {"nothing listed", testing::fake_ffmpeg_path(), "Keine Audiogeräte gefunden."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    ui_.state.config.ffmpeg_path = c.program;
    ui_.state.config.audio_input = "Mikrofon";
    ui_.state.audio_devices = {{"Mikrofon", "Mikrofon"}, {"Headset", "Headset"}};
    ui_.frame();
    ui_.click("Neu erkennen");
    ASSERT_TRUE(ui_.settle());
    EXPECT_EQ(ui_.state.audio_devices,
              (std::vector<AudioDevice>{{"Mikrofon", "Mikrofon"}, {"Headset", "Headset"}}));
    EXPECT_EQ(ui_.state.config.audio_input, "Mikrofon");
    EXPECT_TRUE(testing::starts_with(ui_.state.status, c.status_start)) << ui_.state.status;
  }
}

// While the listing runs the list says it is searching; the chosen device
// comes back with the result.
TEST_F(SettingsPanel, TheListShowsThatItSearchesWhileTheListingRuns) {
  list_two_devices();
  const std::string gate = dir_.file("gate");
  set("FAKE_FFMPEG_GATE_FILE", gate);  // the listing waits for it
  // Zwei is the second device in the result, so falling back to the first one would show.
  ui_.state.config.audio_input = "Zwei";
  ui_.frame();
  ui_.click("Neu erkennen");
  ui_.frame();
  EXPECT_TRUE(ui_.state.listing_devices);
  EXPECT_TRUE(ui_.shows("Suche Audiogeräte …"));
  const std::string zwei = platform::is_windows ? "Zwei" : "Second";  // its label
  EXPECT_FALSE(ui_.shows(zwei));
  // The fake waits until this file exists. The checks above therefore see a listing that is still
  // running, however fast the machine is.
  testing::write_file_bytes(gate, "open");
  ASSERT_TRUE(ui_.settle());
  EXPECT_FALSE(ui_.shows("Suche Audiogeräte …"));
  EXPECT_TRUE(ui_.shows(zwei));
  EXPECT_EQ(ui_.state.audio_devices.size(), 2u);
}

TEST_F(SettingsPanel, SaveWritesTheConfigurationAndSaysSo) {
  EXPECT_FALSE(ui_.shows("Konfiguration speichern")) << "Erweitert starts collapsed";
  ui_.click("Erweitert");
  ui_.frame();
  ASSERT_TRUE(ui_.shows("Konfiguration speichern"));
  ui_.state.config.fps = 120;
  // The second round saves over the file that the first one wrote.
  for (int i = 0; i < 2; ++i) {
    ui_.click("Konfiguration speichern");
    EXPECT_EQ(ui_.state.status, "Konfiguration gespeichert.");
  }
  // The file is parsed and compared as a configuration, so its layout as text does not matter.
  EXPECT_EQ(config_from_json(testing::read_file_bytes(config_path())), ui_.state.config);
}

TEST_F(SettingsPanel, AFailedSaveShowsTheWholeErrorChain) {
  if (platform::is_windows) GTEST_SKIP() << "the configuration folder is not movable there";
  // A file where the configuration folder's parent should be.
  testing::write_file_bytes(dir_.file("blocker"), "");
  set("XDG_CONFIG_HOME", platform::join_path(dir_.file("blocker"), "config"));
  // Saving directly first yields the error text to expect, which depends on the system and cannot
  // be written out here.
  const auto expected = save_config(ui_.state.config);
  ASSERT_FALSE(expected);
  // If both texts were equal, the test could not tell whether the panel shows the whole chain or
  // just its top.
  ASSERT_NE(expected.error().full_text(), expected.error().short_text()) << "no cause to show";

  ui_.click("Erweitert");
  ui_.frame();
  ui_.click("Konfiguration speichern");
  EXPECT_EQ(ui_.state.status,
            "Konfiguration konnte nicht gespeichert werden: " + expected.error().full_text());
  // Edits stay in memory.
  EXPECT_EQ(ui_.state.config.ffmpeg_path, testing::fake_ffmpeg_path());
}

TEST_F(SettingsPanel, TextFieldsEditTheirFields) {
  struct Case {
    const char* field;
    // A pointer to member lets one loop read and compare a different field in each case.
    std::string ClientConfig::*member;
  };
  const Case cases[] = {{"##audio_manual", &ClientConfig::audio_input},
                        {"##output_dir", &ClientConfig::output_dir},
                        {"##ffmpeg_path", &ClientConfig::ffmpeg_path}};
  ui_.click("Erweitert");
  ui_.frame();
  for (const auto& c : cases) {
    const std::string before = ui_.state.config.*c.member;
    ui_.click(c.field);
    // A text longer than the field is shown from its start: go to its end.
    ui_.press_key(ImGuiKey_End);
    // A single blank at the end is what trimming would remove, so it shows that the field stores
    // the text exactly as typed.
    ui_.type(" ");
    EXPECT_EQ(ui_.state.config.*c.member, before + " ") << c.field << " (untrimmed)";
  }
}

}  // namespace
}  // namespace ravelo
