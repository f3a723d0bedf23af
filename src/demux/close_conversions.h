// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <filesystem>
#include <functional>
#include <string_view>

#include "demux/demux_messages.h"
#include "demux/vob_file_stream.h"
#include "project/output_failures.h"
#include "report/log_sink.h"

namespace tarvella {

// What the close-time conversions of a pass are made of. The converters come
// from the subpicture and audio code; an empty converter leaves its files as
// written.
struct CloseConversionSteps {
  LogSink& log;
  // Shows the note that a .wav file is replaced.
  DemuxMessages messages;
  // The DeletePCM option: a converted .pcm file goes.
  bool deletePcm = true;
  // Shows " Create " and the bitmap's name while a .sup file is decoded.
  std::function<void(std::string_view text)> showStatus;
  // The pass's current video size, for a .sup file closed without one.
  std::function<PictureSize()> currentVideoSize;
  // Decodes the .sup file into bitmaps and records what the decoder found;
  // false when it failed.
  std::function<bool(const std::filesystem::path& supFile, PictureSize size)> supToBitmaps;
  // Writes the samples of the .pcm file into the target (by default the
  // .wav file beside it); false when it failed.
  std::function<bool(const std::filesystem::path& pcmFile, const LpcmFormat& format,
                     const WavTarget& target)>
      pcmToWav;
  // Where a .wav file that could not be written is reported, so that the run
  // does not claim to be complete; none in a pass that keeps no record.
  OutputFailures* failures = nullptr;
};

// The close hooks of a pass's stream files: a closed .sup file is decoded
// into bitmaps and deleted; a closed .pcm file is converted into its WAV
// target (reporting, in a message box and the log, a file that is replaced;
// a target the samples are appended to is not replaced) and deleted when
// DeletePCM asks for it. A
// source file whose conversion failed is kept, so that no data is lost, and
// its .wav file counts as one the run could not write.
StreamCloseHooks MakeCloseConversions(const CloseConversionSteps& steps);

}  // namespace tarvella
