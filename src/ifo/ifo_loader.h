// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>

#include "ifo/ifo_entry.h"
#include "ifo/subpicture_palette.h"
#include "ifo/video_attributes.h"
#include "report/log_sink.h"

namespace tarvella {

// Shown when the chosen file is neither a VMG nor a title-set IFO.
inline constexpr std::string_view kUnrecognisedIfoMessage = "Can not recognize IFO-file type.";

// What loading the IFO files of a disc gives.
struct IfoLoadResult {
  IfoSet set;
  // False when the chosen file is neither a VMG nor a title-set IFO; the set
  // is then empty.
  bool recognised = false;
  // Derived from the first title set whose header could be read (else from
  // the VMG's menu video), or from a title set opened directly.
  std::optional<double> frameRate;
  std::optional<PictureSize> pictureSize;
  // The default palette, replaced by the title-set menus' palettes after a
  // VMG load.
  RgbPalette palette = DefaultSubpicturePalette();

  // Title sets loaded besides the first entry; a missing one is not.
  int TitleSetsLoaded() const;
};

// Receives the texts for status panel 0 of the main window.
using StatusTextSink = std::function<void(std::string_view)>;

// Reads the chosen IFO file, and after VIDEO_TS.IFO every title set it
// announces (VTS_nn_0.IFO, or its .BUP when the IFO is not a DVD file),
// logging "Load IFO File: ..." per file. A title set with neither file
// keeps its entry, marked missing, so that entry k stays title set k. A VMG that announces more
// title sets than the program handles loads the first 99 and says so in a Warning line. Never
// throws for anything a disc holds.
IfoLoadResult LoadIfoSet(const std::filesystem::path& file, LogSink& log,
                         const StatusTextSink& showStatus = {});

// The frame rate a title set's video attributes give: 25 when the video
// standard bits name PAL, else 29.97.
double FrameRateOf(const IfoEntry& titleSet);

}  // namespace tarvella
