// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/gui/log_window.h"

#include <QAction>
#include <QClipboard>
#include <QCloseEvent>
#include <QFileDialog>
#include <QGuiApplication>
#include <QListView>
#include <QMenuBar>
#include <QMoveEvent>
#include <QStyle>
#include <QToolBar>
#include <filesystem>

#include "app/gui/log_docking.h"
#include "app/gui/log_line_delegate.h"
#include "app/gui/log_list_model.h"

namespace tarvella::gui {

namespace {

const QString kLogFilter = QStringLiteral("Log Files (*.log)");

QString Text(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The path is built from the UTF-16 text, so the file name is not passed through a narrow encoding
// first.
std::filesystem::path PathOf(const QString& file) {
  return std::filesystem::path(file.toStdU16String());
}

QString ChooseSaveFile(QWidget* parent) {
  // The save dialog proposes kLogFileName; both dialogs filter on *.log.
  return QFileDialog::getSaveFileName(parent, QString(), Text(kLogFileName), kLogFilter);
}

QString ChooseOpenFile(QWidget* parent) {
  return QFileDialog::getOpenFileName(parent, QString(), QString(), kLogFilter);
}

// A message box shows CR LF as two line breaks; one is meant.
QString DisplayText(std::string_view text) {
  return Text(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

}  // namespace

// The list model and the view are children of the window and die with it. File choice and message
// boxes go through the function members set here, whose defaults open the real dialogs.
LogWindow::LogWindow(LogModel& log, QWidget* parent)
    : QMainWindow(parent, Qt::Window),
      log_(log),
      listModel_(new LogListModel(log, this)),
      list_(new QListView(this)),
      chooseSaveFile_(ChooseSaveFile),
      chooseOpenFile_(ChooseOpenFile),
      present_([this](QMessageBox::Icon icon, const QString& caption, const QString& text) {
        QMessageBox box(icon, caption, text, QMessageBox::Ok, this);
        box.exec();
      }) {
  setWindowTitle(QStringLiteral("Tarvella Log"));
  // Closing the log never ends the program; the main window does.
  setAttribute(Qt::WA_QuitOnClose, false);

  list_->setModel(listModel_);
  // The delegate is parented to the list and destroyed with it.
  list_->setItemDelegate(new LogLineDelegate(list_));
  list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  // The model has one column, so each selected row gives SelectedRows exactly one index.
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Every line is one text row: the view lays out a hundred thousand lines
  // from the first one's size.
  list_->setUniformItemSizes(true);
  list_->setTextElideMode(Qt::ElideNone);
  list_->setIconSize(QSize(16, 16));
  setCentralWidget(list_);
  setFocusProxy(list_);

  // With this single-shot timer, lines that arrive within one kLinePaceMs interval are shown by a
  // single SelectNewestLine.
  newestLineTimer_.setSingleShot(true);
  newestLineTimer_.setInterval(kLinePaceMs);
  connect(&newestLineTimer_, &QTimer::timeout, this, &LogWindow::SelectNewestLine);

  CreateActions();
  CreateMenus();
  CreateToolBar();
  resize(560, 260);
}

// The action belongs to the window. Its triggered signal calls `command` on this window.
QAction* LogWindow::AddAction(const QString& objectName, const QString& text, const QIcon& icon,
                              const QKeySequence& shortcut, void (LogWindow::*command)()) {
  auto* action = new QAction(icon, text, this);
  action->setObjectName(objectName);
  action->setShortcut(shortcut);
  connect(action, &QAction::triggered, this, command);
  return action;
}

void LogWindow::CreateActions() {
  QStyle* const look = style();
  newAction_ = AddAction(QStringLiteral("newAction"), tr("&New"),
                         look->standardIcon(QStyle::SP_FileIcon), {}, &LogWindow::NewLog);
  openAction_ = AddAction(QStringLiteral("openAction"), tr("&Open..."),
                          look->standardIcon(QStyle::SP_DialogOpenButton), {}, &LogWindow::OpenLog);
  saveAsAction_ =
      AddAction(QStringLiteral("saveAsAction"), tr("Save &As..."),
                look->standardIcon(QStyle::SP_DialogSaveButton), {}, &LogWindow::SaveLogAs);
  closeAction_ =
      AddAction(QStringLiteral("closeAction"), tr("&Close"), {}, {}, &LogWindow::CloseLog);
  cutAction_ = AddAction(QStringLiteral("cutAction"), tr("Cu&t"), QIcon::fromTheme("edit-cut"),
                         QKeySequence(Qt::CTRL | Qt::Key_X), &LogWindow::CutLines);
  copyAction_ = AddAction(QStringLiteral("copyAction"), tr("&Copy"), QIcon::fromTheme("edit-copy"),
                          QKeySequence(Qt::CTRL | Qt::Key_C), &LogWindow::CopyLines);
  deleteAction_ =
      AddAction(QStringLiteral("deleteAction"), tr("&Delete"),
                QIcon::fromTheme("edit-delete", look->standardIcon(QStyle::SP_TrashIcon)),
                QKeySequence(Qt::Key_Delete), &LogWindow::DeleteLines);
  selectAllAction_ = AddAction(QStringLiteral("selectAllAction"), tr("Select &All"), {},
                               QKeySequence(Qt::CTRL | Qt::Key_A), &LogWindow::SelectAllLines);
  countAction_ =
      AddAction(QStringLiteral("countAction"), tr("&Count"), {}, {}, &LogWindow::CountLines);
}

void LogWindow::CreateMenus() {
  QMenu* file = menuBar()->addMenu(tr("&File"));
  // The menus and the tool bar share the same action objects, so a shortcut or state set on one
  // shows in both.
  file->addActions({newAction_, openAction_, saveAsAction_});
  file->addSeparator();
  file->addAction(closeAction_);
  QMenu* edit = menuBar()->addMenu(tr("&Edit"));
  edit->addActions({cutAction_, copyAction_, deleteAction_});
  edit->addSeparator();
  edit->addAction(selectAllAction_);
  QMenu* tools = menuBar()->addMenu(tr("&Tools"));
  tools->addAction(countAction_);
}

void LogWindow::CreateToolBar() {
  QToolBar* bar = addToolBar(tr("Log"));
  bar->setObjectName(QStringLiteral("logToolBar"));
  bar->setMovable(false);
  bar->addActions({newAction_, openAction_, saveAsAction_});
  bar->addSeparator();
  bar->addActions({cutAction_, copyAction_, deleteAction_});
}

void LogWindow::FollowBelow(QWidget* mainWindow) {
  mainWindow_ = mainWindow;
  // A null main window turns following off, and moveEvent then leaves following_ alone.
  following_ = mainWindow != nullptr;
}

void LogWindow::PlaceBelow(const QRect& mainFrame) {
  // The spot is recorded so that moveEvent can tell this move from one the user makes.
  placedAt_ = PositionBelow(mainFrame);
  move(*placedAt_);
}

void LogWindow::moveEvent(QMoveEvent* event) {
  QMainWindow::moveEvent(event);
  // A move to placedAt_ is the program's own placement and keeps following_ as it is.
  if (mainWindow_ == nullptr || pos() == placedAt_) {
    return;
  }
  // Any other move decides afresh. For example, a main frame with top 100 and height 400 puts
  // "below" at y 500. A log top of 515 follows (off by 15 < 20), while 520 does not.
  following_ = IsDockedBelow(frameGeometry(), mainWindow_->frameGeometry());
}

void LogWindow::closeEvent(QCloseEvent* event) {
  QMainWindow::closeEvent(event);
  // The window system's close is the user's close button; a close the
  // program asks for (when it quits) is none of the user's.
  if (event->isAccepted() && (event->spontaneous() || closingByCommand_)) {
    emit closedByUser();
  }
}

void LogWindow::CloseLog() {
  // The flag is set only around close(), so a close the program asks for elsewhere is not reported
  // as the user's.
  closingByCommand_ = true;
  close();
  closingByCommand_ = false;
}

void LogWindow::ShowNewLines() {
  // The lines are shown at the window's pace, however many arrived: a list
  // told of each line on its own, and drawn for each, costs the run more
  // than the line itself.
  if (!newestLineTimer_.isActive()) {
    newestLineTimer_.start();
  }
}

void LogWindow::SelectNewestLine() {
  // The timer is stopped for direct calls such as OpenLog's, so a pending timeout does not repeat
  // the work.
  newestLineTimer_.stop();
  listModel_->ShowAddedLines();
  const int rows = listModel_->rowCount();
  if (rows == 0) {
    return;
  }
  const QModelIndex newest = listModel_->index(rows - 1);
  // When no line was added, the user's selection is left untouched.
  if (newestShown_ == newest) {
    return;
  }
  QItemSelectionModel* selection = list_->selectionModel();
  // Only the line this method selected last is deselected; lines the user picked stay selected.
  if (newestShown_.isValid()) {
    selection->select(newestShown_, QItemSelectionModel::Deselect);
  }
  selection->setCurrentIndex(newest, QItemSelectionModel::Select);
  newestShown_ = newest;
  list_->scrollTo(newest);
}

std::vector<int> LogWindow::SelectedRows() const {
  std::vector<int> rows;
  // The indices come in selection order, not sorted. Delete sorts and deduplicates them itself.
  for (const QModelIndex& index : list_->selectionModel()->selectedIndexes()) {
    rows.push_back(index.row());
  }
  return rows;
}

std::vector<std::size_t> LogWindow::SelectedLines() const {
  const std::vector<int> rows = SelectedRows();
  return {rows.begin(), rows.end()};
}

void LogWindow::PutOnClipboard(const std::string& text) {
  QGuiApplication::clipboard()->setText(Text(text));
}

void LogWindow::ShowFileError(const LogFileError& error) {
  present_(QMessageBox::Critical, windowTitle(), Text(error.what()));
}

void LogWindow::NewLog() {
  listModel_->New();
}

void LogWindow::OpenLog() {
  const QString file = chooseOpenFile_(this);
  // An empty name means the dialog was cancelled.
  if (file.isEmpty()) {
    return;
  }
  try {
    listModel_->Open(PathOf(file));
  } catch (const LogFileError& error) {
    // Open throws before the log changes, so after the error box the list and selection stay as
    // they were.
    ShowFileError(error);
    return;
  }
  // The file's last line is selected and scrolled to, as after a run.
  SelectNewestLine();
}

void LogWindow::SaveLogAs() {
  const QString file = chooseSaveFile_(this);
  if (file.isEmpty()) {
    return;
  }
  try {
    // Saving reads the log directly; the list's rows do not change.
    log_.SaveAs(PathOf(file));
  } catch (const LogFileError& error) {
    ShowFileError(error);
  }
}

void LogWindow::CutLines() {
  // Cut goes through the list model so the removal is announced to the view.
  PutOnClipboard(listModel_->Cut(SelectedRows()));
}

void LogWindow::CopyLines() {
  // Copying reads the log directly and changes no rows.
  PutOnClipboard(log_.CopyText(SelectedLines()));
}

void LogWindow::DeleteLines() {
  listModel_->Delete(SelectedRows());
}

void LogWindow::SelectAllLines() {
  list_->selectAll();
}

void LogWindow::CountLines() {
  // The count covers the selected lines. Its CR LF breaks are folded to one line break each for
  // the box.
  present_(QMessageBox::Information, Text(kLogCountCaption),
           DisplayText(log_.CountText(SelectedLines())));
}

}  // namespace tarvella::gui
