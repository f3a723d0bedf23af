// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/gui/options_pages.h"

#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <initializer_list>

namespace tarvella::gui {

namespace {

// A radio button of a group: the value it stands for and its caption (with
// its mnemonic).
struct Choice {
  // The button id, which is also the value written to the option.
  int id;
  const char* caption;
};

// Builds a button's object name; option "MenuMode" with id 4 gives "MenuMode4".
QString ObjectName(const char* option, int id) {
  return QString::fromLatin1(option) + QString::number(id);
}

// The layout is installed on `widget`, so everything added to it becomes the widget's child.
QVBoxLayout* ColumnOf(QWidget* widget) {
  return new QVBoxLayout(widget);
}

// The group box has no parent until the layout places it, and the layout then reparents it to the
// layout's widget.
QGroupBox* AddGroup(QVBoxLayout* layout, const char* caption) {
  auto* group = new QGroupBox(QString::fromLatin1(caption));
  layout->addWidget(group);
  return group;
}

QCheckBox* AddCheckBox(QVBoxLayout* layout, const char* option, const char* caption, bool checked) {
  auto* box = new QCheckBox(QString::fromLatin1(caption));
  box->setObjectName(QString::fromLatin1(option));
  box->setChecked(checked);
  layout->addWidget(box);
  return box;
}

// A group of radio buttons named after the option; the button of
// `designId` starts selected (none when no choice has it).
QButtonGroup* AddChoices(QWidget* owner, QBoxLayout* layout, const char* option,
                         std::initializer_list<Choice> choices, int designId) {
  // A QButtonGroup is not a widget and no layout takes it, so `owner` is what keeps it alive. It
  // is exclusive by default, so at most one of its buttons is checked at a time.
  auto* group = new QButtonGroup(owner);
  group->setObjectName(QString::fromLatin1(option));
  for (const Choice& choice : choices) {
    auto* button = new QRadioButton(QString::fromLatin1(choice.caption));
    button->setObjectName(ObjectName(option, choice.id));
    // Passing a `designId` that no choice has leaves every button unchecked, and `checkedId()`
    // then answers -1.
    button->setChecked(choice.id == designId);
    group->addButton(button, choice.id);
    layout->addWidget(button);
  }
  return group;
}

// A group of its own holding one group of radio buttons.
QButtonGroup* AddChoiceGroup(QWidget* owner, QVBoxLayout* layout, const char* groupCaption,
                             const char* option, std::initializer_list<Choice> choices,
                             int designId) {
  return AddChoices(owner, ColumnOf(AddGroup(layout, groupCaption)), option, choices, designId);
}

// A group of its own holding one check box.
QCheckBox* AddCheckGroup(QVBoxLayout* layout, const char* groupCaption, const char* option,
                         const char* caption, bool checked) {
  return AddCheckBox(ColumnOf(AddGroup(layout, groupCaption)), option, caption, checked);
}

// Only this widget's font is changed; its siblings keep theirs.
void MakeBold(QWidget* widget) {
  QFont font = widget->font();
  font.setBold(true);
  widget->setFont(font);
}

// The strings that set the menu page apart from the titles page. `groupPrefix` forms group box
// names such as "MenuDemuxModeGroup" and "TitlePTSAlignGroup".
struct ProcessingNames {
  const char* extractionGroup;
  const char* extractOption;
  const char* extractCaption;
  const char* modeOption;
  const char* alignOption;
  const char* groupPrefix;
};

// The design state is extract checked, mode "VobID" (1) and alignment "Center" (1). So the rule
// applied at the end leaves the modes enabled and the alignments disabled until "PTS" is chosen.
QWidget* ProcessingPage(const ProcessingNames& names, ProcessingControls& controls) {
  auto* page = new QWidget;
  QVBoxLayout* column = ColumnOf(page);
  QGroupBox* extraction = AddGroup(column, names.extractionGroup);
  QVBoxLayout* inside = ColumnOf(extraction);
  controls.extract = AddCheckBox(inside, names.extractOption, names.extractCaption, true);
  MakeBold(controls.extract);

  controls.modeGroup = AddGroup(inside, " Demux mode ");
  controls.modeGroup->setObjectName(QString::fromLatin1(names.groupPrefix) + "DemuxModeGroup");
  // Puts the mode buttons and the alignment box side by side inside the mode group box. The
  // alignment box is therefore a child of it too.
  auto* modeRow = new QHBoxLayout(controls.modeGroup);
  auto* modeColumn = new QVBoxLayout;
  modeRow->addLayout(modeColumn);
  // Both button groups are owned by the page widget, not by a group box.
  controls.modes = AddChoices(page, modeColumn, names.modeOption,
                              {{0, "&CellID"}, {1, "&VobID"}, {4, "&PTS"}}, 1);
  modeColumn->addStretch();

  // Built by hand rather than with `AddGroup`, because it sits in the horizontal row instead of a
  // vertical column.
  controls.alignGroup = new QGroupBox(" Audio PTS align ");
  controls.alignGroup->setObjectName(QString::fromLatin1(names.groupPrefix) + "PTSAlignGroup");
  modeRow->addWidget(controls.alignGroup);
  controls.alignments = AddChoices(page, ColumnOf(controls.alignGroup), names.alignOption,
                                   {{0, "&Left"}, {1, "C&enter"}, {2, "&Right"}}, 1);
  ApplyEnablingRule(controls);
  inside->addStretch();
  column->addStretch();
  return page;
}

// Both check boxes start checked.
QWidget* ExtractionPage(OptionsControls& controls) {
  auto* page = new QWidget;
  QVBoxLayout* column = ColumnOf(page);
  controls.correctAc3Header = AddCheckGroup(column, "  Broken AC3 files processing  ",
                                            "CorrectAC3Header", "&Correct AC3 headers", true);
  controls.deletePcm = AddCheckGroup(column, " Conversing to WAV ", "DeletePCM",
                                     " &Delete *.pcm files after conversing to WAV", true);
  column->addStretch();
  return page;
}

// The destination field with its folder menu and "Browse...".
void AddDestinationRow(QVBoxLayout* inside, OptionsControls& controls) {
  auto* label = new QLabel("Select &destination folder for extracted data from DVD:");
  MakeBold(label);
  inside->addWidget(label);
  auto* row = new QHBoxLayout;
  inside->addLayout(row);
  // Starts at the file system root in native form; `FillControls` replaces it with the record's
  // `LastOpenProjectPath`.
  controls.destination = new QLineEdit(QDir::toNativeSeparators(QDir::rootPath()));
  controls.destination->setObjectName("LastOpenProjectPath");
  // The buddy lets the label's "&d" mnemonic move focus to the field.
  label->setBuddy(controls.destination);
  row->addWidget(controls.destination, 1);

  controls.folderMenuButton = new QToolButton;
  controls.folderMenuButton->setObjectName("FolderMenuButton");
  controls.folderMenuButton->setArrowType(Qt::DownArrow);
  // A click opens the menu at once; the button has no action of its own.
  controls.folderMenuButton->setPopupMode(QToolButton::InstantPopup);
  controls.folderMenuButton->setToolTip("Recent and suggested folders");
  // The menu is a child of the button, so it lives as long as the button; the dialog refills it on
  // each show.
  controls.folderMenu = new QMenu(controls.folderMenuButton);
  controls.folderMenu->setObjectName("FolderMenu");
  controls.folderMenuButton->setMenu(controls.folderMenu);
  row->addWidget(controls.folderMenuButton);

  controls.browse = new QPushButton("&Browse...");
  controls.browse->setObjectName("BrowseButton");
  row->addWidget(controls.browse);

  // The two value labels start empty; the dialog fills them from the destination's volume.
  auto* figures = new QGridLayout;
  inside->addLayout(figures);
  controls.capacity = new QLabel;
  controls.capacity->setObjectName("CapacityFigure");
  controls.freeSpace = new QLabel;
  controls.freeSpace->setObjectName("FreeSpaceFigure");
  figures->addWidget(new QLabel("Capacity:"), 0, 0);
  figures->addWidget(controls.capacity, 0, 1);
  figures->addWidget(new QLabel("Free space:"), 1, 0);
  figures->addWidget(controls.freeSpace, 1, 1);
  figures->setColumnStretch(1, 1);
}

QWidget* PathPage(OptionsControls& controls) {
  auto* page = new QWidget;
  QVBoxLayout* column = ColumnOf(page);
  QGroupBox* path = AddGroup(column, " Path for extracted data ");
  QVBoxLayout* inside = ColumnOf(path);
  AddDestinationRow(inside, controls);
  // The buttons appear in the order 1, 0, 2. The design choice is id 0, "as it is", which is the
  // middle button.
  controls.setFolder =
      AddChoices(page, inside, "SetFolder",
                 {{1, "Set destination folder &automatically after the DVD was opened"},
                  {0, "Set destination folder as it &is"},
                  {2, "Set destination folder as s&ubfolder "}},
                 0);

  controls.scriptNameAsFolder = AddCheckGroup(column, "  Script name  ", "ScriptNameAsFolder",
                                              "&Script name as destination folder", true);

  // The script names its files by the Windows folder the project will be
  // copied to; Scenarist runs on Windows.
  auto* scenaristFolder = new QHBoxLayout;
  // This row sits on the page outside the path group. An empty field shows the placeholder text.
  column->addLayout(scenaristFolder);
  auto* label = new QLabel("&Windows folder for the script's file paths:");
  controls.scenaristProjectFolder = new QLineEdit;
  controls.scenaristProjectFolder->setObjectName("ScenaristProjectFolder");
  controls.scenaristProjectFolder->setPlaceholderText("where the files are extracted");
  label->setBuddy(controls.scenaristProjectFolder);
  scenaristFolder->addWidget(label);
  scenaristFolder->addWidget(controls.scenaristProjectFolder, 1);
  column->addStretch();
  return page;
}

// The page is two columns in one grid row: error, video, scanning and cell options on the left,
// log and memory options on the right.
QWidget* CommonPage(OptionsControls& controls) {
  auto* page = new QWidget;
  auto* grid = new QGridLayout(page);
  auto* left = new QVBoxLayout;
  auto* right = new QVBoxLayout;
  grid->addLayout(left, 0, 0);
  grid->addLayout(right, 0, 1);

  controls.showErrorMsg = AddCheckGroup(left, " Error managament ", "ShowErrorMsg",
                                        "Show &MessageBoxes on error", true);
  controls.addSe = AddCheckGroup(left, " Video data processing ", "AddSE",
                                 "&Add SEQUENCE_END if it is not present", false);
  controls.scanning =
      AddChoiceGroup(page, left, "  Scanning  ", "FullScan", {{0, "&Quick"}, {1, "&Full"}}, 0);
  controls.cellSeamlessGroup = AddGroup(left, "  Cell Seamless Flag   ");
  controls.cellSeamlessGroup->setObjectName("CellSeamlessFlagGroup");
  controls.cellSeamless = AddChoices(page, ColumnOf(controls.cellSeamlessGroup), "CellSeamlessFlag",
                                     {{0, "&Default"}, {1, "S&eamlessly"}}, 0);
  // The group is hidden, yet `FillControls` and `WriteControls` still read and write its buttons,
  // so its option keeps a value.
  controls.cellSeamlessGroup->hide();
  left->addStretch();

  controls.autoSaveLog = AddChoiceGroup(
      page, right, " Log messages ", "AutoSaveLog",
      {{0, "Do not sa&ve"}, {1, "Autosave at the fi&nish"}, {2, "Autosave al&ways"}}, 0);
  // Neither memory model is selected until the first fill.
  controls.memoryManager = AddChoiceGroup(page, right, " Memory management ", "MemoryManager",
                                          {{1, "&Ordinary DVD"}, {2, "Com&plex DVD"}}, 0);
  right->addStretch();
  return page;
}

// Both groups have a design choice: "Create *.sup and *.dat files only" (0) and "BMP with RLE
// compression" (1).
QWidget* SubpicturesPage(OptionsControls& controls) {
  auto* page = new QWidget;
  QVBoxLayout* column = ColumnOf(page);
  controls.supMode = AddChoiceGroup(page, column, " Subpictures management for Titles ", "SUPMode",
                                    {{0, "&Create *.sup and *.dat files only"},
                                     {1, "Create *.sup and *.dat files and &generate *.sst files"},
                                     {2, "&Insert SubPictures into script "}},
                                    0);
  controls.bitmapFormat =
      AddChoiceGroup(page, column, " Select Subpictures format ", "RLECompression",
                     {{0, "&Windows BitMap"}, {1, "BMP with &RLE compression"}}, 1);
  column->addStretch();
  return page;
}

QWidget* ScenaristPage(OptionsControls& controls) {
  auto* page = new QWidget;
  QVBoxLayout* column = ColumnOf(page);
  // The design choice is "2.X". `FillControls` maps any stored value other than 2 to the "3.X"
  // button.
  controls.scenaristVersion =
      AddChoiceGroup(page, column, " Select script version for Sonic Scenarist ",
                     "ScenaristVersion", {{2, "&2.X"}, {3, "&3.X"}}, 2);

  controls.scenaristPathGroup = AddGroup(column, " Select path for Sonic Scenarist ");
  controls.scenaristPathGroup->setObjectName("ScenaristPathGroup");
  QVBoxLayout* inside = ColumnOf(controls.scenaristPathGroup);
  controls.runScenarist =
      AddCheckBox(inside, "RunScenarist",
                  "&Run Sonic Scenarist after demuxing will be succesfully completed", false);
  controls.scenaristPath = new QLineEdit;
  controls.scenaristPath->setObjectName("Scenarist");
  // The field is read-only, so its text comes only from the record's `Scenarist` value.
  controls.scenaristPath->setReadOnly(true);
  inside->addWidget(controls.scenaristPath);
  // The version resource of a Windows program is not read: the version
  // stays blank, as it does for a program that is missing.
  controls.scenaristVersionLabel = new QLabel("Scenarist Version: ");
  controls.scenaristVersionLabel->setObjectName("ScenaristVersionLabel");
  inside->addWidget(controls.scenaristVersionLabel);
  column->addStretch();
  return page;
}

}  // namespace

// The tabs are added in the order of `OptionsPage`, so a stored `ActivePage` index selects the
// matching page.
OptionsControls BuildOptionsPages(QTabWidget* pages) {
  OptionsControls controls;
  controls.pages = pages;
  // Named after the record field whose index it carries, matching the objectName scheme of the
  // other controls.
  pages->setObjectName("ActivePage");
  // Every tab stays in sight: the dialog widens rather than scroll them.
  pages->setUsesScrollButtons(false);
  pages->addTab(ProcessingPage({" Menu extraction ", "ExtractMenus", "E&xtract data from Menu",
                                "MenuMode", "MenuPTSMode", "Menu"},
                               controls.menus),
                "Menu processing");
  pages->addTab(ProcessingPage({" Titles extraction   ", "ExtractTitles",
                                "E&xtract data from Titles", "TitleMode", "TitlePTSMode", "Title"},
                               controls.titles),
                "Titles processing");
  pages->addTab(ExtractionPage(controls), "Extraction");
  pages->addTab(PathPage(controls), "Path");
  pages->addTab(CommonPage(controls), "Common");
  pages->addTab(SubpicturesPage(controls), "Subpictures");
  pages->addTab(ScenaristPage(controls), "Sonic Scenarist");
  // Only the tab is hidden. The page stays in the widget, so `setCurrentIndex(kScenaristPage)` can
  // still show it.
  pages->setTabVisible(kScenaristPage, false);
  return controls;
}

}  // namespace tarvella::gui
