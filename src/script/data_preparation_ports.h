// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <filesystem>
#include <functional>

#include "report/colours.h"
#include "report/log_sink.h"
#include "report/progress_port.h"
#include "video/video_callbacks.h"

namespace tarvella {

// What the preparation of the data items before the script works by.
struct DataPreparationOptions {
  // Analyse every video file; without it the items keep what the
  // demultiplexer recorded.
  bool videoProcess = true;
  // Close a video that lacks it with a sequence end code.
  bool addSequenceEnd = false;
  // Cut the bytes before the first frame off an AC-3 file.
  bool correctAC3Header = true;
  // The disc's default frame rate, the rate of every time code of the items.
  double frameRate = 25.0;
  // The colour of the lines that name the files of a slide show.
  Colour slideShowColour = colours::kNavy;
};

// How the preparation reports and learns of Cancel.
struct DataPreparationPorts {
  LogSink& log;
  // The status bar shows the file being read; the bar counts the items.
  ProgressPort& progress;
  // The run's Cancel.
  std::function<bool()> cancelled;
  // How a video analysis shows its progress and its message boxes.
  VideoAnalysisCallbacks video;
  // Told of each item's file once it is prepared; none by default.
  std::function<void(const std::filesystem::path& file)> fileDone;

  bool Cancelled() const { return cancelled && cancelled(); }
  void FileDone(const std::filesystem::path& file) const {
    if (fileDone) {
      fileDone(file);
    }
  }
};

}  // namespace tarvella
