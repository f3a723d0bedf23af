// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "ifo/ifo_entry.h"
#include "ifo/vob_domain.h"
#include "project/demux_mode.h"
#include "project/output_layout.h"

namespace tarvella {

// Stream ids of the program stream that get files of their own.
inline constexpr int kPrivateStream1 = 0xBD;
inline constexpr int kMpegVideoStream = 0xE0;

// The part of a base name that says which data it holds: "v" + VobID +
// "c" + CellID, or "v" + VobID + "x" + number of cells when all cells of the
// VobID share one name (two or more cells in a mode that keeps them together).
// Numbers have three digits; wider ones are written in full.
std::string VobIdPart(int vobId, int cellId, int cellCount, DemuxMode mode);

// Folder, prefix and VobID part, relative to the project folder, e.g.
// "VTS_01/Titles/t01_v002c001". Every stream file is the base name plus a
// suffix.
std::filesystem::path BaseName(const DomainLayout& layout, int vobId, int cellId, int cellCount,
                               DemuxMode mode);

// ".m2v", "_80.ac3", "_88.dts", "_a0.pcm", "_c0.mpa" or "_20.sup" (the file
// of a whole subpicture stream), by stream id and, for private stream 1,
// sub-stream; nothing for a stream that gets no file.
std::optional<std::string> StreamSuffix(int streamId, int subStream);

// "_a0.wav": what an LPCM stream's ".pcm" file becomes.
std::string WavSuffix(int subStream);

// Suffixes of the side files of a base name.
inline constexpr std::string_view kSubpictureIndexSuffix = ".dat";
inline constexpr std::string_view kHighlightSuffix = ".hlt2";

// The project folder + base name + suffix.
std::filesystem::path StreamFilePath(const std::filesystem::path& projectFolder,
                                     const std::filesystem::path& baseName,
                                     std::string_view suffix);

// The still durations of a video file lie beside it: its name + ".times".
std::filesystem::path StillDurationsFile(const std::filesystem::path& videoFile);

// The number of distinct CellIDs the program chains of the domain (title
// program chains, or those of every menu language unit) give each VobID.
std::map<int, int> IfoCellCounts(const IfoEntry& entry, VobDomain domain);

// The base names of one demultiplexer, which works on one domain of one
// IFO entry.
class OutputNames {
 public:
  // How many cells the VOB scanner found for a VobID of the domain; 0 when
  // it found none or did not scan.
  using ScannedCellCount = std::function<int(int vobId)>;

  OutputNames(const IfoEntry& entry, VobDomain domain, DemuxMode mode,
              ScannedCellCount scannedCellCount);

  const DomainLayout& Layout() const { return layout_; }
  DemuxMode Mode() const { return mode_; }

  // The larger of the IFO's and the scanner's count.
  int CellCountOf(int vobId) const;

  std::filesystem::path BaseName(int vobId, int cellId) const;

 private:
  DomainLayout layout_;
  DemuxMode mode_;
  std::map<int, int> ifoCellCounts_;
  ScannedCellCount scannedCellCount_;
};

}  // namespace tarvella
