// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "demux/demux_messages.h"
#include "engine/host.h"
#include "report/progress_port.h"
#include "video/video_callbacks.h"

namespace tarvella {

// The narrow ports of the layers below, shown on the window through the
// host: the current progress bar, the four status bar panels and the
// message boxes.

// The status fields in the main window's panels 0 to 3.
int StatusPanelOf(StatusField field);

class HostProgress final : public ProgressPort {
 public:
  explicit HostProgress(Host& host) : host_(host) {}

  void SetPosition(std::int64_t position, std::int64_t maximum) override;
  void SetStatus(StatusField field, std::string_view text) override;
  void Pump() override;

 private:
  Host& host_;
};

// The message boxes of a pass: errors under "Error!", warnings and notes
// under the program's title.
DemuxMessages HostDemuxMessages(Host& host);

// A video analysis shows through the current progress bar, the event pump
// and an error box without a caption; `aborted` is passed through.
VideoAnalysisCallbacks HostVideoCallbacks(Host& host, std::function<bool()> aborted);

}  // namespace tarvella
