// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/cli/info_command.h"

#include "app/cli/command_session.h"
#include "app/cli/disc_report.h"
#include "app/cli/exit_status.h"
#include "media/frame_rate.h"

namespace tarvella {

int RunInfo(const InfoOptions& options, std::ostream& out, std::ostream& err) {
  CommandSession session(err, options.verbosity);
  // When the disc cannot be opened, the json flag is passed on so the error can be printed in the
  // report's own form.
  if (const auto error = session.OpenDisc(options.source)) {
    return ReportCommandError(*error, options.json, out, err);
  }
  const Engine& engine = session.engine();
  // Opening the disc set the rate its processing runs at.
  const double rate = DefaultFrameRate();
  if (options.json) {
    out << JsonReportText(VersionedReport(DiscReportJson(engine.Ifo(), rate)));
  } else {
    out << DiscReportText(engine.Ifo(), rate);
  }
  // A failed write to `out` turns into failure even though the report was built.
  return out ? kExitSuccess : kExitFailure;
}

}  // namespace tarvella
