// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <span>

#include "demux/demux_segmenter.h"
#include "demux/elementary_headers.h"
#include "demux/item_registrar.h"
#include "demux/pgc_lists.h"
#include "demux/vob_streams.h"
#include "ifo/ifo_entry.h"
#include "ifo/vob_domain.h"
#include "project/stream_file_names.h"
#include "report/log_sink.h"
#include "vob/packet_consumer.h"

namespace tarvella {

// The data items of the stream files a pass creates: each new video and
// audio file is registered with what its segment and the IFO's attribute
// tables say about it.
class PassItemRecords {
 public:
  struct Parts {
    const IfoEntry& entry;
    VobDomain domain = VobDomain::Titles;
    const OutputNames& names;
    // The program chains of the domain.
    const TPGCList& pgcs;
    double frameRate = 0.0;
    ItemRegistrar& items;
    LogSink& log;
    // The segment the files belong to.
    const DemuxSegmenter& segment;
    // Titles of a title set in Main mode: video files are registered as
    // video, never as stills.
    bool mainMode = false;
    // A new AC-3 file whose first packet does not start with a frame is
    // reported (not in `TitleMode` 2, whose cuts start files mid-packet).
    bool checkAc3Start = true;
  };

  explicit PassItemRecords(Parts parts) : parts_(parts) {}

  void StartPass() { registeredAudio_.clear(); }

  // A video file the segment created; an angle's file also keeps the
  // navigation pack's numbers.
  void AddVideo(const std::filesystem::path& file, const SequenceHeaderFields& video,
                std::uint16_t navVobId, std::uint8_t navCellId);
  // An audio file the segment opened, registered once per pass; `payload`
  // is its first data after the private header.
  void AddAudioOnce(const TVobStream& entry, const PacketContext& packet,
                    std::span<const std::uint8_t> payload,
                    const std::optional<LpcmPrivateHeader>& lpcm);

 private:
  std::uint16_t VideoAttributeWord() const;
  AudioAttributes AudioAttributesOf(int streamNumber) const;
  TTimeCode VideoPlaybackTime() const;
  int StillKind() const;

  Parts parts_;
  std::set<std::filesystem::path> registeredAudio_;
};

}  // namespace tarvella
