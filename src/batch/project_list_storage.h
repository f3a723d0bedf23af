// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "batch/project_list.h"
#include "platform/settings_store.h"

namespace tarvella {

// The project list with the window's three check boxes, as stored under
// the batch list key.
struct StoredProjectList {
  ProjectList projects;
  bool showOptions = false;  // show the options dialog when a project is added
  bool shutDownPC = false;
  bool showLog = false;
};

// Reads "ShowOptions", "ItemsCount", per line "Item1_" + i (source),
// "Item2_" + i (destination), "Item3_" + i (number) and "Item4_" + i
// (state: 0 to do, 1 running, 2 done, 3 aborted, 4 failed; missing reads as
// to do), then "ShutDownPC" and "ShowLog". A missing or mistyped value ends
// the reading: the lines read so far stay, the check boxes are off. A line
// stored as running was cut off when the runner died: it reads as aborted.
StoredProjectList LoadProjectList(SettingsStore& store);

// Writes "Version" "1.0" and everything LoadProjectList reads, and removes
// the line values of lines the list no longer has. Called after every
// change, so that a runner that dies keeps its list. False when the store
// did not take it.
bool SaveProjectList(SettingsStore& store, const StoredProjectList& list);

}  // namespace tarvella
