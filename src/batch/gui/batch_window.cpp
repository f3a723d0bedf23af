// SPDX-License-Identifier: GPL-2.0-or-later
#include "batch/gui/batch_window.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

#include "app/gui/options_dialog.h"
#include "batch/batch_keys.h"
#include "batch/batch_window_geometry.h"
#include "batch/dvd_folder_walk.h"
#include "batch/gui/batch_log_list.h"
#include "batch/gui/project_rows.h"
#include "batch/project_editing.h"
#include "batch/project_record.h"
#include "engine/ifo_source.h"
#include "version.h"

namespace tarvella::gui {

namespace {

// The window is never smaller than 800 by 600, even when the stored geometry asks for less.
constexpr int kMinimumWidth = 800;
constexpr int kMinimumHeight = 600;
// Lists the name in upper and in lower case.
constexpr const char* kIfoFilter = "VIDEO_TS.IFO (VIDEO_TS.IFO video_ts.ifo)";

// Takes the bytes as UTF-8 and uses the view's size, so the text need not end in a zero byte.
QString Text(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Adding the action to the window makes its shortcut work anywhere in the window, not only from
// the popup menu.
QAction* NewAction(QWidget* owner, const QString& text, const QKeySequence& shortcut) {
  auto* action = new QAction(text, owner);
  action->setShortcut(shortcut);
  owner->addAction(action);
  return action;
}

// A button that gives the action and follows its enabling.
QPushButton* ButtonFor(QAction* action, const QString& caption) {
  // The button has no parent yet; the layout it is added to gives it one.
  auto* button = new QPushButton(caption);
  QObject::connect(button, &QPushButton::clicked, action, &QAction::trigger);
  QObject::connect(action, &QAction::changed, button,
                   [button, action] { button->setEnabled(action->isEnabled()); });
  return button;
}

// One width per column, kColumnCount of them, in column order as the stored geometry keeps them.
std::vector<int> ColumnWidths(const QTreeWidget& tree) {
  std::vector<int> widths;
  for (int column = 0; column < kColumnCount; ++column) {
    widths.push_back(tree.columnWidth(column));
  }
  return widths;
}

}  // namespace

// The window's commands; each is shared by the popup menu, a button and its shortcut, so enabling
// or disabling it reaches all three.
struct BatchWindow::Commands {
  QAction* add = nullptr;
  QAction* remove = nullptr;
  QAction* removeAll = nullptr;
  QAction* moveUp = nullptr;
  QAction* moveDown = nullptr;
  QAction* source = nullptr;
  QAction* options = nullptr;
  QAction* start = nullptr;
  QAction* resetDone = nullptr;
  QAction* help = nullptr;
  QAction* about = nullptr;
  QAction* close = nullptr;
};

// The list and geometry are loaded only after the widgets exist, since loading sets the check
// boxes, the log's visibility and the tree's column widths.
BatchWindow::BatchWindow(SettingsStore& store, const DriveRoots& roots, QWidget* parent)
    : QMainWindow(parent), store_(store), roots_(roots), commands_(std::make_unique<Commands>()) {
  setObjectName("MStartForm");
  setWindowTitle(kTitle);
  setMinimumSize(kMinimumWidth, kMinimumHeight);
  resize(kMinimumWidth, kMinimumHeight);
  setAcceptDrops(true);

  // The actions must exist before the button panel, which makes one button for each.
  BuildCommands();
  auto* central = new QWidget(this);
  auto* layout = new QGridLayout(central);
  layout->addWidget(BuildListPanel(), 0, 0);
  layout->addWidget(BuildButtonPanel(), 0, 1);
  layout->addWidget(BuildProgressPanel(), 1, 0, 1, 2);
  layout->setColumnStretch(0, 1);
  setCentralWidget(central);

  LoadGeometry();
  LoadList();
  Log(LogCategory::Info, "Batch 2.0 for Tarvella loaded.");
  // The first line is selected when there is one, so the line commands start enabled.
  RefreshList(list_.projects.empty() ? std::nullopt : std::optional<std::size_t>(0));
  tree_->setFocus();
}

BatchWindow::~BatchWindow() = default;

void BatchWindow::BuildCommands() {
  Commands& c = *commands_;
  c.add = NewAction(this, "Add", Qt::Key_Insert);
  c.remove = NewAction(this, "Delete", Qt::Key_Delete);
  c.removeAll = NewAction(this, "Delete all", Qt::CTRL | Qt::Key_Delete);
  c.moveUp = NewAction(this, "Move Up", Qt::CTRL | Qt::Key_Up);
  c.moveDown = NewAction(this, "Move Down", Qt::CTRL | Qt::Key_Down);
  c.source = NewAction(this, "Source path", Qt::CTRL | Qt::Key_S);
  c.options = NewAction(this, "Options", Qt::CTRL | Qt::Key_O);
  c.start = NewAction(this, "Start", Qt::Key_F5);
  c.resetDone = NewAction(this, "Reset Done", Qt::CTRL | Qt::Key_R);
  c.help = NewAction(this, "Help", Qt::Key_F1);
  c.about = NewAction(this, "About", Qt::CTRL | Qt::Key_A);
  c.close = NewAction(this, "Close", Qt::CTRL | Qt::Key_E);

  // Each action calls one window method; the popup, the buttons and the shortcuts all go through
  // these connections.
  connect(c.add, &QAction::triggered, this, &BatchWindow::Add);
  connect(c.remove, &QAction::triggered, this, &BatchWindow::Delete);
  connect(c.removeAll, &QAction::triggered, this, &BatchWindow::DeleteAll);
  connect(c.moveUp, &QAction::triggered, this, &BatchWindow::MoveUp);
  connect(c.moveDown, &QAction::triggered, this, &BatchWindow::MoveDown);
  connect(c.source, &QAction::triggered, this, &BatchWindow::ChangeSource);
  connect(c.options, &QAction::triggered, this, &BatchWindow::EditOptions);
  // Start also serves as Stop while running; StartOrStop decides which request to emit.
  connect(c.start, &QAction::triggered, this, &BatchWindow::StartOrStop);
  connect(c.resetDone, &QAction::triggered, this, &BatchWindow::ResetDone);
  connect(c.help, &QAction::triggered, this, &BatchWindow::Help);
  connect(c.about, &QAction::triggered, this, &BatchWindow::About);
  // Close goes through closeEvent, which stores the list and the geometry.
  connect(c.close, &QAction::triggered, this, &QWidget::close);

  // The popup offers the same actions as the buttons, plus Help, which has no button of its own.
  popup_ = new QMenu(this);
  popup_->addActions({c.add, c.remove, c.removeAll});
  popup_->addSeparator();
  popup_->addActions({c.moveUp, c.moveDown});
  popup_->addSeparator();
  popup_->addActions({c.source, c.options});
  popup_->addSeparator();
  popup_->addActions({c.start, c.resetDone});
  popup_->addSeparator();
  popup_->addActions({c.help, c.about, c.close});
}

QWidget* BatchWindow::BuildListPanel() {
  tree_ = new QTreeWidget;
  tree_->setObjectName("ListView2");
  tree_->setRootIsDecorated(false);
  tree_->setUniformRowHeights(true);
  tree_->setAllColumnsShowFocus(true);
  tree_->setSelectionBehavior(QAbstractItemView::SelectRows);
  // Single selection keeps Selected() to one line.
  tree_->setSelectionMode(QAbstractItemView::SingleSelection);
  SetUpProjectColumns(*tree_);
  tree_->setContextMenuPolicy(Qt::CustomContextMenu);
  // The popup opens at the click, mapped from the viewport's coordinates to the screen's.
  connect(tree_, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { popup_->popup(tree_->viewport()->mapToGlobal(at)); });
  // The line commands follow the selection, so a click below the lines disables them.
  connect(tree_, &QTreeWidget::itemSelectionChanged, this, &BatchWindow::UpdateCommands);
  // Filtered for Esc; see eventFilter.
  tree_->installEventFilter(this);

  log_ = new BatchLogList;
  auto* splitter = new QSplitter(Qt::Vertical);
  splitter->setObjectName("ListPanel");
  splitter->addWidget(tree_);
  splitter->addWidget(log_);
  // The list takes three parts of the height, the log one.
  splitter->setStretchFactor(0, 3);
  splitter->setStretchFactor(1, 1);
  splitter->setChildrenCollapsible(false);
  return splitter;
}

QWidget* BatchWindow::BuildButtonPanel() {
  const Commands& c = *commands_;
  auto* panel = new QWidget;
  auto* buttons = new QVBoxLayout(panel);
  buttons->setContentsMargins(0, 0, 0, 0);
  const std::pair<QAction*, const char*> captions[] = {
      {c.add, "Add"},         {c.remove, "Delete"},      {c.removeAll, "Delete All"},
      {c.moveUp, "Move Up"},  {c.moveDown, "Move Down"}, {c.source, "Source path"},
      {c.options, "Options"}, {c.start, "Start"},        {c.resetDone, "Reset Done"},
      {c.about, "About"},     {c.close, "Close"},
  };
  for (const auto& [action, caption] : captions) {
    QPushButton* button = ButtonFor(action, caption);
    // Object names are the caption without spaces plus "Button", e.g. "Move Up" gives
    // "MoveUpButton".
    button->setObjectName(QString(caption).remove(' ') + "Button");
    if (action == c.start) {
      // Kept so that SetRunning can switch its caption between Start and Stop.
      startButton_ = button;
    }
    buttons->addWidget(button);
  }
  buttons->addStretch(1);

  shutDown_ = new QCheckBox("Shutdown PC\nwhen finished");
  shutDown_->setObjectName("ShutDownPC");
  showLog_ = new QCheckBox("Show Log");
  showLog_->setObjectName("ShowLog");
  showOptions_ = new QCheckBox("Show options");
  showOptions_->setObjectName("ShowOptions");
  for (QCheckBox* box : {shutDown_, showLog_, showOptions_}) {
    buttons->addWidget(box);
    // Toggling any box copies all three into the list, shows or hides the log and stores the list
    // at once.
    connect(box, &QCheckBox::toggled, this, [this] {
      list_.shutDownPC = shutDown_->isChecked();
      list_.showLog = showLog_->isChecked();
      list_.showOptions = showOptions_->isChecked();
      log_->setVisible(list_.showLog);
      SaveList();
    });
  }
  return panel;
}

QWidget* BatchWindow::BuildProgressPanel() {
  auto* panel = new QWidget;
  auto* bars = new QGridLayout(panel);
  bars->setContentsMargins(0, 0, 0, 0);
  current_ = new QProgressBar;
  current_->setObjectName("CurrentProgress");
  total_ = new QProgressBar;
  total_->setObjectName("TotalProgress");
  bars->addWidget(new QLabel("Current:"), 0, 0);
  bars->addWidget(current_, 0, 1);
  bars->addWidget(new QLabel("Total:"), 1, 0);
  bars->addWidget(total_, 1, 1);
  for (QProgressBar* bar : {current_, total_}) {
    // Both bars start at 0 of 100 until a batch sets their ranges.
    bar->setRange(0, 100);
    bar->setValue(0);
  }
  return panel;
}

void BatchWindow::LoadList() {
  list_ = LoadProjectList(store_);
  // Signals are blocked while the stored values are set, so setting a box does not store the list
  // again while it is being loaded.
  for (QCheckBox* box : {shutDown_, showLog_, showOptions_}) {
    box->blockSignals(true);
  }
  shutDown_->setChecked(list_.shutDownPC);
  showLog_->setChecked(list_.showLog);
  showOptions_->setChecked(list_.showOptions);
  for (QCheckBox* box : {shutDown_, showLog_, showOptions_}) {
    box->blockSignals(false);
  }
  // The toggled handler was bypassed, so the log's visibility is set here.
  log_->setVisible(list_.showLog);
}

void BatchWindow::LoadGeometry() {
  // The window's present place and size and the tree's present widths serve for every value the
  // store lacks.
  BatchWindowGeometry stored{.top = y(),
                             .left = x(),
                             .width = width(),
                             .height = height(),
                             .maximised = false,
                             .columnWidths = ColumnWidths(*tree_)};
  LoadBatchWindowGeometry(store_, stored);
  move(stored.left, stored.top);
  // A stored size below the minimum is raised to it, e.g. 640 by 480 becomes 800 by 600.
  resize(std::max(stored.width, kMinimumWidth), std::max(stored.height, kMinimumHeight));
  for (int column = 0; column < kColumnCount; ++column) {
    // columnWidths has kColumnCount entries, as it starts from ColumnWidths and loading only
    // replaces values.
    tree_->setColumnWidth(column, stored.columnWidths[static_cast<std::size_t>(column)]);
  }
  if (stored.maximised) {
    // Maximised on top of the restored normal place, so leaving the maximised state returns there.
    setWindowState(windowState() | Qt::WindowMaximized);
  }
}

void BatchWindow::SaveGeometry() {
  // A maximised window comes back maximised over the place it had before.
  const QRect normal = isMaximized() ? normalGeometry() : geometry();
  SaveBatchWindowGeometry(store_, {.top = normal.y(),
                                   .left = normal.x(),
                                   .width = normal.width(),
                                   .height = normal.height(),
                                   .maximised = isMaximized(),
                                   .columnWidths = ColumnWidths(*tree_)});
}

void BatchWindow::SaveList() {
  // A failed store is only logged in red; the list in memory stays as it is.
  if (!SaveProjectList(store_, list_)) {
    Log(LogCategory::Warning, "The project list could not be stored.", colours::kRed);
  }
}

// Options act on the template for new projects while no line is selected;
// a click below the lines leaves none selected, and so does Esc in the list.
bool BatchWindow::eventFilter(QObject* watched, QEvent* event) {
  // Esc clears the selection, and returning true keeps the key from reaching the tree.
  if (watched == tree_ && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
    tree_->clearSelection();
    return true;
  }
  return QMainWindow::eventFilter(watched, event);
}

void BatchWindow::closeEvent(QCloseEvent* event) {
  // The list and the geometry are stored on every close, and the close is always accepted, even
  // while a batch runs.
  SaveList();
  SaveGeometry();
  event->accept();
}

void BatchWindow::RefreshList(std::optional<std::size_t> selected) {
  // The tree is rebuilt from the list; a selection is restored only for an index still in range,
  // so an emptied list leaves none.
  ShowProjects(*tree_, list_.projects);
  if (selected && *selected < list_.projects.size()) {
    SelectProject(*selected);
  }
  UpdateCommands();
}

std::optional<std::size_t> BatchWindow::Selected() const {
  const QList<QTreeWidgetItem*> items = tree_->selectedItems();
  if (items.isEmpty()) {
    return std::nullopt;
  }
  // indexOfTopLevelItem gives -1 for an item that is not at top level, which counts as no
  // selection.
  const int index = tree_->indexOfTopLevelItem(items.first());
  return index < 0 ? std::nullopt : std::optional<std::size_t>(static_cast<std::size_t>(index));
}

void BatchWindow::UpdateCommands() {
  const Commands& c = *commands_;
  // While running, the line commands, Add and Options are off and the tree is disabled, so the
  // list cannot be edited under the batch; Help, About and Close stay as they are.
  const bool idle = !running_;
  const bool lineSelected = idle && Selected().has_value();
  for (QAction* action : {c.remove, c.removeAll, c.moveUp, c.moveDown, c.source, c.resetDone}) {
    action->setEnabled(lineSelected);
  }
  c.add->setEnabled(idle);
  c.options->setEnabled(idle);
  // Start stays enabled while running, as it then stops the batch.
  c.start->setEnabled(running_ || !list_.projects.empty());
  tree_->setEnabled(idle);
}

void BatchWindow::SetRunning(bool running) {
  running_ = running;
  // Action and button both carry the caption, as the button does not take the action's text.
  const QString caption = running ? "Stop" : "Start";
  commands_->start->setText(caption);
  startButton_->setText(caption);
  UpdateCommands();
}

void BatchWindow::SetCurrentProgress(int maximum, int position) {
  // A maximum of 0 would make Qt show a busy bar, which the execution avoids when it fills the
  // bars.
  current_->setRange(0, maximum);
  current_->setValue(position);
}

void BatchWindow::SetTotalProgress(int maximum, int position) {
  total_->setRange(0, maximum);
  total_->setValue(position);
}

void BatchWindow::Log(LogCategory category, std::string_view text, Colour colour) {
  log_->Add(category, text, colour);
}

void BatchWindow::SelectProject(std::size_t index) {
  // An index past the last line gives no item, and nothing is selected.
  QTreeWidgetItem* item = tree_->topLevelItem(static_cast<int>(index));
  if (item == nullptr) {
    return;
  }
  tree_->setCurrentItem(item);
  item->setSelected(true);
  tree_->scrollToItem(item);
}

void BatchWindow::SetProjectState(std::size_t index, ProjectState state) {
  if (index >= list_.projects.size()) {
    return;
  }
  // Stored at once, so a batch cut short keeps the states of the lines already ended.
  list_.projects.SetState(index, state);
  ShowProjectState(*tree_, index, state);
  SaveList();
}

QString BatchWindow::ChooseIfo(const QString& folder) {
  // A chooser set in chooseIfo_ replaces the file dialog.
  if (chooseIfo_) {
    return chooseIfo_(folder);
  }
  return QFileDialog::getOpenFileName(this, "Open", folder, kIfoFilter);
}

void BatchWindow::Refuse(const QString& why) {
  // Logged in red and also shown in a box the user must close.
  Log(LogCategory::Warning, why.toStdString(), colours::kRed);
  QMessageBox::warning(this, kTitle, why);
}

void BatchWindow::Add() {
  // An empty folder leaves the dialog's starting folder to Qt; cancelling gives an empty name and
  // nothing is added.
  const QString file = ChooseIfo({});
  if (file.isEmpty()) {
    return;
  }
  if (auto refused = AddProjectFor(file.toStdString())) {
    Refuse(*refused);
  }
}

void BatchWindow::AddDropped(const std::vector<std::filesystem::path>& names) {
  QStringList refusals;
  // Each dropped name may stand for several discs; refusals are gathered and shown in one box
  // after all were tried, instead of one box per disc.
  for (const std::filesystem::path& name : names) {
    for (const std::filesystem::path& ifo : FindDiscIfos(name)) {
      if (auto refused = AddProjectFor(ifo)) {
        Log(LogCategory::Warning, refused->toStdString(), colours::kRed);
        refusals << *refused;
      }
    }
  }
  if (!refusals.isEmpty()) {
    QMessageBox::warning(this, kTitle, refusals.join("\n\n"));
  }
}

std::optional<QString> BatchWindow::AddProjectFor(const std::filesystem::path& ifo) {
  ProjectRecord record;
  const ProjectRecordRead read =
      ReadProjectRecord(store_, TaskDefaultKey(), record, /*withOpenPath=*/false);
  // Only a damaged template refuses the addition; any other result goes on with what was read into
  // the record.
  if (read.status == ProjectRecordRead::Status::Damaged) {
    return Text(read.problem) +
           " No project was added. Choose Options with no project selected to set the options "
           "for new projects again.";
  }
  record.openPath = ifo.string();
  const std::string source = SourceFolderOf(ifo);
  // Options are prepared for the source before the dialog and settled after it, whether or not the
  // dialog is shown.
  PrepareProjectOptions(record.options, source, roots_);
  if (list_.showOptions) {
    // The dialog's result is not used here, so the project is added whichever button closes it.
    ShowOptionsDialog(record.options);
  }
  SettleProjectOptions(record.options, source, roots_);
  // AddProject gives either the new line's index or a refusal text.
  const auto added = AddProject(list_.projects, store_, record);
  if (const auto* refused = std::get_if<std::string>(&added)) {
    return Text(*refused);
  }
  // The new line is selected and shown.
  RefreshList(std::get<std::size_t>(added));
  tree_->setFocus();
  Log(LogCategory::Info, "New project added. Source: " + source);
  SaveList();
  return std::nullopt;
}

void BatchWindow::Delete() {
  const auto index = Selected();
  if (!index) {
    return;
  }
  // Logged before removal, while the line's source folder can still be read.
  Log(LogCategory::Info,
      "Project " + list_.projects.at(*index).sourceFolder + " was deleted by user.");
  list_.projects.Remove(*index);
  // The line above the deleted one is selected, else the first; after the only line is deleted,
  // RefreshList finds 0 out of range and selects nothing.
  RefreshList(*index > 0 ? *index - 1 : 0);
  SaveList();
}

void BatchWindow::DeleteAll() {
  // No confirmation is asked; the list is emptied and stored at once.
  list_.projects.Clear();
  RefreshList(std::nullopt);
  SaveList();
}

void BatchWindow::MoveUp() {
  if (const auto index = Selected()) {
    // MoveUp gives the line's new index, so the moved line stays selected.
    RefreshList(list_.projects.MoveUp(*index));
    SaveList();
  }
}

void BatchWindow::MoveDown() {
  if (const auto index = Selected()) {
    RefreshList(list_.projects.MoveDown(*index));
    SaveList();
  }
}

void BatchWindow::ChangeSource() {
  const auto index = Selected();
  if (!index) {
    return;
  }
  // The dialog opens in the line's current source folder.
  const QString file = ChooseIfo(Text(list_.projects.at(*index).sourceFolder));
  if (file.isEmpty()) {
    return;
  }
  // A refusal is shown, and the list is then neither redisplayed nor stored.
  if (auto refused =
          ChangeProjectSource(list_.projects, *index, store_, file.toStdString(), roots_)) {
    Refuse(Text(*refused));
    return;
  }
  RefreshList(*index);
  SaveList();
}

// True on Ok: the caller then shows the options although the record could not be read whole.
bool BatchWindow::ConfirmDefaultsFor(const std::string& problem) {
  const QString question =
      Text(problem) + "\n\nShow the default options instead? \"Ok\" in the options stores them.";
  return QMessageBox::question(this, kTitle, question, QMessageBox::Ok | QMessageBox::Cancel) ==
         QMessageBox::Ok;
}

bool BatchWindow::ShowOptionsDialog(SettingsRecord& options) {
  // The dialog edits the options in place; only Accepted counts as confirmation.
  OptionsDialog dialog(options, OptionsDialogBinding::BatchRunner(), roots_, this);
  return dialog.exec() == QDialog::Accepted;
}

void BatchWindow::EditOptions() {
  const auto index = Selected();
  if (!index) {
    // The options new projects start from.
    ProjectRecord record;
    const ProjectRecordRead read = ReadProjectRecord(store_, TaskDefaultKey(), record, false);
    // Only a damaged template asks first; Ok in the dialog stores the template, and Cancel leaves
    // the store as it was.
    if (read.status == ProjectRecordRead::Status::Damaged && !ConfirmDefaultsFor(read.problem)) {
      return;
    }
    if (ShowOptionsDialog(record.options)) {
      WriteProjectRecord(store_, TaskDefaultKey(), record);
    }
    return;
  }
  const BatchProject& project = list_.projects.at(*index);
  ProjectRecord record;
  const ProjectRecordRead read =
      ReadProjectRecord(store_, ProjectRecordKey(project.number), record, true);
  // For a project any read that is not whole asks first, whereas the template asks only when
  // damaged.
  if (!read.whole() && !ConfirmDefaultsFor(read.problem)) {
    return;
  }
  if (record.openPath.empty()) {
    const auto ifo = FindIfoSource(project.sourceFolder);
    // Without a stored open path, the IFO found in the source folder is used, else "VIDEO_TS.IFO"
    // appended to the folder, which ends in a separator.
    record.openPath = ifo ? ifo->string() : project.sourceFolder + "VIDEO_TS.IFO";
  }
  const std::string source = project.sourceFolder;
  PrepareProjectOptions(record.options, source, roots_);
  // Cancel leaves the stored record and the list untouched.
  if (!ShowOptionsDialog(record.options)) {
    return;
  }
  SettleProjectOptions(record.options, source, roots_);
  // StoreProjectOptions may refuse the edited options with a text for the user; the list is then
  // not redisplayed or stored.
  if (auto refused = StoreProjectOptions(list_.projects, *index, store_, record)) {
    Refuse(Text(*refused));
    return;
  }
  RefreshList(*index);
  SaveList();
}

void BatchWindow::StartOrStop() {
  if (running_) {
    emit stopRequested();
  } else if (!list_.projects.empty()) {
    emit startRequested();
  }
}

void BatchWindow::ResetDone() {
  // Every Done line is set to run again; the current selection is kept.
  list_.projects.ResetDone();
  RefreshList(Selected());
  SaveList();
}

void BatchWindow::Help() {
  QMessageBox::information(
      this, "Help",
      "Add DVD folders with Add, or drop files and folders on the window: every VIDEO_TS.IFO "
      "found becomes a project. Each project keeps its own destination and options (Options "
      "with a project selected); Options with no project selected sets the options new projects "
      "start from. Start runs Tarvella3 on every project not yet done, one after another.");
}

void BatchWindow::About() {
  QMessageBox::about(this, "About",
                     QString("<b>%1</b><br>version %2").arg(kTitle, tarvella::kVersion));
}

void BatchWindow::dragEnterEvent(QDragEnterEvent* event) {
  // Drops are refused while a batch runs, and only offers carrying URLs are taken.
  if (!running_ && event->mimeData()->hasUrls()) {
    event->acceptProposedAction();
  }
}

void BatchWindow::dropEvent(QDropEvent* event) {
  if (running_) {
    return;
  }
  std::vector<std::filesystem::path> names;
  for (const QUrl& url : event->mimeData()->urls()) {
    // Only local files count; other URLs are passed over without a message.
    if (url.isLocalFile()) {
      names.emplace_back(url.toLocalFile().toStdString());
    }
  }
  // The drop is accepted before the names are walked; an empty list of names adds nothing.
  event->acceptProposedAction();
  AddDropped(names);
}

}  // namespace tarvella::gui
