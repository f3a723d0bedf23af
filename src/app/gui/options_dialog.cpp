// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/gui/options_dialog.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QVBoxLayout>

#include "app/gui/options_pages.h"
#include "project/automatic_destination.h"
#include "project/disk_figure_text.h"
#include "project/folder_menu.h"
#include "settings/path_shortening.h"

namespace tarvella::gui {

namespace {

// The designed client area; the dialog grows only where its fonts need.
constexpr QSize kClientArea(513, 329);

// The default folder chooser; it returns an empty string when the user cancels.
QString ChooseFolderWithDialog(QWidget* parent, const QString& caption) {
  return QFileDialog::getExistingDirectory(parent, caption, QString(), QFileDialog::ShowDirsOnly);
}

// Converts to native separators, then ensures a trailing one. On Windows "C:/DVD" becomes
// "C:\DVD\"; a folder already ending in a separator is left as it is.
QString WithFinalSeparator(QString folder) {
  folder = QDir::toNativeSeparators(folder);
  if (!folder.endsWith(QDir::separator())) {
    folder += QDir::separator();
  }
  return folder;
}

// The action's data keeps the unescaped path, and `ChooseMenuFolder` reads the data rather than
// the shown text.
void AddFolderEntry(QMenu* menu, const std::string& folder) {
  const QString path = QString::fromStdString(folder);
  // A menu text takes "&" for a mnemonic; a folder name means it as it is.
  QAction* action = menu->addAction(QString(path).replace("&", "&&"));
  action->setData(path);
}

}  // namespace

OptionsDialogBinding OptionsDialogBinding::MainProgram(
    std::function<void()> loadSettings, std::function<bool()> saveSettings,
    std::function<void()> refreshVtsList, std::function<void(std::string_view)> showDestination) {
  OptionsDialogBinding binding;
  binding.owner = Owner::MainProgram;
  binding.loadSettings = std::move(loadSettings);
  binding.saveSettings = std::move(saveSettings);
  binding.refreshVtsList = std::move(refreshVtsList);
  binding.showDestination = std::move(showDestination);
  return binding;
}

// Sets no callbacks; the owner alone keeps the load, save, refresh and show-destination calls from
// ever running.
OptionsDialogBinding OptionsDialogBinding::BatchRunner() {
  OptionsDialogBinding binding;
  binding.owner = Owner::BatchRunner;
  return binding;
}

// The pages are built before any signal is connected, because the connections need the controls
// `BuildOptionsPages` returns.
OptionsDialog::OptionsDialog(SettingsRecord& record, OptionsDialogBinding binding,
                             const DriveRoots& roots, QWidget* parent)
    : QDialog(parent), record_(record), binding_(std::move(binding)), roots_(roots) {
  setWindowTitle("Options");
  if (!binding_.chooseFolder) {
    binding_.chooseFolder = ChooseFolderWithDialog;
  }
  auto* layout = new QVBoxLayout(this);
  auto* pages = new QTabWidget;
  layout->addWidget(pages, 1);
  controls_ = BuildOptionsPages(pages);
  if (!ForMainProgram()) {
    controls_.scenaristPathGroup->hide();
  }

  auto* buttons = new QDialogButtonBox;
  QPushButton* ok = buttons->addButton("Ok", QDialogButtonBox::AcceptRole);
  ok->setObjectName("OkButton");
  QPushButton* cancel = buttons->addButton("Cancel", QDialogButtonBox::RejectRole);
  cancel->setObjectName("CancelButton");
  layout->addWidget(buttons);
  // Only a button inside the dialog becomes its default button; else the
  // first button in the focus chain ("Browse...") would take Enter.
  ok->setDefault(true);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  // Only user clicks are hooked. A programmatic fill re-applies the rule itself in `FillControls`.
  for (const ProcessingControls* page : {&controls_.menus, &controls_.titles}) {
    const auto apply = [page] { ApplyEnablingRule(*page); };
    connect(page->extract, &QCheckBox::clicked, this, apply);
    connect(page->modes, &QButtonGroup::buttonClicked, this, apply);
  }
  connect(controls_.folderMenu, &QMenu::triggered, this, &OptionsDialog::ChooseMenuFolder);
  connect(controls_.browse, &QPushButton::clicked, this, &OptionsDialog::Browse);

  // The dialog is fixed at its size hint, grown to at least 513×329 where the hint is smaller.
  setFixedSize(sizeHint().expandedTo(kClientArea));
}

// Prepares only on the change from hidden to visible. A repeated `show()` while the dialog is open
// does not refill it and wipe the user's unconfirmed edits.
void OptionsDialog::setVisible(bool visible) {
  if (visible && !isVisible()) {
    PrepareShow();
  }
  QDialog::setVisible(visible);
}

// The order matters: reload, fill the controls, select the saved page, then build the folder menu
// and disk figures. The menu reads `record_` after the reload, and the figures read the
// destination field after the fill.
void OptionsDialog::PrepareShow() {
  if (ForMainProgram() && binding_.loadSettings) {
    // Every option that is not stored is back at its default from here,
    // whether the dialog is confirmed or not.
    binding_.loadSettings();
  }
  FillControls(record_, controls_);
  controls_.pages->setCurrentIndex(record_.ActivePage);
  RebuildFolderMenu();
  ShowDiskFigures();
}

// The typed destination joins the folder history before `WriteControls` copies the field into the
// record. The page index is stored too, so the next show opens on the same tab.
void OptionsDialog::accept() {
  AddToFolderHistory(record_, controls_.destination->text().toStdString());
  WriteControls(controls_, record_);
  record_.ActivePage = controls_.pages->currentIndex();
  if (ForMainProgram()) {
    if (binding_.saveSettings) {
      binding_.saveSettings();
    }
    if (binding_.refreshVtsList) {
      binding_.refreshVtsList();
    }
  }
  QDialog::accept();
}

// Recent folders come first, then a separator, then the candidates for `LastOpenPath`. The
// separator is added even when either list is empty.
void OptionsDialog::RebuildFolderMenu() {
  QMenu* menu = controls_.folderMenu;
  menu->clear();
  const FolderMenuEntries entries =
      BuildFolderMenu(record_.FolderHistory, FolderCandidates(record_.LastOpenPath, roots_));
  for (const std::string& folder : entries.recent) {
    AddFolderEntry(menu, folder);
  }
  menu->addSeparator();
  for (const std::string& folder : entries.candidates) {
    AddFolderEntry(menu, folder);
  }
}

// The separator action carries no path, so it only refreshes the figures for the text already in
// the field.
void OptionsDialog::ChooseMenuFolder(QAction* action) {
  if (!action->isSeparator()) {
    controls_.destination->setText(action->data().toString());
  }
  ShowDiskFigures();
}

// A cancelled chooser returns early, leaving the field, the record and the main window untouched.
void OptionsDialog::Browse() {
  const QString chosen = binding_.chooseFolder(this, "Select extracted data path:");
  if (chosen.isEmpty()) {
    return;
  }
  const QString folder = WithFinalSeparator(chosen);
  controls_.destination->setText(folder);
  // The destination changes at once: a Cancel that follows keeps it until
  // the settings are loaded again.
  record_.LastOpenProjectPath = folder.toStdString();
  if (ForMainProgram() && binding_.showDestination) {
    binding_.showDestination(ShortenPathForLabel(record_.LastOpenProjectPath, kPathLabelLength));
  }
  ShowDiskFigures();
}

// When no figures are found for the folder, both labels keep whatever they showed before.
void OptionsDialog::ShowDiskFigures() {
  const auto figures = FolderDiskFigures(controls_.destination->text().toStdString(), roots_);
  if (!figures) {
    return;
  }
  controls_.capacity->setText(QString::fromStdString(GigabytesText(figures->capacity)));
  controls_.freeSpace->setText(QString::fromStdString(GigabytesText(figures->free)));
}

}  // namespace tarvella::gui
