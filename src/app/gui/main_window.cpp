// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/gui/main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>
#include <cmath>

#include "app/gui/run_beside_events.h"
#include "engine/ifo_source.h"
#include "engine/processing_run.h"
#include "platform/native_path.h"
#include "platform/source_files.h"
#include "platform/user_settings_store.h"
#include "project/disk_figure_text.h"
#include "report/colours.h"
#include "settings/path_shortening.h"
#include "settings/window_positions.h"
#include "version.h"

// Resources of a static library are registered by hand, outside any
// namespace.
static void InitIconResource() {
  // Q_INIT_RESOURCE must run before any ":/icons/..." path is loaded, so the constructor calls
  // this before setWindowIcon.
  Q_INIT_RESOURCE(tarvella3);
}

namespace tarvella::gui {

namespace {

constexpr const char* kWarningCaption = "Warning !";
constexpr const char* kRefusedText = "You have to cancel the processing first!";
// While a run lasts, Refresh redraws the disk figures and the elapsed time every five seconds; the
// timer starts in StartButtonClick and stops when the run returns.
constexpr int kRefreshIntervalMs = 5000;
// One frame of the tray animation every 150 ms; the timer runs only while the window sits in the
// tray during a run.
constexpr int kTrayIntervalMs = 150;

// Converts UTF-8 by explicit length, so the view needs no terminating null; an empty view gives an
// empty QString.
QString Q(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Rounds to the nearest whole percent, and a maximum of zero or below gives 0 instead of dividing
// by zero: 1 of 3 gives 33.3, shown as "33 %"; 2 of 3 gives 66.7, shown as "67 %".
QString Percent(qint64 position, qint64 maximum) {
  const qint64 percent = maximum <= 0 ? 0 : std::llround(100.0 * position / maximum);
  return QString::number(percent) + " %";
}

// The number in a status panel text such as "VOB ID: 3".
QString ValueAfterColon(const QString& text) {
  const qsizetype colon = text.indexOf(':');
  // "VOB ID: 3" gives "3"; a text without a colon comes back unchanged.
  return colon < 0 ? text : text.mid(colon + 1).trimmed();
}

// The object name lets the label be found by name with findChild.
QLabel* ValueLabel(const char* name) {
  auto* label = new QLabel;
  label->setObjectName(name);
  return label;
}

}  // namespace

// A null store or roots falls back to the user settings store and the system drive roots. engine_
// receives references to host_, *store_ and *roots_, so those members must be declared before
// engine_; C++ builds members in declaration order.
MainWindow::MainWindow(std::unique_ptr<SettingsStore> store, std::unique_ptr<DriveRoots> roots,
                       QWidget* parent)
    : QMainWindow(parent),
      host_(this),
      store_(store ? std::move(store) : MakeUserSettingsStore()),
      roots_(roots ? std::move(roots) : std::make_unique<SystemDriveRoots>()),
      engine_(host_, *store_, *roots_, {}) {
  setObjectName("frmMain");
  setWindowTitle(kTitle);
  InitIconResource();
  setWindowIcon(QIcon(":/icons/tarvella3.svg"));
  setAcceptDrops(true);
  BuildActions();
  BuildMenus();
  BuildToolBar();

  auto* body = new QWidget;
  auto* columns = new QHBoxLayout(body);
  // Index 0 is the idle view and index 1 the running view; IdleView and RunningView switch by
  // these indices, so the order of addWidget matters.
  views_ = new QStackedWidget;
  views_->addWidget(BuildIdleView());
  views_->addWidget(BuildRunningView());
  columns->addWidget(views_, 3);

  auto* side = new QVBoxLayout;
  aboutPanel_ = new QLabel(QString("<b>%1</b><br>version %2").arg(kTitle, kVersion));
  aboutPanel_->setObjectName("AboutPanel");
  aboutPanel_->setAlignment(Qt::AlignCenter);
  chart_ = new VobPieChart;
  // The chart stays hidden, with the about panel in its place, until OpenSource opens a disc.
  chart_->hide();
  vtsStatic_ = new QLabel;
  vtsStatic_->setObjectName("VTSStatic");
  vtsStatic_->setAlignment(Qt::AlignCenter);
  animation_ = new RunAnimation;
  side->addWidget(aboutPanel_, 1);
  side->addWidget(chart_, 1);
  side->addWidget(vtsStatic_);
  side->addWidget(animation_, 0, Qt::AlignCenter);
  columns->addLayout(side, 2);
  setCentralWidget(body);
  BuildStatusBar();
  setFixedSize(552, 380);

  refreshTimer_.setInterval(kRefreshIntervalMs);
  connect(&refreshTimer_, &QTimer::timeout, this, &MainWindow::Refresh);
  trayTimer_.setInterval(kTrayIntervalMs);
  connect(&trayTimer_, &QTimer::timeout, this, &MainWindow::TrayTick);
  // If the window icon is missing, the tray falls back to the first animation frame, so
  // TrayIconFrames must return at least one icon.
  trayIcons_ = TrayIconFrames();
  trayMenu_ = new QMenu(this);
  trayMenu_->addAction("About", this, &MainWindow::About);
  trayMenu_->addAction("Show", this, &MainWindow::ShowFromTray);
  trayMenu_->addAction("Exit", this, &MainWindow::TrayExit);
  tray_.setContextMenu(trayMenu_);
  tray_.setIcon(windowIcon().isNull() ? trayIcons_[0] : windowIcon());
  // A single or double click on the tray icon brings the window back.
  connect(&tray_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason why) {
    if (why == QSystemTrayIcon::DoubleClick || why == QSystemTrayIcon::Trigger) {
      ShowFromTray();
    }
  });
  // The log window is a child of this window and shows the engine's log model; it must exist
  // before ConnectHost, which wires linesShown to it.
  log_ = new LogWindow(engine_.Log(), this);
  optionsDialog_ = new OptionsDialog(
      engine_.Settings(),
      OptionsDialogBinding::MainProgram(
          [this] { engine_.LoadSettings(); }, [this] { return engine_.SaveSettings(); },
          [this] { engine_.RefreshVtsList(); },
          [this](std::string_view label) { engine_.host().ShowDestination(label); }),
      *roots_, this);
  // Connected here, not in BuildActions, because optionsDialog_ does not exist until just above.
  // Refresh afterwards redraws the disk figures for whatever destination the dialog left.
  connect(options_, &QAction::triggered, this, [this] {
    optionsDialog_->exec();
    Refresh();
  });
  connect(log_, &LogWindow::closedByUser, this, &MainWindow::LogWindowClosed);
  ConnectHost();
  // The window starts in the idle view, which also sets which actions are enabled.
  IdleView();
}

MainWindow::~MainWindow() = default;

void MainWindow::BuildActions() {
  // Each action gets a standard style icon and a shortcut, and is owned by this window.
  const auto make = [this](const QString& text, const QKeySequence& keys,
                           QStyle::StandardPixmap icon) {
    auto* action = new QAction(style()->standardIcon(icon), text, this);
    action->setShortcut(keys);
    return action;
  };
  source_ = make("&Source...", QKeySequence::Open, QStyle::SP_DirOpenIcon);
  connect(source_, &QAction::triggered, this, &MainWindow::ChooseSource);
  destination_ = make("&Destination...", QKeySequence("Ctrl+D"), QStyle::SP_DirIcon);
  connect(destination_, &QAction::triggered, this, &MainWindow::ChooseDestination);
  exit_ = make("E&xit", QKeySequence::Quit, QStyle::SP_DialogCloseButton);
  connect(exit_, &QAction::triggered, this, &MainWindow::ExitClicked);
  logWindow_ = make("&Log window", QKeySequence("Ctrl+L"), QStyle::SP_FileDialogDetailedView);
  logWindow_->setCheckable(true);
  connect(logWindow_, &QAction::triggered, this, &MainWindow::ToggleLogWindow);
  background_ = make("&Background", QKeySequence("Ctrl+B"), QStyle::SP_TitleBarMinButton);
  connect(background_, &QAction::triggered, this, &MainWindow::Background);
  // Where the desktop has no tray the window could never come back.
  background_->setEnabled(QSystemTrayIcon::isSystemTrayAvailable());
  // Start and Cancel are enabled and disabled by UpdateStart, never here.
  start_ = make("&Start", QKeySequence("F5"), QStyle::SP_MediaPlay);
  connect(start_, &QAction::triggered, this, &MainWindow::StartButtonClick);
  cancel_ = make("&Cancel", QKeySequence("Esc"), QStyle::SP_MediaStop);
  connect(cancel_, &QAction::triggered, this, &MainWindow::StopButtonClick);
  // options_ is connected in the constructor, once the dialog it opens has been built.
  options_ = make("&Options", QKeySequence("Ctrl+,"), QStyle::SP_FileDialogInfoView);
  help_ = make("&Help", QKeySequence::HelpContents, QStyle::SP_DialogHelpButton);
  connect(help_, &QAction::triggered, this, &MainWindow::Help);
  about_ = make("&About...", QKeySequence(), QStyle::SP_MessageBoxInformation);
  connect(about_, &QAction::triggered, this, &MainWindow::About);
}

void MainWindow::BuildMenus() {
  QMenu* file = menuBar()->addMenu("&File");
  file->addAction(source_);
  file->addAction(destination_);
  file->addSeparator();
  file->addAction(exit_);
  QMenu* view = menuBar()->addMenu("&View");
  view->addAction(logWindow_);
  view->addAction(background_);
  QMenu* run = menuBar()->addMenu("&Run");
  run->addAction(start_);
  run->addAction(cancel_);
  QMenu* options = menuBar()->addMenu("&Options");
  options->addAction(options_);
  QMenu* help = menuBar()->addMenu("&Help");
  help->addAction(help_);
  help->addSeparator();
  help->addAction(about_);
}

void MainWindow::BuildToolBar() {
  QToolBar* bar = addToolBar("Tool bar");
  bar->setObjectName("ToolBar1");
  bar->setMovable(false);
  bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
  // The toolbar repeats the menu actions, so enabling or disabling an action affects both places.
  for (QAction* action :
       {source_, destination_, background_, start_, cancel_, options_, help_, exit_}) {
    bar->addAction(action);
  }
}

QWidget* MainWindow::BuildIdleView() {
  auto* panel = new QWidget;
  panel->setObjectName("SrcDstPanel");
  auto* layout = new QVBoxLayout(panel);

  auto* srcBox = new QGroupBox("Source");
  srcBox->setObjectName("SrcBox");
  auto* srcLayout = new QHBoxLayout(srcBox);
  srcLabel_ = ValueLabel("SrcLabel");
  // The folder buttons run the same slots as File > Source and File > Destination.
  auto* srcButton = new QPushButton(style()->standardIcon(QStyle::SP_DirOpenIcon), "");
  srcButton->setObjectName("SrcFolderImage");
  srcButton->setToolTip("Choose the source: a VIDEO_TS folder or its VIDEO_TS.IFO");
  connect(srcButton, &QPushButton::clicked, this, &MainWindow::ChooseSource);
  srcLayout->addWidget(srcButton);
  srcLayout->addWidget(srcLabel_, 1);

  auto* dstBox = new QGroupBox("Destination");
  dstBox->setObjectName("DstBox");
  auto* dstLayout = new QGridLayout(dstBox);
  dstLabel_ = ValueLabel("DstLabel");
  auto* dstButton = new QPushButton(style()->standardIcon(QStyle::SP_DirIcon), "");
  dstButton->setObjectName("DstFolderImage");
  dstButton->setToolTip("Choose the destination folder");
  connect(dstButton, &QPushButton::clicked, this, &MainWindow::ChooseDestination);
  capacityVal_ = ValueLabel("CapacityVal");
  freeSpaceVal_ = ValueLabel("FreeSpaceVal");
  dstLayout->addWidget(dstButton, 0, 0);
  dstLayout->addWidget(dstLabel_, 0, 1, 1, 3);
  dstLayout->addWidget(new QLabel("Capacity:"), 1, 1);
  dstLayout->addWidget(capacityVal_, 1, 2);
  dstLayout->addWidget(new QLabel("Free Space:"), 2, 1);
  dstLayout->addWidget(freeSpaceVal_, 2, 2);
  dstLayout->setColumnStretch(3, 1);

  startButton_ = new QPushButton(style()->standardIcon(QStyle::SP_MediaPlay), "Start");
  startButton_->setObjectName("StartButton");
  startButton_->setMinimumHeight(44);
  connect(startButton_, &QPushButton::clicked, this, &MainWindow::StartButtonClick);

  layout->addWidget(srcBox);
  layout->addWidget(dstBox);
  layout->addWidget(startButton_, 0, Qt::AlignHCenter);
  layout->addStretch(1);
  return panel;
}

QWidget* MainWindow::BuildRunningView() {
  auto* running = new QWidget;
  auto* layout = new QVBoxLayout(running);

  auto* info = new QGroupBox;
  info->setObjectName("InfoPanel");
  auto* grid = new QGridLayout(info);
  destFolder_ = ValueLabel("DestFolder");
  capacityValue_ = ValueLabel("CapacityValue");
  freeSpaceValue_ = ValueLabel("FreeSpaceValue");
  vobIdValue_ = ValueLabel("VobIdValue");
  cellIdValue_ = ValueLabel("CellIdValue");
  elapsedValue_ = ValueLabel("ElapsedValue");
  grid->addWidget(destFolder_, 0, 0, 1, 2);
  // Rows 1 to 5 of the grid take these captions and values; row 0 holds the destination folder
  // across both columns.
  const std::array<std::pair<const char*, QLabel*>, 5> rows{{
      {"Capacity of the disk: ", capacityValue_},
      {"Free space on the disk: ", freeSpaceValue_},
      {"VOB ID Time: ", vobIdValue_},
      {"CELL ID Time: ", cellIdValue_},
      {"Time Elapsed: ", elapsedValue_},
  }};
  int row = 1;
  for (const auto& [caption, value] : rows) {
    grid->addWidget(new QLabel(caption), row, 0);
    grid->addWidget(value, row, 1);
    ++row;
  }

  auto* progress = new QGroupBox;
  progress->setObjectName("ProgressPanel");
  auto* bars = new QGridLayout(progress);
  currentProgress_ = new QProgressBar;
  currentProgress_->setObjectName("CurrentProgress");
  totalProgress_ = new QProgressBar;
  totalProgress_->setObjectName("TotalProgress");
  for (QProgressBar* bar : {currentProgress_, totalProgress_}) {
    bar->setTextVisible(false);
    // A range of 0 to 10000 gives the bars hundredths of a percent; OnProgress scales to it.
    bar->setRange(0, 10000);
  }
  curProcent_ = ValueLabel("CurProcent");
  totalProcent_ = ValueLabel("TotalProcent");
  auto* stop = new QPushButton(style()->standardIcon(QStyle::SP_MediaStop), "Cancel");
  stop->setObjectName("StopButton");
  connect(stop, &QPushButton::clicked, this, &MainWindow::StopButtonClick);
  bars->addWidget(currentProgress_, 0, 0);
  bars->addWidget(curProcent_, 0, 1);
  bars->addWidget(totalProgress_, 1, 0);
  bars->addWidget(totalProcent_, 1, 1);
  bars->addWidget(stop, 2, 0, 1, 2, Qt::AlignRight);

  layout->addWidget(info);
  layout->addWidget(progress);
  layout->addStretch(1);
  return running;
}

void MainWindow::BuildStatusBar() {
  // Widths of the four status panels. statusPanels_ is indexed alongside kWidths, so it must not
  // hold more than four labels. Only panel 0 stretches.
  constexpr std::array<int, 4> kWidths{285, 70, 70, 50};
  for (std::size_t i = 0; i < statusPanels_.size(); ++i) {
    statusPanels_[i] = new QLabel;
    statusPanels_[i]->setObjectName(QString("StatusPanel%1").arg(i));
    statusPanels_[i]->setMinimumWidth(kWidths[i]);
    // Panels 1 and 2 carry the VOB and cell texts that OnStatus also copies into the running view.
    if (i == 1 || i == 2) {
      statusPanels_[i]->setAlignment(Qt::AlignCenter);
    }
    statusBar()->addWidget(statusPanels_[i], i == 0 ? 1 : 0);
  }
  statusBar()->setObjectName("StatusBox");
}

void MainWindow::ConnectHost() {
  connect(&host_, &GuiHost::progressChanged, this, &MainWindow::OnProgress);
  connect(&host_, &GuiHost::statusChanged, this, &MainWindow::OnStatus);
  connect(&host_, &GuiHost::sourceChanged, srcLabel_, &QLabel::setText);
  // A new destination can change whether Start is allowed, so UpdateStart runs again.
  connect(&host_, &GuiHost::destinationChanged, this, [this](const QString& text) {
    dstLabel_->setText(text);
    UpdateStart();
  });
  // Both receivers hear linesShown, in connection order: first the log window, then OnLinesShown.
  connect(&host_, &GuiHost::linesShown, log_, &LogWindow::ShowNewLines);
  connect(&host_, &GuiHost::linesShown, this, &MainWindow::OnLinesShown);
}

void MainWindow::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // FirstShow runs once per lifetime, not again when the window comes back from the tray.
  if (!firstShowDone_) {
    firstShowDone_ = true;
    FirstShow();
  }
}

void MainWindow::FirstShow() {
  // Following starts before LoadGeometry moves this window, so that move, through moveEvent,
  // already places the log. The explicit PlaceBelow then puts the log below the final frame,
  // replacing any saved log position.
  log_->FollowBelow(this);
  engine_.Log().LogMessage(LogCategory::Info, "Kestrune Tarvella Version 3.0 Freeware is started!",
                           colours::kBlue);
  // Settings must be loaded before LogVisible and LastOpenProjectPath are read below.
  engine_.LoadSettings();
  LoadGeometry();
  log_->PlaceBelow(frameGeometry());
  logWindow_->setChecked(engine_.Settings().LogVisible);
  log_->setVisible(engine_.Settings().LogVisible);
  // Start waits for a disc.
  engine_.Settings().LastOpenPath.clear();
  // While LastOpenPath is empty, UpdateStart keeps Start disabled.
  dstLabel_->setText(
      Q(ShortenPathForLabel(engine_.Settings().LastOpenProjectPath, kPathLabelLength)));
  srcLabel_->setText("Select source folder");
  UpdateStart();
  Refresh();
}

// FindIfoSource resolves a folder, its parent or an IFO file. If nothing is found, a warning is
// shown and the engine is left untouched. The chart is filled from the IFO's own folder only when
// the engine opens the disc. Start state and disk figures are refreshed either way.
bool MainWindow::OpenSource(const std::filesystem::path& path) {
  const std::optional<std::filesystem::path> ifo = FindIfoSource(path);
  if (!ifo) {
    host_.ShowMessage("No DVD-Video folder here: " + path.string() +
                          "\nChoose a VIDEO_TS folder, the folder that holds it, or an IFO file.",
                      kPlainMessageCaption, MessageIcon::Warning);
    return false;
  }
  const bool opened = engine_.OpenDisc(*ifo);
  if (opened) {
    chart_->SetFiles(ChartVobFiles(ifo->parent_path()));
    aboutPanel_->hide();
    chart_->show();
  }
  UpdateStart();
  Refresh();
  return opened;
}

void MainWindow::ChooseSource() {
  // A set chooseSource_ hook replaces the modal dialog. An empty result means the dialog was
  // cancelled, and nothing is opened.
  const QString file =
      chooseSource_ ? chooseSource_()
                    : QFileDialog::getOpenFileName(
                          this, "Open DVD", Q(engine_.Settings().LastOpenPath),
                          "VIDEO_TS.IFO (VIDEO_TS.IFO video_ts.ifo);;IFO files (*.IFO *.ifo)");
  if (!file.isEmpty()) {
    OpenSource(file.toStdString());
  }
}

void MainWindow::ChooseDestination() {
  const QString folder = chooseDestination_
                             ? chooseDestination_()
                             : QFileDialog::getExistingDirectory(this, "Select destination path:");
  if (!folder.isEmpty()) {
    SetDestination(folder);
  }
}

void MainWindow::SetDestination(const QString& folder) {
  // The stored path always ends in a separator, so later parts can be appended directly.
  const std::string path = WithTrailingSeparator(folder.toStdString());
  dstLabel_->setText(Q(ShortenPathForLabel(path, kPathLabelLength)));
  engine_.SaveSettings();
  engine_.Settings().LastOpenProjectPath = path;
  engine_.SaveSettings();
  UpdateStart();
  Refresh();
}

// Start is enabled only while idle and when LastOpenPath names an existing folder. Cancel is
// enabled only during a run. Source, Destination and Options are locked while a run lasts.
void MainWindow::UpdateStart() {
  const std::string& source = engine_.Settings().LastOpenPath;
  const bool sourceExists = !source.empty() && SourceEntryKindOf(source) == SourceEntryKind::Folder;
  const bool idle = !processing_;
  start_->setEnabled(idle && sourceExists);
  startButton_->setEnabled(idle && sourceExists);
  cancel_->setEnabled(processing_);
  for (QAction* action : {source_, destination_, options_}) {
    action->setEnabled(idle);
  }
}

// Clears the VOB and cell values so that a finished run's last figures do not stay in the running
// view.
void MainWindow::IdleView() {
  views_->setCurrentIndex(0);
  animation_->SetPhase(RunPhase::Idle);
  animation_->Stop();
  vtsStatic_->show();
  vobIdValue_->clear();
  cellIdValue_->clear();
  UpdateStart();
}

// The running view copies the already shortened destination text. Both bars and both percentages
// restart from zero.
void MainWindow::RunningView() {
  views_->setCurrentIndex(1);
  destFolder_->setText(dstLabel_->text());
  animation_->SetPhase(RunPhase::Processing);
  for (QProgressBar* bar : {currentProgress_, totalProgress_}) {
    bar->setValue(0);
  }
  curProcent_->setText("0 %");
  totalProcent_->setText("0 %");
  UpdateStart();
  Refresh();
}

// When no disk figures are found, the labels keep their previous text.
void MainWindow::Refresh() {
  // A destination is often made only when the run starts: the figures then
  // come from the folder above it.
  if (const auto figures = FolderDiskFigures(engine_.Settings().LastOpenProjectPath, *roots_)) {
    const QString capacity = Q(GigabytesText(figures->capacity));
    const QString free = Q(GigabytesText(figures->free));
    capacityValue_->setText(capacity);
    capacityVal_->setText(capacity);
    freeSpaceValue_->setText(free);
    freeSpaceVal_->setText(free);
  }
  if (processing_) {
    elapsedValue_->setText(ElapsedText());
  }
}

// An unstarted clock gives 00:00:00. A run of 3725 s gives 3725/3600 = 1 hour, 3725/60 % 60 = 2
// minutes and 3725 % 60 = 5 seconds: "01:02:05". Beyond 99 hours the hour field widens.
QString MainWindow::ElapsedText() const {
  const qint64 seconds = runClock_.isValid() ? runClock_.elapsed() / 1000 : 0;
  return QString("%1:%2:%3")
      .arg(seconds / 3600, 2, 10, QChar('0'))
      .arg(seconds / 60 % 60, 2, 10, QChar('0'))
      .arg(seconds % 60, 2, 10, QChar('0'));
}

// The whole run happens inside this call. While it lasts, processing_ is true, and Cancel, close,
// Exit and drops check it; the guard refuses a second start.
void MainWindow::StartButtonClick() {
  if (processing_ || !start_->isEnabled()) {
    return;
  }
  engine_.ClearAbort();
  processing_ = true;
  runClock_.start();
  totalPercent_ = 0;
  refreshTimer_.start();
  chart_->ResetColours();
  RunningView();
  animation_->Start();
  bool completed = false;
  // completed is captured by reference and holds RunProcessing's result once RunBesideEvents
  // returns.
  RunBesideEvents([this, &completed] { completed = RunProcessing(engine_); });
  host_.Flush();
  lastRunCompleted_ = completed;

  // A Cancel answered just as the run reached its end came too late.
  const bool aborted = engine_.Aborted() && !completed;
  // A run that ended while the window was in the tray brings the window back.
  ShowFromTray();
  // processing_ must be false before IdleView, because UpdateStart, called from IdleView, reads it
  // to re-enable the actions.
  processing_ = false;
  IdleView();
  refreshTimer_.stop();
  trayTimer_.stop();
  setWindowTitle(kTitle);
  for (QLabel* panel : statusPanels_) {
    panel->clear();
  }
  // After an aborted run the chart keeps its colours; after any other end they are reset.
  if (!aborted) {
    chart_->ResetColours();
  }
  // AutoExit: a run that went to its end closes the program, as its close
  // would (settings and window positions saved). A batch run is closed by
  // its session once it has reported.
  if (!aborted && engine_.Settings().AutoExit && !engine_.BatchMode()) {
    close();
  }
}

void MainWindow::StopButtonClick() {
  // Does nothing when idle, or when an abort is already under way, so a second Cancel does not ask
  // again.
  if (!processing_ || engine_.Aborted()) {
    return;
  }
  const GuiHost::RunHold hold(host_);
  if (host_.Ask("Do you want to abort process ?", kWarningCaption, AskButtons::OkCancel,
                MessageIcon::Warning) == AskAnswer::Ok) {
    engine_.Abort();
    setWindowTitle(kTitle);
  }
}

// A bar number other than Total updates the current bar. Example: position 250 of 1000 sets the
// bar to 10000*250/1000 = 2500 and the text to "25 %". The Total position and maximum are always
// recorded, but the window title changes only during a run.
void MainWindow::OnProgress(int bar, qint64 position, qint64 maximum) {
  QProgressBar* progress =
      bar == static_cast<int>(ProgressBar::Total) ? totalProgress_ : currentProgress_;
  QLabel* percent = bar == static_cast<int>(ProgressBar::Total) ? totalProcent_ : curProcent_;
  progress->setValue(maximum <= 0 ? 0
                                  : static_cast<int>(std::llround(10000.0 * position / maximum)));
  percent->setText(Percent(position, maximum));
  if (bar == static_cast<int>(ProgressBar::Total)) {
    totalMaximum_ = maximum;
    totalPosition_ = position;
  }
  if (bar == static_cast<int>(ProgressBar::Total) && processing_) {
    totalPercent_ = maximum <= 0 ? 0 : static_cast<int>(std::llround(100.0 * position / maximum));
    setWindowTitle(QString("%1 - %2 %").arg(kTitle).arg(totalPercent_));
  }
}

void MainWindow::OnStatus(int panel, const QString& text) {
  // Panel numbers outside the four status panels are ignored.
  if (panel < 0 || panel >= static_cast<int>(statusPanels_.size())) {
    return;
  }
  statusPanels_[static_cast<std::size_t>(panel)]->setText(text);
  // The checks run in order and only the first match applies: an open-VOB text on panel 0
  // highlights the chart with the rest of the text, a milestone goes to vtsStatic_, and only
  // otherwise do panels 1 and 2 fill the VOB and cell values.
  if (panel == 0 && text.startsWith(Q(kOpenVobStatus))) {
    chart_->Highlight(text.mid(static_cast<qsizetype>(kOpenVobStatus.size())));
  } else if (IsMilestoneStatus(panel, text.toStdString())) {
    vtsStatic_->setText(text);
  } else if (panel == 1) {
    vobIdValue_->setText(ValueAfterColon(text));
  } else if (panel == 2) {
    cellIdValue_->setText(ValueAfterColon(text));
  }
}

// Captions are matched by their ending, so any text before the phrase is ignored. When one batch
// holds both phrases, the later caption sets the phase.
void MainWindow::OnLinesShown(const QStringList& captions) {
  for (const QString& caption : captions) {
    if (caption.endsWith("Starting Subpictures convertion ...")) {
      animation_->SetPhase(RunPhase::Subpictures);
    } else if (caption.endsWith("Starting data format extraction ...")) {
      animation_->SetPhase(RunPhase::Script);
    }
  }
}

// The choice is saved at once. A log that is shown again is placed below this window only while it
// still follows.
void MainWindow::ToggleLogWindow(bool visible) {
  engine_.Settings().LogVisible = visible;
  log_->setVisible(visible);
  if (visible) {
    KeepLogBelow();
  }
  engine_.SaveSettings();
}

// Keeps the menu check and the saved setting in step when the user closes the log window itself.
void MainWindow::LogWindowClosed() {
  logWindow_->setChecked(false);
  engine_.Settings().LogVisible = false;
  engine_.SaveSettings();
}

// A log the user has moved away no longer follows and stays where it is.
void MainWindow::KeepLogBelow() {
  if (log_ != nullptr && log_->following()) {
    log_->PlaceBelow(frameGeometry());
  }
}

void MainWindow::moveEvent(QMoveEvent* event) {
  QMainWindow::moveEvent(event);
  KeepLogBelow();
}

void MainWindow::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  KeepLogBelow();
}

// The main position is used only when both coordinates are stored, and the log geometry only when
// all four values are; otherwise the log takes this window's width and a height of 240.
void MainWindow::LoadGeometry() {
  const MainGeometry geometry = LoadMainGeometry(*store_);
  if (geometry.MainTop && geometry.MainLeft) {
    move(*geometry.MainLeft, *geometry.MainTop);
  }
  if (geometry.LogTop && geometry.LogLeft && geometry.LogWidth && geometry.LogHeight) {
    log_->setGeometry(*geometry.LogLeft, *geometry.LogTop, *geometry.LogWidth, *geometry.LogHeight);
  } else {
    log_->resize(width(), 240);
  }
}

void MainWindow::SaveGeometry() {
  const QRect log = log_->geometry();
  SaveMainGeometry(*store_, {.MainTop = y(),
                             .MainLeft = x(),
                             .LogTop = log.y(),
                             .LogLeft = log.x(),
                             .LogWidth = log.width(),
                             .LogHeight = log.height()});
}

// Without a tray the window could not come back, so the command does nothing. The tray animates
// only while a run goes on.
void MainWindow::Background() {
  if (!QSystemTrayIcon::isSystemTrayAvailable()) {
    return;
  }
  tray_.setToolTip(kTitle);
  tray_.show();
  hide();
  log_->hide();
  if (processing_) {
    trayTimer_.start();
  }
}

// The log reappears only if the View menu says it should.
void MainWindow::ShowFromTray() {
  trayTimer_.stop();
  tray_.hide();
  show();
  raise();
  activateWindow();
  if (logWindow_->isChecked()) {
    log_->show();
  }
}

// The frames cycle modulo their count: with four frames they run 0, 1, 2, 3, 0. The frame index is
// advanced after use, so the tick shows the current frame first.
void MainWindow::TrayTick() {
  QString tip = QString("%1 - %2 %").arg(kTitle).arg(totalPercent_);
  if (processing_) {
    tip += " Elapsed: " + ElapsedText();
  }
  tray_.setToolTip(tip);
  tray_.setIcon(trayIcons_[static_cast<std::size_t>(trayFrame_)]);
  trayFrame_ = (trayFrame_ + 1) % static_cast<int>(trayIcons_.size());
}

// During a run, Exit from the tray asks to cancel the run instead of closing.
void MainWindow::TrayExit() {
  if (processing_) {
    StopButtonClick();
    return;
  }
  ShowFromTray();
  close();
}

void MainWindow::ExitClicked() {
  if (processing_) {
    RefuseWhileProcessing();
    return;
  }
  close();
}

void MainWindow::RefuseWhileProcessing() {
  host_.ShowMessage(kRefusedText, kWarningCaption, MessageIcon::Warning);
}

// Closing is refused during a run. Otherwise the log stops following before the geometry is saved
// and the log is hidden.
void MainWindow::closeEvent(QCloseEvent* event) {
  if (processing_) {
    event->ignore();
    RefuseWhileProcessing();
    return;
  }
  engine_.Log().LogMessage(LogCategory::Info, "Sorelith is closed!", colours::kBlue);
  engine_.SaveSettings();
  trayTimer_.stop();
  tray_.hide();
  log_->StopFollowing();
  SaveGeometry();
  log_->hide();
  event->accept();
}

void MainWindow::About() {
  QMessageBox::about(this, "About",
                     QString("<b>%1</b><p>Version %2</p><p>Turns a DVD-Video folder back into the "
                             "material of a Scenarist project.</p>")
                         .arg(kTitle, kVersion));
}

void MainWindow::Help() {
  QMessageBox::information(
      this, "Help",
      "Source...: choose a VIDEO_TS folder (or its VIDEO_TS.IFO); you can also drop the folder "
      "on this window.\nDestination...: the folder the project is written to.\nStart: "
      "demultiplexes the disc, converts the subpictures and writes the Scenarist script.\n"
      "Options: how menus and titles are demultiplexed and what is written.");
}

// Drags are accepted only while idle and only when they carry URLs.
void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
  if (!processing_ && event->mimeData()->hasUrls()) {
    event->acceptProposedAction();
  }
}

// Only the first URL is used, and only when it is a local file.
void MainWindow::dropEvent(QDropEvent* event) {
  const QList<QUrl> urls = event->mimeData()->urls();
  if (processing_ || urls.isEmpty() || !urls.front().isLocalFile()) {
    return;
  }
  event->acceptProposedAction();
  OpenSource(urls.front().toLocalFile().toStdString());
}

}  // namespace tarvella::gui
