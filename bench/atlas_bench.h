#pragma once

namespace ravelo::bench {

// The glyph atlas: the build before the first frame (Latin-1 and
// punctuation) and a build that takes in a Chinese device name, with the
// fallback font search the first time and without it later.
void bench_atlas();

}  // namespace ravelo::bench
