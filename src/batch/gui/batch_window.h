// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QMainWindow>
#include <QString>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "batch/project_list_storage.h"
#include "platform/drive_roots.h"
#include "platform/settings_store.h"
#include "report/colours.h"
#include "report/log_sink.h"
#include "settings/settings_record.h"

class QAction;
class QCheckBox;
class QLabel;
class QMenu;
class QProgressBar;
class QPushButton;
class QTreeWidget;

namespace tarvella::gui {

class BatchLogList;

// The batch runner's window: the project list with its commands, the
// runner's log and the two progress bars. Every change of the list or of a
// project's state is stored at once, so a runner that dies keeps its list.
//
// What the batch run uses:
// - startRequested() and stopRequested(), from the Start/Stop button, the
//   Start menu item and F5; Start is only offered while the list has lines;
// - SetRunning(): the button reads "Stop" and the list and its commands
//   are closed while true;
// - Projects(), Store(): the projects in list order and the store that holds
//   their records ("Std_" + number, the hand-over key "Std_Active");
// - SelectProject(), SetProjectState() (shows the icon and stores it),
//   SetCurrentProgress(), SetTotalProgress(), Log(), ShutDownWhenFinished().
class BatchWindow final : public QMainWindow {
  Q_OBJECT

 public:
  static constexpr const char* kTitle = "Batch 2.0 for Tarvella";

  // The store holds the list and the project records; the roots are the
  // volumes an automatic destination may lie on. Both outlive the window.
  BatchWindow(SettingsStore& store, const DriveRoots& roots, QWidget* parent = nullptr);
  ~BatchWindow() override;

  const ProjectList& Projects() const { return list_.projects; }
  SettingsStore& Store() { return store_; }

  bool Running() const { return running_; }
  void SetRunning(bool running);
  void SetCurrentProgress(int maximum, int position);
  void SetTotalProgress(int maximum, int position);
  void Log(LogCategory category, std::string_view text, Colour colour = colours::kBlack);
  void SelectProject(std::size_t index);
  void SetProjectState(std::size_t index, ProjectState state);
  bool ShutDownWhenFinished() const { return list_.shutDownPC; }

  // Adds a project for every VIDEO_TS.IFO the names stand for, as a drop of
  // them does.
  void AddDropped(const std::vector<std::filesystem::path>& names);

  // What the file dialogs of Add and Source path would answer, given the
  // folder they open in; tests give their own so that no dialog opens. An
  // empty text is a cancelled dialog.
  using IfoChooser = std::function<QString(const QString& folder)>;
  void SetIfoChooser(IfoChooser chooser) { chooseIfo_ = std::move(chooser); }

  QTreeWidget* ProjectView() const { return tree_; }
  BatchLogList* LogView() const { return log_; }
  QPushButton* StartButton() const { return startButton_; }

 signals:
  void startRequested();
  void stopRequested();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  struct Commands;

  void BuildCommands();
  QWidget* BuildListPanel();
  QWidget* BuildButtonPanel();
  QWidget* BuildProgressPanel();
  void LoadList();
  void LoadGeometry();
  void SaveGeometry();
  void SaveList();
  void RefreshList(std::optional<std::size_t> selected);
  void UpdateCommands();
  std::optional<std::size_t> Selected() const;

  // The commands.
  void Add();
  void Delete();
  void DeleteAll();
  void MoveUp();
  void MoveDown();
  void ChangeSource();
  void EditOptions();
  void StartOrStop();
  void ResetDone();
  void Help();
  void About();

  // Adds the project of one IFO; why not, when it was refused.
  std::optional<QString> AddProjectFor(const std::filesystem::path& ifo);
  // Shows the options dialog on the options; true on "Ok".
  bool ShowOptionsDialog(SettingsRecord& options);
  // After a record could not be read: whether the user wants its defaults
  // shown (and stored on "Ok").
  bool ConfirmDefaultsFor(const std::string& problem);
  void Refuse(const QString& why);
  QString ChooseIfo(const QString& folder);

  SettingsStore& store_;
  const DriveRoots& roots_;
  StoredProjectList list_;
  bool running_ = false;

  QTreeWidget* tree_ = nullptr;
  BatchLogList* log_ = nullptr;
  QMenu* popup_ = nullptr;
  QPushButton* startButton_ = nullptr;
  QCheckBox* shutDown_ = nullptr;
  QCheckBox* showLog_ = nullptr;
  QCheckBox* showOptions_ = nullptr;
  QProgressBar* current_ = nullptr;
  QProgressBar* total_ = nullptr;
  std::unique_ptr<Commands> commands_;
  IfoChooser chooseIfo_;
};

}  // namespace tarvella::gui
