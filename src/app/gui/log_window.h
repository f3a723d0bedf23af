// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QMainWindow>
#include <QMessageBox>
#include <QPersistentModelIndex>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QTimer>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/log_model.h"

class QAction;
class QListView;

namespace tarvella::gui {

class LogListModel;

// The log window "Tarvella Log": the engine's log lines, coloured and
// time-stamped, with the commands to save, reopen, copy, cut, delete and
// count them. It follows the main window while it sits directly below it.
class LogWindow final : public QMainWindow {
  Q_OBJECT

 public:
  // New lines are shown at most this often: drawing the list costs the
  // run's thread several milliseconds, and a log read at five updates a
  // second loses nothing.
  static constexpr int kLinePaceMs = 200;

  // The path the user chose, or an empty text when the dialog was cancelled.
  using FileChooser = std::function<QString(QWidget* parent)>;
  using MessagePresenter =
      std::function<void(QMessageBox::Icon icon, const QString& caption, const QString& text)>;

  explicit LogWindow(LogModel& log, QWidget* parent = nullptr);

  // The file dialogs and message boxes, replaceable so that tests never
  // wait on a modal window.
  void SetSaveFileChooser(FileChooser chooser) { chooseSaveFile_ = std::move(chooser); }
  void SetOpenFileChooser(FileChooser chooser) { chooseOpenFile_ = std::move(chooser); }
  void SetMessagePresenter(MessagePresenter presenter) { present_ = std::move(presenter); }
  // Tests show every line at the next event pass.
  void SetLinePace(int milliseconds) { newestLineTimer_.setInterval(milliseconds); }

  // Lets this window follow `mainWindow` now. From then on each move of this
  // window decides again: it follows while its top is within 20 pixels of
  // the main window's bottom.
  void FollowBelow(QWidget* mainWindow);
  void StopFollowing() { following_ = false; }
  bool following() const { return following_; }

  // Puts this window directly below the main window's frame. The main
  // window calls it while this window follows, after each of its own moves
  // and resizes.
  void PlaceBelow(const QRect& mainFrame);

  QListView* list() const { return list_; }

 public slots:
  // The engine has appended lines to the log: show them, and select, focus
  // and scroll to the newest when the window next handles its events (as
  // it paints them). Connect GuiHost::linesShown here.
  void ShowNewLines();

  void NewLog();
  void OpenLog();
  void SaveLogAs();
  void CutLines();
  void CopyLines();
  void DeleteLines();
  void SelectAllLines();
  void CountLines();
  void CloseLog();

 signals:
  // The user closed this window (its close button or File > Close).
  void closedByUser();

 protected:
  void moveEvent(QMoveEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void CreateActions();
  void CreateMenus();
  void CreateToolBar();
  QAction* AddAction(const QString& objectName, const QString& text, const QIcon& icon,
                     const QKeySequence& shortcut, void (LogWindow::*command)());
  std::vector<int> SelectedRows() const;
  std::vector<std::size_t> SelectedLines() const;
  void SelectNewestLine();
  void PutOnClipboard(const std::string& text);
  void ShowFileError(const LogFileError& error);

  LogModel& log_;
  LogListModel* listModel_ = nullptr;
  QListView* list_ = nullptr;
  FileChooser chooseSaveFile_;
  FileChooser chooseOpenFile_;
  MessagePresenter present_;

  QAction* newAction_ = nullptr;
  QAction* openAction_ = nullptr;
  QAction* saveAsAction_ = nullptr;
  QAction* closeAction_ = nullptr;
  QAction* cutAction_ = nullptr;
  QAction* copyAction_ = nullptr;
  QAction* deleteAction_ = nullptr;
  QAction* selectAllAction_ = nullptr;
  QAction* countAction_ = nullptr;

  // Selecting and scrolling make the view lay out every line again, so they
  // wait for the next pass of the event loop and happen once for all lines
  // that arrived since.
  QTimer newestLineTimer_;
  // The line that was newest when lines last arrived; it is unselected when
  // the next one comes, other selected lines stay selected.
  QPersistentModelIndex newestShown_;

  QPointer<QWidget> mainWindow_;
  bool following_ = false;
  // Where PlaceBelow last put this window: arriving there is no move of the
  // user's and keeps the window following, however far the main window has
  // gone on since.
  std::optional<QPoint> placedAt_;
  bool closingByCommand_ = false;
};

}  // namespace tarvella::gui
