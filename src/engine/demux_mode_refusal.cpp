/*
 * Turns the demultiplexing options into a refusal text: the menu mode is checked first, then the
 * title mode, then the title set's Main mode box, and the first that matches gives its message.
 * The settings overload only reads the options out of the settings record.
 */
#include "engine/demux_mode_refusal.h"

#include "engine/layer_options.h"

namespace tarvella {

std::optional<std::string> UnsupportedDemuxMode(const DemuxOptions& options, bool mainModeFlag) {
  if (options.menuMode == DemuxMode::Pts) {
    return "MenuMode 4 (PTS) is not available yet: choose MenuMode 0 (CellID) or 1 (VobID).";
  }
  if (options.titleMode == DemuxMode::Pts) {
    return "TitleMode 4 (PTS) is not available yet: choose TitleMode 0 (CellID), 1 (VobID) or 3.";
  }
  if (options.titleMode == DemuxMode::Main) {
    return "TitleMode 2 (Main) is not available yet: choose TitleMode 0 (CellID), 1 (VobID) or 3.";
  }
  if (mainModeFlag) {
    return "The Main mode of a title set is not available yet: clear its box in the VTS list.";
  }
  return std::nullopt;
}

std::optional<std::string> UnsupportedDemuxMode(const SettingsRecord& settings, bool mainModeFlag) {
  return UnsupportedDemuxMode(DemuxOptionsOf(settings), mainModeFlag);
}

}  // namespace tarvella
