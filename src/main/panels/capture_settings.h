#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "main/state/app_state.h"
#include "main/toolkit/widgets.h"
#include "recorder/sound/device_listing.h"

namespace ravelo {

// The first rows of the "Aufnahme" group, what is recorded: "Bereich:"
// (desktop, a monitor, a window, a region) with "Ton:" (none, one device,
// system sound plus microphone) beside it, then the window list or the
// region's "X,Y,Breite,Höhe" with "Aufziehen".
void draw_area_rows(Ui& ui, AppState& state);

// "Mauszeiger:" with "Sichtbar" and "Ausgeblendet", at the end of a row.
void draw_pointer_choice(Ui& ui, bool& draw_mouse);

// "Systemton:", shown for system sound plus microphone, with its level bar
// and the choice of one mixed or two tracks.
void draw_system_sound_row(Ui& ui, AppState& state);

// Reads the open windows into the state; the chosen title stays as it is.
void refresh_windows(AppState& state);

// The name of the first device that sounds like a loopback of the system
// sound (by its label or name), or "".
std::string loopback_device(std::span<const AudioDevice> devices);

// What a list shows for a stored device name: the device's label when
// listed, else the name itself (typed by hand, or of a device not there now).
std::string device_label(std::span<const AudioDevice> devices, std::string_view name);

}  // namespace ravelo
