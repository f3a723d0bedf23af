// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QAbstractListModel>
#include <QIcon>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/log_model.h"

namespace tarvella::gui {

// The log's lines as rows of a list view: caption, colour (ForegroundRole,
// the line's own colour before any palette adjustment) and category icon.
// The engine's log model owns the lines; this model tells the view how they
// change. Lines the engine appends are announced by ShowAddedLines; the
// window's commands that remove or replace lines go through this model.
class LogListModel final : public QAbstractListModel {
  Q_OBJECT

 public:
  explicit LogListModel(LogModel& log, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;

  // Announces the lines the log gained since the last announcement; false
  // when there were none.
  bool ShowAddedLines();

  void New();

  // Throws LogFileError and leaves the rows as they were when the file
  // cannot be read.
  void Open(const std::filesystem::path& file);

  // The rows in any order; repeated ones count once.
  void Delete(std::vector<int> rows);

  // The clipboard text of the rows, which then leave the list.
  std::string Cut(const std::vector<int>& rows);

 private:
  void RemoveRun(int first, int last);

  LogModel& log_;
  // The number of rows the view knows of; the log may hold more until they
  // are announced.
  int rows_ = 0;
  // While a file is read back, the lines it adds are announced at its end,
  // all at once. The log lets the window handle its events after every
  // line; commands given meanwhile would act on lines about to go, and are
  // ignored.
  bool replacing_ = false;
  QIcon infoIcon_;
  QIcon warningIcon_;
};

}  // namespace tarvella::gui
