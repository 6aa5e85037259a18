#include "platform/fonts.h"

namespace ravelo::platform {

// DejaVu Sans (Debian's fonts-dejavu-core) covers Latin, Cyrillic and the
// general punctuation block.
std::string ui_font_path() { return "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"; }

}  // namespace ravelo::platform
