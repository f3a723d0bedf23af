// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QDialog>
#include <QString>
#include <functional>
#include <string_view>

#include "app/gui/options_controls.h"
#include "platform/drive_roots.h"
#include "settings/settings_record.h"

namespace tarvella::gui {

// Asks for a folder under the given caption; empty when the user cancels.
using FolderChooser = std::function<QString(QWidget* parent, const QString& caption)>;

// Whose options the dialog edits.
struct OptionsDialogBinding {
  enum class Owner {
    // The main program's settings: showing the dialog reloads them first,
    // "Ok" saves them and refreshes the VTS list.
    MainProgram,
    // A project record of the batch runner, which loads and saves it
    // itself; the Scenarist path is not offered.
    BatchRunner,
  };
  Owner owner = Owner::MainProgram;

  // Main program only.
  std::function<void()> loadSettings;
  std::function<bool()> saveSettings;
  std::function<void()> refreshVtsList;
  // Shows a destination chosen with "Browse..." in the main window, already
  // shortened for its label.
  std::function<void(std::string_view label)> showDestination;

  // The folder chooser of "Browse..."; a folder dialog when empty.
  FolderChooser chooseFolder;

  static OptionsDialogBinding MainProgram(std::function<void()> loadSettings,
                                          std::function<bool()> saveSettings,
                                          std::function<void()> refreshVtsList,
                                          std::function<void(std::string_view)> showDestination);
  static OptionsDialogBinding BatchRunner();
};

// The options of a run, on seven pages (the last without a tab). Every
// show fills the pages from the record (after reloading the settings, for
// the main program); "Ok" writes them back, "Cancel" writes nothing. The
// folder menu offers the source's candidates for the folder named by the
// record's `LastOpenPath`.
class OptionsDialog final : public QDialog {
  Q_OBJECT

 public:
  OptionsDialog(SettingsRecord& record, OptionsDialogBinding binding, const DriveRoots& roots,
                QWidget* parent = nullptr);

  // Any show (exec(), open(), show()) fills the dialog first.
  void setVisible(bool visible) override;
  // "Ok".
  void accept() override;

  // The pages, for selecting one by index (screenshots).
  QTabWidget* pages() const { return controls_.pages; }

 private:
  bool ForMainProgram() const { return binding_.owner == OptionsDialogBinding::Owner::MainProgram; }
  void PrepareShow();
  void RebuildFolderMenu();
  void ChooseMenuFolder(QAction* action);
  void Browse();
  void ShowDiskFigures();

  SettingsRecord& record_;
  OptionsDialogBinding binding_;
  const DriveRoots& roots_;
  OptionsControls controls_;
};

}  // namespace tarvella::gui
