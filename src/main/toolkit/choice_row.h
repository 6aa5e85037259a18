#pragma once

#include <array>
#include <cstddef>

#include "main/toolkit/widgets.h"

namespace ravelo {

template <class T>
struct Choice {
  T value;
  const char* label;
};

// A row label, then one selectable per choice on the same line; the one
// equal to `field` is drawn selected, a click takes its value.
template <class T, std::size_t N>
void choice_row(Ui& ui, const char* row_label, const std::array<Choice<T>, N>& choices, T& field) {
  ui.row_label(row_label);
  for (std::size_t i = 0; i < N; ++i) {
    if (i > 0) ui.same_line();
    if (ui.selectable(choices[i].label, field == choices[i].value) && field != choices[i].value) {
      field = choices[i].value;
    }
  }
}

}  // namespace ravelo
