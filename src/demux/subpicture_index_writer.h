// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

#include "demux/demux_segmenter.h"
#include "demux/subpicture_index_record.h"
#include "demux/vob_streams.h"
#include "ifo/ifo_entry.h"
#include "ifo/vob_domain.h"
#include "project/output_failures.h"
#include "project/stream_file_names.h"
#include "project/subpicture_file_names.h"
#include "subpic/subpicture_stream_list.h"
#include "vob/pack_parse_state.h"

namespace tarvella {

// The index records of the subpicture units a pass writes into whole
// subpicture stream files: one per unit, in the index file of the segment,
// with the unit's offset in its file, its language, its description and the
// folder its bitmap will land in.
class SubpictureIndexWriter {
 public:
  struct Parts {
    SubpictureIndexFiles& index;
    const IfoEntry& entry;
    VobDomain domain = VobDomain::Titles;
    const OutputNames& names;
    // The subpicture streams of the title set, with their labels.
    const SubpictureStreamList& titleSetStreams;
    // Where each unit's bitmap lands; it also lists the title subfolders.
    SubpictureFileNames& unitFolders;
    std::filesystem::path projectFolder;
    double frameRate = 0.0;
    OutputFailures& failures;
    // The segment the units belong to.
    const DemuxSegmenter& segment;
  };

  explicit SubpictureIndexWriter(Parts parts) : parts_(std::move(parts)) {}

  // A unit of `subStream` starts now in `entry`'s file, at the packet the
  // parse state describes.
  void Append(const TVobStream& entry, std::uint8_t subStream, const PackParseState& state);

 private:
  // The attribute record of the sub-stream: the program chain's subpicture
  // stream that shows it in any display mode.
  std::optional<int> AttributeIndex(std::uint8_t subStream) const;

  Parts parts_;
};

}  // namespace tarvella
