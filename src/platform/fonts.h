#pragma once

#include <string>

namespace ravelo::platform {

// The TrueType file of a user-interface font every installation of this
// system normally has. The file may still be missing: check before loading.
std::string ui_font_path();

}  // namespace ravelo::platform
