// SPDX-License-Identifier: GPL-2.0-or-later
#include "batch/gui/project_rows.h"

#include <QApplication>
#include <QHeaderView>
#include <QStyle>

namespace tarvella::gui {
namespace {

// Fills a QTreeWidget with one line per batch project and keeps each line's "Done" column in step
// with its state. SetUpProjectColumns must run first so the columns exist. ShowProjects rebuilds
// every line and reuses ShowProjectState, which a caller can also use alone to update one line by
// its list index. States show as style icons, with their names as tool tips.
constexpr int kDoneColumnWidth = 40;
constexpr int kTextColumnWidth = 200;

// The icons come from the application's current style, so a QApplication must exist before any
// state is shown.
QIcon StandardIcon(QStyle::StandardPixmap pixmap) {
  return QApplication::style()->standardIcon(pixmap);
}

}  // namespace

QIcon StateIcon(ProjectState state) {
  switch (state) {
    case ProjectState::ToDo:
      return {};
    case ProjectState::Running:
      return StandardIcon(QStyle::SP_MediaPlay);
    case ProjectState::Done:
      return StandardIcon(QStyle::SP_DialogApplyButton);
    case ProjectState::Aborted:
      return StandardIcon(QStyle::SP_MediaStop);
    case ProjectState::Failed:
      return StandardIcon(QStyle::SP_MessageBoxCritical);
  }
  return {};
}

QString StateName(ProjectState state) {
  switch (state) {
    case ProjectState::ToDo:
      return "To do";
    case ProjectState::Running:
      return "Running";
    case ProjectState::Done:
      return "Done";
    case ProjectState::Aborted:
      return "Aborted";
    case ProjectState::Failed:
      return "Failed";
  }
  return {};
}

void SetUpProjectColumns(QTreeWidget& tree) {
  tree.setColumnCount(kColumnCount);
  tree.setHeaderLabels({"Done", "Source folder", "Destination folder", "Disc label or Folder"});
  tree.setColumnWidth(kDoneColumn, kDoneColumnWidth);
  for (int column : {kSourceColumn, kDestinationColumn, kLabelColumn}) {
    tree.setColumnWidth(column, kTextColumnWidth);
  }
}

// clear() also drops the selection, and list index i becomes top-level item i, which is what lets
// ShowProjectState find a line by its list index.
void ShowProjects(QTreeWidget& tree, const ProjectList& list) {
  tree.clear();
  for (std::size_t index = 0; index < list.size(); ++index) {
    const BatchProject& project = list.at(index);
    auto* item = new QTreeWidgetItem(&tree);
    item->setText(kSourceColumn, QString::fromStdString(project.sourceFolder));
    item->setText(kDestinationColumn, QString::fromStdString(project.destinationFolder));
    item->setText(kLabelColumn, QString::fromStdString(project.label));
    ShowProjectState(tree, index, project.state);
  }
}

void ShowProjectState(QTreeWidget& tree, std::size_t index, ProjectState state) {
  // An index past the last line finds no item, so the tree is left as it is; for example, index 5
  // in a four-line tree does nothing.
  QTreeWidgetItem* item = tree.topLevelItem(static_cast<int>(index));
  if (item == nullptr) {
    return;
  }
  item->setIcon(kDoneColumn, StateIcon(state));
  item->setToolTip(kDoneColumn, StateName(state));
}

}  // namespace tarvella::gui
