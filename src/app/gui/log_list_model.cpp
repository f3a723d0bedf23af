// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/gui/log_list_model.h"

#include <QApplication>
#include <QStyle>
#include <algorithm>
#include <cstddef>
#include <iterator>
#include <numeric>
#include <optional>

#include "app/gui/log_colours.h"

namespace tarvella::gui {

namespace {

int RowsOf(const LogModel& log) {
  return static_cast<int>(log.LineCount());
}

std::vector<std::size_t> LineIndices(const std::vector<int>& rows) {
  return {rows.begin(), rows.end()};
}

// Resets the flag however the scope is left.
class FlagScope {
 public:
  explicit FlagScope(bool& flag) : flag_(flag) { flag_ = true; }
  ~FlagScope() { flag_ = false; }
  FlagScope(const FlagScope&) = delete;
  FlagScope& operator=(const FlagScope&) = delete;

 private:
  bool& flag_;
};

}  // namespace

LogListModel::LogListModel(LogModel& log, QObject* parent)
    : QAbstractListModel(parent),
      log_(log),
      rows_(RowsOf(log)),
      infoIcon_(QApplication::style()->standardIcon(QStyle::SP_MessageBoxInformation)),
      warningIcon_(QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning)) {}

int LogListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : rows_;
}

QVariant LogListModel::data(const QModelIndex& index, int role) const {
  // While a change is under way the log may already hold fewer lines than
  // the view knows of.
  const std::optional<LogLine> held =
      index.isValid() ? log_.LineAt(static_cast<std::size_t>(index.row())) : std::nullopt;
  if (!held) {
    return {};
  }
  const LogLine& line = *held;
  switch (role) {
    case Qt::DisplayRole:
      return QString::fromStdString(line.caption);
    case Qt::ForegroundRole:
      return QColorOf(line.colour);
    case Qt::DecorationRole:
      switch (line.category) {
        case LogCategory::Info:
          return infoIcon_;
        case LogCategory::Warning:
          return warningIcon_;
        case LogCategory::Plain:
          break;
      }
      return {};
    default:
      return {};
  }
}

bool LogListModel::ShowAddedLines() {
  if (replacing_) {
    return false;
  }
  const int rows = RowsOf(log_);
  if (rows > rows_) {
    beginInsertRows(QModelIndex(), rows_, rows - 1);
    rows_ = rows;
    endInsertRows();
    return true;
  }
  if (rows < rows_) {
    // Lines went away without a word through this model: start afresh.
    beginResetModel();
    rows_ = rows;
    endResetModel();
  }
  return false;
}

void LogListModel::New() {
  if (replacing_) {
    return;
  }
  beginResetModel();
  log_.New();
  rows_ = 0;
  endResetModel();
}

void LogListModel::Open(const std::filesystem::path& file) {
  if (replacing_) {
    return;
  }
  {
    // The log announces every line it reads back; they are shown at once
    // when the file is read. A file that cannot be read throws before the
    // log changes, and then the rows stay as they are.
    FlagScope replacing(replacing_);
    log_.Open(file);
  }
  beginResetModel();
  rows_ = RowsOf(log_);
  endResetModel();
}

void LogListModel::Delete(std::vector<int> rows) {
  if (replacing_) {
    return;
  }
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  std::erase_if(rows, [this](int row) { return row < 0 || row >= rows_; });
  // Run by run from the back, so that the rows still to go keep their
  // numbers and a view keeps its place.
  auto run_end = rows.end();
  while (run_end != rows.begin()) {
    auto run_start = std::prev(run_end);
    while (run_start != rows.begin() && *std::prev(run_start) == *run_start - 1) {
      --run_start;
    }
    RemoveRun(*run_start, *std::prev(run_end));
    run_end = run_start;
  }
}

std::string LogListModel::Cut(const std::vector<int>& rows) {
  if (replacing_) {
    return {};
  }
  std::string text = log_.CopyText(LineIndices(rows));
  Delete(rows);
  return text;
}

void LogListModel::RemoveRun(int first, int last) {
  std::vector<std::size_t> run(static_cast<std::size_t>(last - first + 1));
  std::iota(run.begin(), run.end(), static_cast<std::size_t>(first));
  beginRemoveRows(QModelIndex(), first, last);
  log_.Delete(run);
  // Lines a run added meanwhile are the view's news for later, not part of
  // this removal.
  rows_ -= last - first + 1;
  endRemoveRows();
}

}  // namespace tarvella::gui
