#include "app/cli/info_command.h"

#include "app/cli/disc_report.h"
#include "app/cli/exit_status.h"
#include "app/cli/ifo_source.h"
#include "app/cli/terminal_host.h"
#include "app/engine.h"
#include "ifo/ifo_loader.h"
#include "media/frame_rate.h"
#include "platform/drive_roots.h"
#include "platform/memory_settings_store.h"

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
  const auto ifoFile = FindIfoSource(options.source);
  if (!ifoFile) {
    err << "tarvella info: " << options.source.string()
        << " is neither an IFO file nor a folder with VIDEO_TS.IFO\n";
    return kExitFailure;
  }
  TerminalHost host(err, {.colour = StderrWantsColour()});
  // A look at a disc must not change what the desktop program remembers, so
  // the settings live in memory only and start at their defaults.
  MemorySettingsStore settings;
  SystemDriveRoots roots;
  Engine engine(host, settings, roots, {});
  engine.LoadSettings();
  if (!engine.OpenDisc(*ifoFile)) {
    return kExitFailure;
  }
  const double rate = ReportedFrameRate(engine.Ifo());
  if (options.json) {
    out << DiscReportJson(engine.Ifo(), rate).dump(2) << '\n';
  } else {
    out << DiscReportText(engine.Ifo(), rate);
  }
  return out ? kExitSuccess : kExitFailure;
}

}  // namespace tarvella
