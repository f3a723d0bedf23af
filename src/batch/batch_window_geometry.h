// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <vector>

#include "platform/settings_store.h"

namespace tarvella {

// Where the batch runner's window was and how wide its list's columns were.
// The members hold the window's own size and place until a load replaces
// them.
struct BatchWindowGeometry {
  int top = 0;
  int left = 0;
  int width = 800;
  int height = 600;
  bool maximised = false;
  // Widths of the list's columns, from the first.
  std::vector<int> columnWidths;
};

// Reads "FormTop", "FormLeft", "FormWidth", "FormHeight", "FormPos"
// (maximised) and "ListView2Col" + i + "Width" for each column the geometry
// has, in this order, from the batch list key. A missing value ends the
// reading; what comes after it keeps its value.
void LoadBatchWindowGeometry(SettingsStore& store, BatchWindowGeometry& geometry);

// Writes those values. False when the store did not take them.
bool SaveBatchWindowGeometry(SettingsStore& store, const BatchWindowGeometry& geometry);

}  // namespace tarvella
