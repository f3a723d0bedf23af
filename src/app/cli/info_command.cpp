#include "app/cli/info_command.h"

#include "app/cli/command_session.h"
#include "app/cli/disc_report.h"
#include "app/cli/exit_status.h"
#include "media/frame_rate.h"

namespace tarvella {

int RunInfo(const InfoOptions& options, std::ostream& out, std::ostream& err) {
  CommandSession session("info", err);
  if (!session.OpenDisc(options.source)) {
    return kExitFailure;
  }
  const Engine& engine = session.engine();
  // Opening the disc set the rate its processing runs at.
  const double rate = DefaultFrameRate();
  if (options.json) {
    out << DiscReportJson(engine.Ifo(), rate).dump(2) << '\n';
  } else {
    out << DiscReportText(engine.Ifo(), rate);
  }
  return out ? kExitSuccess : kExitFailure;
}

}  // namespace tarvella
