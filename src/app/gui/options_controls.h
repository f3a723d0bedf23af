// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>

#include "settings/settings_record.h"

namespace tarvella::gui {

// The page index of each page of the options; the last page has no tab.
enum OptionsPage : int {
  kMenuProcessingPage = 0,
  kTitlesProcessingPage = 1,
  kExtractionPage = 2,
  kPathPage = 3,
  kCommonPage = 4,
  kSubpicturesPage = 5,
  kScenaristPage = 6,
  kOptionsPageCount = 7,
};

// The extraction switch and the demultiplexing mode of menus or titles.
struct ProcessingControls {
  QCheckBox* extract = nullptr;
  QGroupBox* modeGroup = nullptr;
  QButtonGroup* modes = nullptr;  // ids 0 CellID, 1 VobID, 4 PTS
  QGroupBox* alignGroup = nullptr;
  QButtonGroup* alignments = nullptr;  // ids 0 Left, 1 Center, 2 Right
};

// Every control of the options that carries an option. Each is named
// (objectName) after the option it carries, a radio button after the option
// and the value it stands for ("MenuMode4"), so that tests find them.
struct OptionsControls {
  QTabWidget* pages = nullptr;
  ProcessingControls menus;
  ProcessingControls titles;
  QCheckBox* correctAc3Header = nullptr;
  QCheckBox* deletePcm = nullptr;
  QLineEdit* destination = nullptr;
  QToolButton* folderMenuButton = nullptr;
  QMenu* folderMenu = nullptr;
  QPushButton* browse = nullptr;
  QLabel* capacity = nullptr;
  QLabel* freeSpace = nullptr;
  QButtonGroup* setFolder = nullptr;
  QCheckBox* scriptNameAsFolder = nullptr;
  QLineEdit* scenaristProjectFolder = nullptr;
  QCheckBox* showErrorMsg = nullptr;
  QCheckBox* addSe = nullptr;
  QButtonGroup* scanning = nullptr;  // ids 0 Quick, 1 Full
  QGroupBox* cellSeamlessGroup = nullptr;
  QButtonGroup* cellSeamless = nullptr;  // ids 0 Default, 1 Seamlessly
  QButtonGroup* autoSaveLog = nullptr;
  QButtonGroup* memoryManager = nullptr;  // ids 1 Ordinary, 2 Complex
  QButtonGroup* supMode = nullptr;
  QButtonGroup* bitmapFormat = nullptr;      // ids 0 Windows BitMap, 1 RLE
  QButtonGroup* scenaristVersion = nullptr;  // ids 2 "2.X", 3 "3.X"
  QGroupBox* scenaristPathGroup = nullptr;
  QCheckBox* runScenarist = nullptr;
  QLineEdit* scenaristPath = nullptr;
  QLabel* scenaristVersionLabel = nullptr;
};

// Shows the record's options. A value that no radio button stands for
// leaves that group as it was.
void FillControls(const SettingsRecord& record, OptionsControls& controls);

// Writes the controls into the record. A group without a selected button
// leaves its option unchanged; the audio alignment of a page is written only
// while its "PTS" mode is selected.
void WriteControls(const OptionsControls& controls, SettingsRecord& record);

// The demultiplexing modes can be chosen while their page extracts, the
// audio alignment while the mode is also "PTS".
void ApplyEnablingRule(const ProcessingControls& page);

}  // namespace tarvella::gui
