// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstddef>
#include <filesystem>

#include "video/video_callbacks.h"

namespace tarvella {

// The positions file of a slide show: the video name with ".ipos" appended.
std::filesystem::path StillPositionsFile(const std::filesystem::path& video);

// For a stream made only of I pictures, each the first of the file or following a sequence end
// code, writes the file offset where each still begins (its sequence header) into the `.ipos`
// file, 8 bytes little-endian each. False, and no file written, for any other stream. Analyses
// the video with its cache. Throws EParserFileException when the video cannot be opened.
bool WriteStillPositions(const std::filesystem::path& video,
                         const VideoAnalysisCallbacks& callbacks = {});

// The name of piece `number` (from 1) of a split slide show: beside the video, its file name
// without the last four characters (".m2v"), "_", the number in four digits, ".m2v".
std::filesystem::path StillPieceFile(const std::filesystem::path& video, std::size_t number);

// Cuts a slide show at the positions of its `.ipos` file into one file per still. A single still
// is not cut: its `.ipos` and `.times` files are deleted instead. Without an `.ipos` file the
// `.times` file is deleted. Returns the number of pieces written.
std::size_t SplitStills(const std::filesystem::path& video);

}  // namespace tarvella
