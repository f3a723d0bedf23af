/*
 * Builds analysis callbacks that hand progress, pumping and error messages to the given host. The
 * lambdas keep a reference to `host`, which must outlive the returned callbacks.
 */
#include "video/video_callbacks.h"

#include <utility>

#include "engine/host.h"

namespace tarvella {

VideoAnalysisCallbacks HostVideoCallbacks(Host& host, std::function<bool()> aborted) {
  VideoAnalysisCallbacks callbacks;
  callbacks.aborted = std::move(aborted);
  callbacks.everyTenGops = [&host] { host.Pump(); };
  callbacks.progress = [&host](std::int64_t position, std::int64_t maximum) {
    host.SetProgress(ProgressBar::Current, position, maximum);
  };
  callbacks.showMessage = [&host](std::string_view text) {
    host.ShowMessage(text, "", MessageIcon::Error);
  };
  return callbacks;
}

}  // namespace tarvella
