#include "engine/layer_options.h"

namespace tarvella {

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

VobScanOptions VobScanOptionsOf(const SettingsRecord& settings) {
  VobScanOptions options;
  options.fullScan = settings.FullScan;
  options.angleType = settings.AngleType;
  options.scannerColour = settings.LogColorVOBScannerInfo;
  options.interleavingColour = settings.LogColorInterleaving;
  return options;
}

DemuxOptions DemuxOptionsOf(const SettingsRecord& settings) {
  return DemuxOptions{
      .menuMode = DemuxModeOf(settings.MenuMode),
      .titleMode = DemuxModeOf(settings.TitleMode),
      .scan = VobScanOptionsOf(settings),
      .memoryManager = settings.MemoryManager,
      .audioTimeNavigation = settings.AudioTimeNavigation,
      .showErrorMessages = settings.ShowErrorMsg,
      .titleMakeSup = settings.TitleMakeSup,
      .supMode = settings.SUPMode,
  };
}

}  // namespace tarvella
