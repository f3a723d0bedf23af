#pragma once

#include <optional>
#include <string>

#include "demux/demux_options.h"
#include "settings/settings_record.h"

namespace tarvella {

// The PTS and Main modes are not built yet: a run or a pass that asks for
// one is refused, never run in another mode. The text of the refusal when
// the options (or the title set's Main mode box) ask for such a mode;
// nothing otherwise.
std::optional<std::string> UnsupportedDemuxMode(const DemuxOptions& options, bool mainModeFlag);
std::optional<std::string> UnsupportedDemuxMode(const SettingsRecord& settings, bool mainModeFlag);

}  // namespace tarvella
