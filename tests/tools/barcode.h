#pragma once

// The test picture's frame number as a barcode in a band at the top of the
// screen: one row of 24 cells (white = 1, the highest bit on the left) and
// below it a row of their complements, so a cell that is neither clearly
// black nor clearly white, or a torn frame, reads as no number at all.
#include <cstdint>
#include <optional>
#include <vector>

namespace ravelo::tools {

inline constexpr int barcode_bits = 24;

struct Cell {
  int x, y, width, height;
};

// The height of the band; the moving picture fills the screen below it.
int band_height(int screen_height);

// The white cells for `number` on a black band.
std::vector<Cell> white_cells(int screen_width, int screen_height, std::uint32_t number);

// Reads the number back from a grey picture (one byte per pixel, rows of
// `width` bytes) of the same size.
std::optional<std::uint32_t> read_barcode(const unsigned char* gray, int width, int height);

// Mean brightness (0..255) of sample points below the band.
double picture_brightness(const unsigned char* gray, int width, int height);

}  // namespace ravelo::tools
