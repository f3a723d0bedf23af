#include "app/cli/command_session.h"

#include <utility>

#include "app/cli/ifo_source.h"

namespace tarvella {

CommandSession::CommandSession(std::string command, std::ostream& err)
    : command_(std::move(command)),
      err_(err),
      host_(err, {.colour = StderrWantsColour()}),
      engine_(host_, settings_, roots_, {}) {
  engine_.LoadSettings();
}

bool CommandSession::OpenDisc(const std::filesystem::path& source) {
  const auto ifoFile = FindIfoSource(source);
  if (!ifoFile) {
    err_ << "tarvella " << command_ << ": " << source.string()
         << " is neither an IFO file nor a folder with VIDEO_TS.IFO\n";
    return false;
  }
  return engine_.OpenDisc(*ifoFile);
}

}  // namespace tarvella
