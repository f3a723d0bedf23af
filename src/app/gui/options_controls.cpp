// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/gui/options_controls.h"

namespace tarvella::gui {

namespace {

// The id of the "PTS" button in a page's `modes` group. Only while that button is checked are the
// audio alignment buttons enabled and their choice written back.
constexpr int kPtsMode = 4;

// Checks the button standing for `id`; a value without a button leaves the
// group as it is.
void SelectIfPresent(QButtonGroup* group, int id) {
  // `button()` gives null for an id that has no button. So a stored MenuMode of 3 checks nothing,
  // and whichever button was checked before stays checked.
  if (QAbstractButton* button = group->button(id)) {
    button->setChecked(true);
  }
}

// `checkedId()` is -1 while no button of the group is checked; the stored value is then handed
// back, so the option keeps what it had.
int SelectedOr(const QButtonGroup* group, int unchanged) {
  const int id = group->checkedId();
  return id == -1 ? unchanged : id;
}

// False both when another button is checked and when none is, so a group with no selection reads
// as "not this id".
bool Selected(const QButtonGroup* group, int id) {
  return group->checkedId() == id;
}

void FillProcessing(bool extract, int mode, int alignment, const ProcessingControls& page) {
  page.extract->setChecked(extract);
  SelectIfPresent(page.modes, mode);
  SelectIfPresent(page.alignments, alignment);
}

// The mode is written first, and the PTS test reads the group's checked button. With "VobID"
// checked, the stored alignment is kept whatever its buttons show.
void WriteProcessing(const ProcessingControls& page, bool& extract, int& mode, int& alignment) {
  extract = page.extract->isChecked();
  mode = SelectedOr(page.modes, mode);
  if (Selected(page.modes, kPtsMode)) {
    alignment = SelectedOr(page.alignments, alignment);
  }
}

}  // namespace

// Several options are mapped onto button ids here. Any nonzero CellSeamlessFlag checks
// "Seamlessly". Any MemoryManager other than 1 checks id 2 (0 → Complex). Any ScenaristVersion
// other than 2 checks "3.X". The enabling rule runs last because `setChecked()` emits no
// `clicked`, and `clicked` is the only signal the dialog ties to that rule.
void FillControls(const SettingsRecord& record, OptionsControls& controls) {
  FillProcessing(record.ExtractMenus, record.MenuMode, record.MenuPTSMode, controls.menus);
  FillProcessing(record.ExtractTitles, record.TitleMode, record.TitlePTSMode, controls.titles);
  controls.correctAc3Header->setChecked(record.CorrectAC3Header);
  controls.deletePcm->setChecked(record.DeletePCM);
  controls.destination->setText(QString::fromStdString(record.LastOpenProjectPath));
  SelectIfPresent(controls.setFolder, record.SetFolder);
  controls.scriptNameAsFolder->setChecked(record.ScriptNameAsFolder);
  controls.scenaristProjectFolder->setText(QString::fromStdString(record.ScenaristProjectFolder));
  controls.showErrorMsg->setChecked(record.ShowErrorMsg);
  controls.addSe->setChecked(record.AddSE);
  SelectIfPresent(controls.scanning, record.FullScan ? 1 : 0);
  SelectIfPresent(controls.cellSeamless, record.CellSeamlessFlag != 0 ? 1 : 0);
  SelectIfPresent(controls.autoSaveLog, record.AutoSaveLog);
  SelectIfPresent(controls.memoryManager, record.MemoryManager == 1 ? 1 : 2);
  SelectIfPresent(controls.supMode, record.SUPMode);
  SelectIfPresent(controls.bitmapFormat, record.RLECompression ? 1 : 0);
  SelectIfPresent(controls.scenaristVersion, record.ScenaristVersion == 2 ? 2 : 3);
  controls.runScenarist->setChecked(record.RunScenarist);
  controls.scenaristPath->setText(QString::fromStdString(record.Scenarist));
  ApplyEnablingRule(controls.menus);
  ApplyEnablingRule(controls.titles);
}

// The boolean options read from groups use `Selected`, so an empty group gives false.
// CellSeamlessFlag is 0 only while "Default" is checked; with no selection it becomes 1.
// ScenaristVersion falls back to 3 the same way.
void WriteControls(const OptionsControls& controls, SettingsRecord& record) {
  WriteProcessing(controls.menus, record.ExtractMenus, record.MenuMode, record.MenuPTSMode);
  WriteProcessing(controls.titles, record.ExtractTitles, record.TitleMode, record.TitlePTSMode);
  record.CorrectAC3Header = controls.correctAc3Header->isChecked();
  record.DeletePCM = controls.deletePcm->isChecked();
  record.LastOpenProjectPath = controls.destination->text().toStdString();
  record.SetFolder = SelectedOr(controls.setFolder, record.SetFolder);
  record.ScriptNameAsFolder = controls.scriptNameAsFolder->isChecked();
  record.ScenaristProjectFolder = controls.scenaristProjectFolder->text().toStdString();
  record.ShowErrorMsg = controls.showErrorMsg->isChecked();
  record.AddSE = controls.addSe->isChecked();
  record.FullScan = Selected(controls.scanning, 1);
  record.CellSeamlessFlag = Selected(controls.cellSeamless, 0) ? 0 : 1;
  record.AutoSaveLog = SelectedOr(controls.autoSaveLog, record.AutoSaveLog);
  record.MemoryManager = SelectedOr(controls.memoryManager, record.MemoryManager);
  record.SUPMode = SelectedOr(controls.supMode, record.SUPMode);
  record.RLECompression = Selected(controls.bitmapFormat, 1);
  record.ScenaristVersion = Selected(controls.scenaristVersion, 2) ? 2 : 3;
  record.RunScenarist = controls.runScenarist->isChecked();
  record.Scenarist = controls.scenaristPath->text().toStdString();
}

// Example: extract checked and "VobID" checked gives modes enabled and alignments disabled;
// unchecking extract disables both, whatever mode is checked.
void ApplyEnablingRule(const ProcessingControls& page) {
  const bool modes = page.extract->isChecked();
  const bool alignments = modes && Selected(page.modes, kPtsMode);
  page.modeGroup->setEnabled(modes);
  for (QAbstractButton* button : page.modes->buttons()) {
    button->setEnabled(modes);
  }
  page.alignGroup->setEnabled(alignments);
  for (QAbstractButton* button : page.alignments->buttons()) {
    button->setEnabled(alignments);
  }
}

}  // namespace tarvella::gui
