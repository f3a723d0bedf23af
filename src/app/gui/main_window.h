// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QAction>
#include <QElapsedTimer>
#include <QLabel>
#include <QMainWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QSystemTrayIcon>
#include <QTimer>
#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <utility>

#include "app/gui/gui_host.h"
#include "app/gui/log_window.h"
#include "app/gui/options_dialog.h"
#include "app/gui/run_animation.h"
#include "app/gui/vob_pie_chart.h"
#include "engine/engine.h"
#include "platform/drive_roots.h"
#include "platform/settings_store.h"

namespace tarvella::gui {

// The program's main window: the user chooses the source and destination,
// starts and cancels a run and watches its progress; it can hide into the
// tray. A run goes on a thread of its own and reaches the window through
// the host; while it runs, the window touches the engine only to cancel it
// and to read the settings the run leaves alone.
class MainWindow final : public QMainWindow {
  Q_OBJECT

 public:
  static constexpr const char* kTitle = "Tarvella 3.0 Freeware";

  // `store` holds the user's settings; `roots` the volumes a destination
  // may lie on.
  explicit MainWindow(std::unique_ptr<SettingsStore> store = nullptr,
                      std::unique_ptr<DriveRoots> roots = nullptr, QWidget* parent = nullptr);
  ~MainWindow() override;

  Engine& engine() { return engine_; }
  GuiHost& host() { return host_; }
  bool Processing() const { return processing_; }
  // Whether the last run reached its end with every file written.
  bool LastRunCompleted() const { return lastRunCompleted_; }
  // The total bar as the batch runner asks for it: maximum 100, position 0
  // before the first run.
  std::pair<qint64, qint64> TotalProgress() const { return {totalMaximum_, totalPosition_}; }

  // Opens the disc a path names: an IFO file, a VIDEO_TS folder or its
  // parent. False when it names none, or the IFO could not be read.
  bool OpenSource(const std::filesystem::path& path);
  // Makes `folder` the destination, as the Destination... action does.
  void SetDestination(const QString& folder);

  // What the Source... and Destination... dialogs would answer; tests give
  // their own so that no dialog opens. An empty text is a cancelled dialog.
  using PathChooser = std::function<QString()>;
  void SetSourceChooser(PathChooser chooser) { chooseSource_ = std::move(chooser); }
  void SetDestinationChooser(PathChooser chooser) { chooseDestination_ = std::move(chooser); }
  QAction* SourceAction() const { return source_; }
  QAction* DestinationAction() const { return destination_; }

  // The actions, for the tests and the tray.
  QAction* StartAction() const { return start_; }
  QAction* CancelAction() const { return cancel_; }
  QAction* BackgroundAction() const { return background_; }
  QAction* ExitAction() const { return exit_; }
  QMenu* TrayMenu() const { return trayMenu_; }
  QAction* LogWindowAction() const { return logWindow_; }
  LogWindow& Log() { return *log_; }
  OptionsDialog& Options() { return *optionsDialog_; }
  QAction* OptionsAction() const { return options_; }

 public slots:
  void StartButtonClick();
  void StopButtonClick();
  void ShowFromTray();
  void TrayExit();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void BuildActions();
  void BuildMenus();
  void BuildToolBar();
  QWidget* BuildIdleView();
  QWidget* BuildRunningView();
  void BuildStatusBar();
  void ConnectHost();
  void FirstShow();

  void ToggleLogWindow(bool visible);
  void LogWindowClosed();
  void KeepLogBelow();
  void LoadGeometry();
  void SaveGeometry();
  void ChooseSource();
  void ChooseDestination();
  void Background();
  void About();
  void Help();
  void ExitClicked();

  void IdleView();
  void RunningView();
  void UpdateStart();
  void Refresh();
  void TrayTick();
  void OnProgress(int bar, qint64 position, qint64 maximum);
  void OnStatus(int panel, const QString& text);
  void OnLinesShown(const QStringList& captions);
  QString ElapsedText() const;
  void RefuseWhileProcessing();

  GuiHost host_;
  std::unique_ptr<SettingsStore> store_;
  std::unique_ptr<DriveRoots> roots_;
  Engine engine_;

  QAction* source_ = nullptr;
  QAction* destination_ = nullptr;
  QAction* exit_ = nullptr;
  QAction* logWindow_ = nullptr;
  QAction* background_ = nullptr;
  QAction* start_ = nullptr;
  QAction* cancel_ = nullptr;
  QAction* options_ = nullptr;
  QAction* help_ = nullptr;
  QAction* about_ = nullptr;

  QStackedWidget* views_ = nullptr;
  QLabel* srcLabel_ = nullptr;
  QLabel* dstLabel_ = nullptr;
  QLabel* capacityVal_ = nullptr;
  QLabel* freeSpaceVal_ = nullptr;
  QPushButton* startButton_ = nullptr;
  QLabel* destFolder_ = nullptr;
  QLabel* capacityValue_ = nullptr;
  QLabel* freeSpaceValue_ = nullptr;
  QLabel* vobIdValue_ = nullptr;
  QLabel* cellIdValue_ = nullptr;
  QLabel* elapsedValue_ = nullptr;
  QProgressBar* currentProgress_ = nullptr;
  QProgressBar* totalProgress_ = nullptr;
  QLabel* curProcent_ = nullptr;
  QLabel* totalProcent_ = nullptr;
  QLabel* vtsStatic_ = nullptr;
  QLabel* aboutPanel_ = nullptr;
  VobPieChart* chart_ = nullptr;
  RunAnimation* animation_ = nullptr;
  std::array<QLabel*, 4> statusPanels_{};

  QTimer refreshTimer_;
  QTimer trayTimer_;
  QSystemTrayIcon tray_;
  QMenu* trayMenu_ = nullptr;
  LogWindow* log_ = nullptr;
  OptionsDialog* optionsDialog_ = nullptr;
  std::array<QIcon, 4> trayIcons_;
  int trayFrame_ = 0;

  PathChooser chooseSource_;
  PathChooser chooseDestination_;
  QElapsedTimer runClock_;
  int totalPercent_ = 0;
  qint64 totalMaximum_ = 100;
  qint64 totalPosition_ = 0;
  bool lastRunCompleted_ = false;
  bool processing_ = false;
  bool firstShowDone_ = false;
};

}  // namespace tarvella::gui
