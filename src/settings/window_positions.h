// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/settings_store.h"

namespace tarvella {

// Stored geometry of a named panel of a form; values named
// form + panel + "_Top", "_Left", "_Width", "_Height".
struct PanelPosition {
  std::string name;
  std::optional<int> top, left, width, height;
};

// Stored geometry of one form, values named after the form's component
// name: name + "State", "_Top", "_Left", "_Width", "_Height", "_Visible",
// "_IsDocked". A value that was not stored stays empty and the window keeps
// its designed one.
struct FormPosition {
  std::string name;
  std::optional<int> state;
  std::optional<int> top, left, width, height;
  std::optional<bool> visible, is_docked;
  std::vector<PanelPosition> panels;
};

// Writes every form's values that are set, then those of its panels.
bool SaveWindowPositions(SettingsStore& store, const std::vector<FormPosition>& forms);

// Fills the forms and panels named by the caller, in the stored order; the
// first value missing ends the reading of that form. False when there are
// no stored positions at all.
bool LoadWindowPositions(SettingsStore& store, std::vector<FormPosition>& forms);

// Main window position and log window geometry, kept with the options.
struct MainGeometry {
  std::optional<int> MainTop, MainLeft, LogTop, LogLeft, LogWidth, LogHeight;
};

// Read in the order of the members; the first value missing ends the reading.
MainGeometry LoadMainGeometry(SettingsStore& store);
bool SaveMainGeometry(SettingsStore& store, const MainGeometry& geometry);

}  // namespace tarvella
