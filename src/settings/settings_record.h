// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/default_paths.h"
#include "report/colours.h"

namespace tarvella {

// Every option of the main program, named by its stored value name (also
// where an option is never stored). The member initialisers are the
// defaults; only the options the settings store keeps survive a load, every
// other one returns to its default there.
struct SettingsRecord {
  bool ExtractMenus = true;
  bool ExtractTitles = true;
  std::string LastOpenPath = DefaultWorkFolder();         // source folder, never stored
  std::string LastOpenProjectPath = DefaultWorkFolder();  // destination folder
  bool DeleteSUP = true;
  bool DeletePCM = true;
  bool ShowErrorMsg = true;
  bool Data = true;
  bool Tracks = true;
  bool Scenario = true;
  bool TitleMakeSup = true;
  int SUPMode = 2;
  bool AutoGenerate = true;
  bool CorrectAudio = false;
  int TitleMode = 1;
  int MenuMode = 1;
  bool VideoProcess = true;
  bool AdvancedMain = false;
  bool AudioTimeNavigation = true;
  bool RLECompression = true;
  bool AddSE = false;
  std::string Scenarist;
  bool RunScenarist = false;
  int ScenaristVersion = 2;
  bool CorrectAC3Header = true;
  bool ScriptNameAsFolder = true;
  // The Windows folder the project will be copied to, for the script's file
  // paths; empty: where the files are now.
  std::string ScenaristProjectFolder;
  int ActivePage = 0;
  // Recently used destination folders, oldest first.
  std::vector<std::string> FolderHistory;
  int SetFolder = 1;
  int InsertAngle = 0;
  bool FullScan = false;
  int AngleType = 0;
  bool SolidAudio = false;
  int RecutMode = 0;
  bool LogVisible = true;
  bool AddAudioStub = false;
  int CellSeamlessFlag = 0;
  int TitlePTSMode = 0;
  int MenuPTSMode = 0;
  int MemoryManager = 1;
  bool MainByTitle = false;
  bool CorrectVideoBitrate = false;
  bool CorrectVideoFirstGOPOnly = false;
  bool ClosedCaptionExtract = true;
  bool ClosedCaptionDeleteInMPEG = false;
  bool ClosedCaptionDeleteButAttache = false;
  bool ClosedCaptionShowLog = true;
  Colour LogColorClosedCaption = colours::kNavy;
  Colour LogColorInterleaving = colours::kGreen;
  Colour LogColorAudioPTS = colours::kNavy;
  Colour LogColorSlideShow = colours::kNavy;
  Colour LogColorVideoCorrectAspect = colours::kRed;
  Colour LogColorVideoCorrectCCaption = colours::kNavy;
  Colour LogColorVOBScannerInfo = colours::kTeal;
  Colour LogColorSPEffects = colours::kNavy;
  Colour LogColorSPBlankIns = colours::kRed;
  Colour LogColorHLSame = colours::kRed;
  bool SubPicParseFade = true;
  bool SubPicParseScroll = true;
  bool SubPicParseWipe = true;
  bool SubPicParseShowLog = true;
  bool SubStrBlankBmpInsert = true;
  bool SubStrBlankShowLog = true;
  Colour BlankBmpStubColor = colours::kYellow;
  std::string LanguageFile;
  bool AutoExit = false;
  int AutoSaveLog = 0;
  bool SameHLShowLog = true;
  int ContrastE1 = 15;
  int ContrastE2 = 15;
  int ContrastP = 15;
  int ContrastBg = 0;
  bool PaletteOne = false;

  // Every option back to its default, both paths to the default work
  // folder, the folder history empty.
  void ApplyDefaults() { *this = SettingsRecord{}; }

  bool operator==(const SettingsRecord&) const = default;
};

// Puts the path at the newest end of the folder history; an entry with the
// same text (compared exactly) moves there rather than appearing twice. An
// empty path names no folder and is not added.
void AddToFolderHistory(SettingsRecord& record, std::string_view path);

}  // namespace tarvella
