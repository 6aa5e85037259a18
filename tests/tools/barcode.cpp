/*
 * Lays out a frame number as white cells and reads it back from a grey picture. Writer and reader
 * share cell_width and band_height, so both must work with the same picture size.
 */
#include "barcode.h"

namespace ravelo::tools {
namespace {

// Rounds down: at 1280 pixels a cell is 53 wide, and the last 8 columns stay unused.
int cell_width(int screen_width) { return screen_width / barcode_bits; }

// The mean of a 5 x 5 grid in the middle half of a cell.
int cell_level(const unsigned char* gray, int width, const Cell& c) {
  // Sampling keeps away from the edges, where scaling and compression blur: in a cell 53 wide the
  // offsets are 13, 19, 26, 32 and 39.
  int sum = 0;
  for (int i = 0; i < 5; ++i) {
    for (int j = 0; j < 5; ++j) {
      const int x = c.x + c.width / 4 + (c.width / 2) * i / 4;
      const int y = c.y + c.height / 4 + (c.height / 2) * j / 4;
      sum += gray[static_cast<long>(y) * width + x];
    }
  }
  return sum / 25;
}

}  // namespace

int band_height(int screen_height) { return screen_height / 10 < 16 ? 16 : screen_height / 10; }

std::vector<Cell> white_cells(int screen_width, int screen_height, std::uint32_t number) {
  const int w = cell_width(screen_width);
  const int row = band_height(screen_height) / 2;
  std::vector<Cell> cells;
  for (int bit = 0; bit < barcode_bits; ++bit) {
    // Bits above the lowest 24 are dropped.
    const bool one = (number >> (barcode_bits - 1 - bit)) & 1U;
    cells.push_back({bit * w, one ? 0 : row, w, row});
  }
  return cells;
}

std::optional<std::uint32_t> read_barcode(const unsigned char* gray, int width, int height) {
  const int w = cell_width(width);
  const int row = band_height(height) / 2;
  std::uint32_t number = 0;
  for (int bit = 0; bit < barcode_bits; ++bit) {
    const int top = cell_level(gray, width, {bit * w, 0, w, row});
    const int bottom = cell_level(gray, width, {bit * w, row, w, row});
    number <<= 1;
    // One row must be above 160 and the other below 96; anything between makes the whole number
    // unreadable.
    if (top > 160 && bottom < 96) {
      number |= 1U;
    } else if (!(top < 96 && bottom > 160)) {
      return std::nullopt;
    }
  }
  return number;
}

double picture_brightness(const unsigned char* gray, int width, int height) {
  const int top = band_height(height);
  long sum = 0;
  int n = 0;
  for (int y = top + 4; y < height; y += 16) {
    for (int x = 4; x < width; x += 16) {
      sum += gray[static_cast<long>(y) * width + x];
      ++n;
    }
  }
  return n == 0 ? 0 : static_cast<double>(sum) / n;
}

}  // namespace ravelo::tools
