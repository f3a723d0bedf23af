// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/layer_options.h"

#include "media/frame_rate.h"

namespace tarvella {

// Only 0, 2, 3 and 4 have their own cases. For example, 1, 5 and -1 all give VobId.
DemuxMode DemuxModeOf(int modeOption) {
  switch (modeOption) {
    case 0:
      return DemuxMode::CellId;
    case 2:
      return DemuxMode::Main;
    case 3:
      return DemuxMode::AutoMain;
    case 4:
      return DemuxMode::Pts;
    default:
      return DemuxMode::VobId;
  }
}

// Plain copies of four settings.
VobScanOptions VobScanOptionsOf(const SettingsRecord& settings) {
  VobScanOptions options;
  options.fullScan = settings.FullScan;
  options.angleType = settings.AngleType;
  options.scannerColour = settings.LogColorVOBScannerInfo;
  options.interleavingColour = settings.LogColorInterleaving;
  return options;
}

namespace {

// A stored value outside the three alignments reads as Left.
PtsAlign PtsAlignOf(int stored) {
  // For example, 1 gives Center and 2 gives Right, while 0, 3 or -1 give Left.
  return stored == 1 ? PtsAlign::Center : stored == 2 ? PtsAlign::Right : PtsAlign::Left;
}

}  // namespace

// Menus and titles get their split mode and PTS alignment from separate settings; the scan options
// are built once by VobScanOptionsOf.
DemuxOptions DemuxOptionsOf(const SettingsRecord& settings) {
  return DemuxOptions{
      .menuMode = DemuxModeOf(settings.MenuMode),
      .titleMode = DemuxModeOf(settings.TitleMode),
      .scan = VobScanOptionsOf(settings),
      .memoryManager = settings.MemoryManager,
      .menuPtsAlign = PtsAlignOf(settings.MenuPTSMode),
      .titlePtsAlign = PtsAlignOf(settings.TitlePTSMode),
      .audioTimeNavigation = settings.AudioTimeNavigation,
      .showErrorMessages = settings.ShowErrorMsg,
      .titleMakeSup = settings.TitleMakeSup,
      .keptAngle = settings.InsertAngle,
      .supMode = settings.SUPMode,
      .analyseVideoWhileWriting = settings.AutoGenerate && settings.VideoProcess,
  };
}

UnitBitmapOptions UnitBitmapOptionsOf(const SettingsRecord& settings) {
  UnitBitmapOptions options;
  options.decode.contrastE2 = settings.ContrastE2;
  options.decode.contrastE1 = settings.ContrastE1;
  options.decode.contrastP = settings.ContrastP;
  options.decode.contrastBg = settings.ContrastBg;
  options.decode.parseFade = settings.SubPicParseFade;
  options.decode.parseScroll = settings.SubPicParseScroll;
  // The frame rate is never read from the settings; it is always DefaultFrameRate().
  options.decode.frameRate = DefaultFrameRate();
  options.rleCompression = settings.RLECompression;
  return options;
}

DataPreparationOptions DataPreparationOptionsOf(const SettingsRecord& settings) {
  return DataPreparationOptions{
      .videoProcess = settings.VideoProcess,
      .addSequenceEnd = settings.AddSE,
      .correctAC3Header = settings.CorrectAC3Header,
      .frameRate = DefaultFrameRate(),
      .slideShowColour = settings.LogColorSlideShow,
  };
}

// Four settings passed through unchanged.
ScriptOptions ScriptOptionsOf(const SettingsRecord& settings) {
  return ScriptOptions{
      .scenaristVersion = settings.ScenaristVersion,
      .nameAsFolder = settings.ScriptNameAsFolder,
      .data = settings.Data,
      .windowsProjectFolder = settings.ScenaristProjectFolder,
  };
}

}  // namespace tarvella
