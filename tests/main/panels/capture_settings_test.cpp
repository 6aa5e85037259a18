/*
 * Drives the capture and sound settings as a user would, by clicking boxes and buttons, and checks
 * what ends up in the configuration and which rows appear. Tests place monitors, windows or
 * devices in the state first, then pick an entry by its visible text. Two further tests need no
 * window: one finds the device that carries the system sound, the other compares the German
 * summary sentence with the configuration it describes.
 */
#include "main/panels/capture_settings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/system.h"
#include "ui_test_fixture.h"

namespace ravelo {
namespace {

class CaptureSettings : public testing::UiTest {
 protected:
  // Picks an entry of a combo box by its visible text. The first frame draws what the test has
  // just put into the state, the one between the clicks draws the opened list so that the item can
  // be found, and the last shows the box with its new choice.
  void choose(const char* combo, const std::string& item) {
    ui_.frame();
    ui_.click(combo);
    ui_.frame();
    ui_.click(item);
    ui_.frame();
  }
};

TEST_F(CaptureSettings, AMonitorIsStoredAsItsRectangle) {
  // The second monitor lies to the left of and above the first, so its position is negative; the
  // stored text keeps the signs, in the order x, y, width, height. Names count from 1, which makes
  // this one "Bildschirm 2".
  ui_.state.monitors = {{{0, 0, 1920, 1080}}, {{-2560, -360, 2560, 1440}}};
  choose("##capture_area", "Bildschirm 2 — 2560×1440");
  EXPECT_EQ(ui_.state.config.capture_area, "monitor");
  EXPECT_EQ(ui_.state.config.capture_monitor, "-2560,-360,2560,1440");
  EXPECT_TRUE(ui_.shows("Bildschirm 2 — 2560×1440")) << "the closed box names the monitor";

  choose("##capture_area", "Gesamter Desktop");
  EXPECT_EQ(ui_.state.config.capture_area, "desktop");
  EXPECT_EQ(ui_.state.config.capture_monitor, "-2560,-360,2560,1440") << "kept for later";
}

TEST_F(CaptureSettings, AWindowIsChosenByTitleFromTheList) {
  ui_.state.config.capture_area = "window";
  // The title is what gets stored, not the place in the list, and the dash and the umlaut have to
  // survive unchanged.
  ui_.state.windows = {{"Terminal", {0, 0, 10, 10}}, {"Rechner — Ümlaut", {5, 5, 10, 10}}};
  ui_.frame();
  EXPECT_TRUE(ui_.shows("(keins gewählt)"));
  EXPECT_TRUE(ui_.shows("Neu laden"));
  choose("##capture_window", "Rechner — Ümlaut");
  EXPECT_EQ(ui_.state.config.capture_window, "Rechner — Ümlaut");
}

TEST_F(CaptureSettings, ARegionIsTypedOrDrawn) {
  choose("##capture_area", "Region");
  EXPECT_EQ(ui_.state.config.capture_area, "region");
  ASSERT_TRUE(ui_.shows("##capture_region"));
  EXPECT_FALSE(ui_.state.region_pick_requested);
  ui_.click("Aufziehen");
  // The button only has to leave a request in the state; the region itself is not changed in this
  // test.
  EXPECT_TRUE(ui_.state.region_pick_requested);
}

TEST_F(CaptureSettings, ThePointerCanBeHidden) {
  ui_.frame();
  ui_.click("Ausgeblendet");
  EXPECT_FALSE(ui_.state.config.draw_mouse);
  ui_.click("Sichtbar");
  EXPECT_TRUE(ui_.state.config.draw_mouse);
}

TEST_F(CaptureSettings, SoundModesShowTheirRows) {
  choose("##sound", "Kein Ton");
  EXPECT_EQ(ui_.state.config.sound, "none");
  EXPECT_FALSE(ui_.shows("Audioquelle:"));
  EXPECT_FALSE(ui_.shows("Systemton:"));

  // The first device has a name unlike its label, which lets the check further down tell which of
  // the two was stored.
  ui_.state.audio_devices = {{"usb_mic", "Mikrofon (USB)"},
                             {"Stereomix (Realtek(R) Audio)", "Stereomix (Realtek(R) Audio)"}};
  ui_.state.config.system_audio_input.clear();
  choose("##sound", "Systemton + Mikrofon");
  EXPECT_EQ(ui_.state.config.sound, "system_and_device");
  EXPECT_TRUE(ui_.shows("Audioquelle:"));
  EXPECT_TRUE(ui_.shows("Systemton:"));
  // Checked before the click, as otherwise a setting that was already on would pass for the
  // button's work.
  EXPECT_FALSE(ui_.state.config.separate_tracks);
  ui_.click("Zwei Spuren");
  EXPECT_TRUE(ui_.state.config.separate_tracks);

  // The list shows labels and stores the name.
  choose("##system_sound", "Mikrofon (USB)");
  EXPECT_EQ(ui_.state.config.system_audio_input, "usb_mic");
  if (!platform::is_windows) {
    // Linux: the default output's monitor, by a name a user knows.
    choose("##system_sound", "Standardausgabe");
    // PulseAudio's own alias for the monitor of the default output: it follows the user's choice
    // of output, but must not be shown in place of the readable entry.
    EXPECT_EQ(ui_.state.config.system_audio_input, "@DEFAULT_MONITOR@");
    EXPECT_FALSE(ui_.shows("@DEFAULT_MONITOR@"));
  }

  choose("##sound", "Ein Gerät");
  EXPECT_EQ(ui_.state.config.sound, "device");
  EXPECT_FALSE(ui_.shows("Systemton:"));
  EXPECT_FALSE(ui_.shows("Zwei Spuren"));
}

TEST(LoopbackDevice, FindsTheSystemSoundDevice) {
  // Builds devices whose name and label are the same text; the PulseAudio case below needs them to
  // differ and is written out.
  const auto named = [](std::initializer_list<const char*> names) {
    std::vector<AudioDevice> devices;
    for (const char* name : names) devices.push_back({name, name});
    return devices;
  };
  EXPECT_EQ(loopback_device(named({"Mikrofon (USB)", "Line In"})), "");
  // With both spellings in the list, the earlier entry is the one returned. An empty string, as
  // above, means that no device fits.
  EXPECT_EQ(loopback_device(named({"Mikrofon (USB)", "Stereomix (Realtek(R) Audio)",
                                   "Stereo Mix (Other)"})),
            "Stereomix (Realtek(R) Audio)");
  // "PulseAudio" in a name is not enough; the monitor behind it has to be found.
  EXPECT_EQ(loopback_device(named({"PulseAudio", "Monitor of Null Output"})),
            "Monitor of Null Output");
  // PulseAudio: found by its description, stored by its name.
  const std::vector<AudioDevice> pulse{{"mic.source", "USB Mic"},
                                       {"sink.monitor", "Monitor of Speakers"}};
  EXPECT_EQ(loopback_device(pulse), "sink.monitor");
}

TEST(CaptureSummary, SaysWhatAStartRecords) {
  const std::vector<MonitorInfo> monitors{{{0, 0, 1920, 1080}}, {{1920, 0, 2560, 1440}}};
  struct Case {
    const char* what;
    ClientConfig config;
    const char* expected;
  };
  // Starts from a default configuration with a named microphone, so a case lists only what it
  // changes and the rest of its sentence shows the defaults.
  const auto with = [](auto change) {
    ClientConfig c;
    c.audio_input = "Mikro";
    change(c);
    return c;
  };
  const Case cases[] = {
      {"the defaults", with([](ClientConfig&) {}),
       "Aufgenommen wird der gesamte Desktop mit Mauszeiger, dazu Ton von „Mikro“."},
      {"a monitor, no pointer, no sound", with([](ClientConfig& c) {
         // The rectangle equals that of the second monitor in the list, and this match gives the
         // number 2 in the sentence.
         c.capture_area = "monitor";
         c.capture_monitor = "1920,0,2560,1440";
         c.draw_mouse = false;
         c.sound = "none";
       }),
       "Aufgenommen wird Bildschirm 2 — 2560×1440 ohne Mauszeiger, dazu kein Ton."},
      {"a monitor that is gone", with([](ClientConfig& c) {
         // No monitor in the list has this rectangle, so there is no number to name, but the size
         // can still be read from the stored text.
         c.capture_area = "monitor";
         c.capture_monitor = "-1280,0,1280,1024";
       }),
       "Aufgenommen wird Bildschirm (nicht angeschlossen) — 1280×1024 mit Mauszeiger, dazu Ton "
       "von „Mikro“."},
      {"a region, made even", with([](ClientConfig& c) {
         // Odd sizes are rounded down to even ones, 641 to 640 and 361 to 360, while the position
         // 10,-20 stays. Separate tracks are off by default, hence "in einer Spur".
         c.capture_area = "region";
         c.capture_region = "10,-20,641,361";
         c.sound = "system_and_device";
       }),
       "Aufgenommen wird die Region 640×360 bei 10,-20 mit Mauszeiger, dazu Systemton und "
       "„Mikro“ in einer Spur."},
      {"a broken region", with([](ClientConfig& c) {
         // Two of the four numbers are missing; the sentence then says which form is expected
         // instead of showing a size.
         c.capture_area = "region";
         c.capture_region = "10,20";
       }),
       "Aufgenommen wird eine Region (ungültig: bitte X,Y,Breite,Höhe eingeben) mit Mauszeiger, "
       "dazu Ton von „Mikro“."},
      {"a window, two tracks", with([](ClientConfig& c) {
         c.capture_area = "window";
         c.capture_window = "Rechner";
         c.sound = "system_and_device";
         c.separate_tracks = true;
       }),
       "Aufgenommen wird das Fenster „Rechner“ mit Mauszeiger, dazu Systemton und „Mikro“ in "
       "zwei Spuren."},
  };
  // The third argument is the name shown for the microphone, here simply the stored one.
  for (const Case& c : cases) EXPECT_EQ(capture_summary(c.config, monitors, c.config.audio_input), c.expected) << c.what;
}

}  // namespace
}  // namespace ravelo
