// SPDX-License-Identifier: GPL-2.0-or-later
#include "batch/batch_window_geometry.h"

#include <string>

#include "batch/batch_keys.h"

namespace tarvella {
namespace {

// Column 0 gives "ListView2Col1Width": the stored names count columns from 1, the geometry from 0.
std::string ColumnWidthName(std::size_t column) {
  return "ListView2Col" + std::to_string(column + 1) + "Width";
}

// Writes into value only when the read succeeds, so a missing value leaves the caller's value in
// place; the result lets the caller stop at the first miss.
bool Read(const SettingsKey& key, std::string_view name, int& value) {
  const auto read = key.ReadInteger(name);
  if (read.ok()) {
    value = read.value;
  }
  return read.ok();
}

}  // namespace

void LoadBatchWindowGeometry(SettingsStore& store, BatchWindowGeometry& geometry) {
  const auto key = store.OpenKey(kBatchListKey, /*create=*/false);
  if (key == nullptr) {
    return;
  }
  // FormPos goes into a local first, so maximised changes only when all five window values were
  // read, even though top, left, width and height may already have been replaced.
  int maximised = 0;
  if (!Read(*key, "FormTop", geometry.top) || !Read(*key, "FormLeft", geometry.left) ||
      !Read(*key, "FormWidth", geometry.width) || !Read(*key, "FormHeight", geometry.height) ||
      !Read(*key, "FormPos", maximised)) {
    return;
  }
  geometry.maximised = maximised != 0;
  // Column widths come only after the window values; the first missing width leaves it and every
  // later width as they were.
  for (std::size_t column = 0; column < geometry.columnWidths.size(); ++column) {
    if (!Read(*key, ColumnWidthName(column), geometry.columnWidths[column])) {
      return;
    }
  }
}

bool SaveBatchWindowGeometry(SettingsStore& store, const BatchWindowGeometry& geometry) {
  // create=true makes the key when it is missing, whereas the load returns on a missing key and
  // leaves the geometry untouched.
  const auto key = store.OpenKey(kBatchListKey, /*create=*/true);
  if (key == nullptr) {
    return false;
  }
  key->WriteInteger("FormTop", geometry.top);
  key->WriteInteger("FormLeft", geometry.left);
  key->WriteInteger("FormWidth", geometry.width);
  key->WriteInteger("FormHeight", geometry.height);
  key->WriteInteger("FormPos", geometry.maximised ? 1 : 0);
  for (std::size_t column = 0; column < geometry.columnWidths.size(); ++column) {
    key->WriteInteger(ColumnWidthName(column), geometry.columnWidths[column]);
  }
  // The results of the single writes are not looked at; only Flush decides the return value.
  return key->Flush();
}

}  // namespace tarvella
