// SPDX-License-Identifier: GPL-2.0-or-later
// A menu's .hlt2 highlight file loaded into a track and bound to its
// subpictures, as the track building does. Every record read must encode
// to bytes that read back as the same record, and no more records may be
// read than the file declares.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "scratch_folder.h"
#include "tracks/highlight_binding.h"
#include "tracks/highlight_file_reader.h"
#include "tracks/highlight_play_item.h"
#include "tracks/highlight_record.h"
#include "tracks/track_list.h"

namespace tarvella {
namespace {

void CheckRecords(std::span<const std::uint8_t> file) {
  const HighlightFileContents contents = DecodeHighlightFile(file);
  if (contents.records.size() > contents.declaredCount) {
    std::abort();
  }
  for (const HighlightRecord& record : contents.records) {
    const std::vector<std::uint8_t> bytes = EncodeHighlightRecord(record);
    std::size_t consumed = 0;
    const auto again = DecodeHighlightRecord(bytes, consumed);
    if (!again || *again != record || consumed != bytes.size()) {
      std::abort();
    }
  }
}

void LoadAndBind(std::span<const std::uint8_t> file) {
  Scratch().Write("VTS_01_0 0xE0.hlt2", file);
  Track track;
  LoadHighlights(track, Scratch().Path() / "VTS_01_0 0xE0.m2v");
  BindHighlights(track);
  for (const HighlightStream& stream : track.highlightStreams) {
    for (const HighlightPlayItem& highlight : stream.items) {
      CellHighlightNames(track, static_cast<int>(highlight.record.vobId),
                         static_cast<int>(highlight.record.cellId));
    }
  }
}

}  // namespace
}  // namespace tarvella

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> file(data, size);
  tarvella::CheckRecords(file);
  tarvella::LoadAndBind(file);
  return 0;
}
