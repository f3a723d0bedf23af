// SPDX-License-Identifier: GPL-2.0-or-later
#include "demux/close_conversions.h"

#include <string>
#include <system_error>

#include "platform/file_names.h"
#include "report/colours.h"

namespace tarvella {

namespace {

// The .sup file is removed only after the decoder reports success, so a failed decode leaves it in
// place; a removal that fails is ignored through the error code.
void ConvertSup(const CloseConversionSteps& steps, const ClosedStreamFile& closed) {
  const std::filesystem::path bitmap = WithExtension(closed.fileName, ".bmp");
  if (steps.showStatus) {
    steps.showStatus(" Create " + bitmap.filename().string());
  }
  PictureSize size = closed.pictureSize;
  // A size with a zero side means the file was closed without one; the pass's current size is
  // asked for then, and without that callback the zero size goes to the decoder as it is.
  if ((size.width == 0 || size.height == 0) && steps.currentVideoSize) {
    size = steps.currentVideoSize();
  }
  if (steps.supToBitmaps(closed.fileName, size)) {
    std::error_code ignored;
    std::filesystem::remove(closed.fileName, ignored);
  }
}

void ConvertPcm(const CloseConversionSteps& steps, const ClosedStreamFile& closed) {
  const std::string pcmName = closed.fileName.filename().string();
  const WavTarget& target = closed.wavTarget;
  const std::filesystem::path wav =
      target.wavFile.empty() ? WithExtension(closed.fileName, ".wav") : target.wavFile;
  std::error_code ignored;
  // Only a target written afresh is replaced; an exists() check that fails counts as no file.
  if (!target.append && std::filesystem::exists(wav, ignored)) {
    // A message box alone would leave no trace in a saved log.
    const std::string replaced = "File " + pcmName + " exists!";
    if (steps.messages.note) {
      steps.messages.note(replaced);
    }
    steps.log.LogMessage(LogCategory::Warning, replaced, colours::kRed);
  }
  steps.log.LogMessage(LogCategory::Info, "Convert file " + pcmName + " from pcm to wav.");
  // On failure the .pcm file is kept whatever DeletePCM says, and the .wav path is recorded as a
  // write failure.
  if (!steps.pcmToWav(closed.fileName, closed.lpcmFormat, target)) {
    if (steps.failures != nullptr) {
      steps.failures->Report(wav, OutputFailures::Kind::Write, {});
    }
    return;
  }
  if (steps.deletePcm) {
    std::filesystem::remove(closed.fileName, ignored);
  }
}

}  // namespace

// Each lambda holds a copy of the steps, so the log and the failure record they refer to must
// outlive the hooks.
StreamCloseHooks MakeCloseConversions(const CloseConversionSteps& steps) {
  StreamCloseHooks hooks;
  if (steps.supToBitmaps) {
    hooks.convertSup = [steps](const ClosedStreamFile& closed) { ConvertSup(steps, closed); };
  }
  if (steps.pcmToWav) {
    hooks.convertPcm = [steps](const ClosedStreamFile& closed) { ConvertPcm(steps, closed); };
  }
  return hooks;
}

}  // namespace tarvella
