// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/cli/command_session.h"

#include "engine/ifo_source.h"
#include "ifo/ifo_file.h"
#include "ifo/ifo_loader.h"

namespace tarvella {

std::optional<CommandError> OpenSourceDisc(Engine& engine, TerminalHost& terminal,
                                           const std::filesystem::path& source) {
  const auto ifoFile = FindIfoSource(source);
  if (!ifoFile) {
    return CommandError{
        .status = kExitFailure,
        .message = source.string() + " is neither an IFO file nor a folder with VIDEO_TS.IFO",
        .path = source.string()};
  }
  // When the IFO found is SOURCE itself, SOURCE must also pass LooksLikeDvdFile, or it is refused
  // before the engine reads anything.
  if (*ifoFile == source && !LooksLikeDvdFile(source)) {
    // A file that is no IFO: an image or a drive whose file system could
    // not be read, or no disc at all.
    return CommandError{.status = kExitFailure,
                        .message = source.string() +
                                   " is neither an IFO file nor a DVD-Video image or drive whose "
                                   "file system can be read",
                        .path = source.string()};
  }
  // Held back before OpenDisc, so the engine's own notice, which lacks the file name, is not
  // shown; the error below carries the same text with the IFO's path.
  terminal.HoldBackMessage(kUnrecognisedIfoMessage);
  if (!engine.OpenDisc(*ifoFile)) {
    return CommandError{.status = kExitFailure,
                        .message = ifoFile->string() + ": " + std::string(kUnrecognisedIfoMessage),
                        .path = ifoFile->string()};
  }
  return std::nullopt;
}

// host_, settings_ and roots_ are declared before engine_, so they are built before the engine is
// given them. LoadSettings then reads the memory store, which starts at defaults and is never
// written to disk.
CommandSession::CommandSession(std::ostream& err, Verbosity verbosity)
    : host_(err, {.colour = StderrWantsColour(), .verbosity = verbosity}),
      engine_(host_, settings_, roots_, {}) {
  engine_.LoadSettings();
}

}  // namespace tarvella
