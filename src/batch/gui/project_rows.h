// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QIcon>
#include <QString>
#include <QTreeWidget>

#include "batch/project_list.h"

namespace tarvella::gui {

// The list's columns, in order.
enum ProjectColumn { kDoneColumn, kSourceColumn, kDestinationColumn, kLabelColumn, kColumnCount };

// The icon the "Done" column shows for a state; none for a project to do.
QIcon StateIcon(ProjectState state);

// The state in words, for the icon's tool tip.
QString StateName(ProjectState state);

// Gives the tree its four columns and their captions.
void SetUpProjectColumns(QTreeWidget& tree);

// One line per project, in list order. The selection is the caller's.
void ShowProjects(QTreeWidget& tree, const ProjectList& list);

// Shows one line's state.
void ShowProjectState(QTreeWidget& tree, std::size_t index, ProjectState state);

}  // namespace tarvella::gui
