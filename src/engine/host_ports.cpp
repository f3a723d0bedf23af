// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/host_ports.h"

#include <utility>

namespace tarvella {

// Maps each status field to its fixed panel: Activity 0, VobId 1, CellId 2, FileSize 3.
int StatusPanelOf(StatusField field) {
  switch (field) {
    case StatusField::Activity:
      return 0;
    case StatusField::VobId:
      return 1;
    case StatusField::CellId:
      return 2;
    case StatusField::FileSize:
      return 3;
  }
  // Reached only by a value outside the four enumerators, such as an integer cast to StatusField;
  // it lands on panel 0.
  return 0;
}

// The layers below move only the Current bar through this port; nothing here touches the Total
// bar.
void HostProgress::SetPosition(std::int64_t position, std::int64_t maximum) {
  host_.SetProgress(ProgressBar::Current, position, maximum);
}

void HostProgress::SetStatus(StatusField field, std::string_view text) {
  host_.SetStatus(StatusPanelOf(field), text);
}

void HostProgress::Pump() {
  host_.Pump();
}

// Each callback captures `host` by reference, so the returned messages must not be called after
// the host is gone.
DemuxMessages HostDemuxMessages(Host& host) {
  return DemuxMessages{
      .error =
          [&host](std::string_view text) { host.ShowMessage(text, "Error!", MessageIcon::Error); },
      .warning =
          [&host](std::string_view text) {
            host.ShowMessage(text, kPlainMessageCaption, MessageIcon::Warning);
          },
      .note =
          [&host](std::string_view text) {
            host.ShowMessage(text, kPlainMessageCaption, MessageIcon::None);
          },
  };
}

VideoAnalysisCallbacks HostVideoCallbacks(Host& host, std::function<bool()> aborted) {
  VideoAnalysisCallbacks callbacks;
  callbacks.aborted = std::move(aborted);
  // Pumps the host's events every ten GOPs, which lets a Cancel be handled during a long analysis.
  callbacks.everyTenGops = [&host] { host.Pump(); };
  callbacks.progress = [&host](std::int64_t position, std::int64_t maximum) {
    host.SetProgress(ProgressBar::Current, position, maximum);
  };
  callbacks.showMessage = [&host](std::string_view text) {
    // The empty caption gives the error box no caption, unlike the demux errors under "Error!".
    host.ShowMessage(text, "", MessageIcon::Error);
  };
  return callbacks;
}

}  // namespace tarvella
