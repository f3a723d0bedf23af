// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <string>

namespace tarvella {

// Where a project stands. Failed is a run that went wrong without the user
// stopping it: its main program failed, died or stopped answering.
enum class ProjectState { ToDo, Running, Done, Aborted, Failed };

// One line of the batch runner's list.
struct BatchProject {
  // The key of the project's option record; unique in its list.
  int number = 0;
  // The folder of the project's VIDEO_TS.IFO, with a final separator.
  std::string sourceFolder;
  // The project's destination (its `LastOpenProjectPath`).
  std::string destinationFolder;
  // What the list shows as the disc's name.
  std::string label;
  ProjectState state = ProjectState::ToDo;

  bool operator==(const BatchProject&) const = default;
};

}  // namespace tarvella
