#include "app/cli/info_command.h"

#include "app/cli/command_session.h"
#include "app/cli/disc_report.h"
#include "app/cli/exit_status.h"
#include "ifo/ifo_loader.h"
#include "media/frame_rate.h"

namespace tarvella {

namespace {

// The rate the report names: a title set opened on its own does not set the
// disc's rate, but its video attributes still tell it.
double ReportedFrameRate(const IfoSet& set) {
  for (const IfoEntry& entry : set.entries) {
    if (entry.kind == IfoKind::Vts) {
      return FrameRateOf(entry);
    }
  }
  return DefaultFrameRate();
}

}  // namespace

int RunInfo(const InfoOptions& options, std::ostream& out, std::ostream& err) {
  CommandSession session("info", err);
  if (!session.OpenDisc(options.source)) {
    return kExitFailure;
  }
  const Engine& engine = session.engine();
  const double rate = ReportedFrameRate(engine.Ifo());
  if (options.json) {
    out << DiscReportJson(engine.Ifo(), rate).dump(2) << '\n';
  } else {
    out << DiscReportText(engine.Ifo(), rate);
  }
  return out ? kExitSuccess : kExitFailure;
}

}  // namespace tarvella
