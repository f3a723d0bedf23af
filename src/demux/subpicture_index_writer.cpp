// SPDX-License-Identifier: GPL-2.0-or-later
#include "demux/subpicture_index_writer.h"

#include <algorithm>
#include <array>
#include <string>
#include <system_error>

#include "ifo/stream_numbers.h"
#include "media/clock_90khz.h"

namespace tarvella {

namespace {

// Subpicture sub-streams run from 0x20, so subtracting this gives the stream number the program
// chain's control bytes are compared with; for example, sub-stream 0x23 becomes 3.
constexpr std::uint8_t kFirstSubpicture = 0x20;

}  // namespace

std::optional<int> SubpictureIndexWriter::AttributeIndex(std::uint8_t subStream) const {
  // Without a current program chain no stream can be matched, and the record keeps its all-zero
  // language code.
  const TPGCEntry* pgc = parts_.segment.CurrentPgc();
  if (pgc == nullptr) {
    return std::nullopt;
  }
  static constexpr SubpictureView kViews[] = {SubpictureView::FourByThree, SubpictureView::Wide,
                                              SubpictureView::Letterbox, SubpictureView::PanScan};
  // The program chain's subpicture streams count from 1, but the attribute records count from 0.
  // The first stream whose control bytes map to the sub-stream in any of the four views wins, and
  // its index minus one is returned.
  for (int stream = 1; stream <= kPgcSubpictureStreams; ++stream) {
    const SubpictureControlBytes control = pgc->pgc->SubpictureControl(stream);
    for (const SubpictureView view : kViews) {
      // For example, if stream 2 shows sub-stream 0x21 in the wide view, this compares 1 with 1
      // and returns 1.
      if (SubpictureStreamNumber(control, stream, 0, view) == subStream - kFirstSubpicture) {
        return stream - 1;
      }
    }
  }
  return std::nullopt;
}

void SubpictureIndexWriter::Append(const TVobStream& entry, std::uint8_t subStream,
                                   const PackParseState& state) {
  SubpictureIndexFiles& index = parts_.index;
  // The unit's own output folder, not the stream file's: the bitmaps of a
  // whole stream land where those of single unit files would.
  const std::filesystem::path folder =
      parts_.unitFolders.UnitOutputFolder(state.NavVobID, state.NavCellID, subStream);
  SubpictureIndexRecord record;
  record.streamId = subStream;
  record.folderHandle = index.Intern(folder.string());
  // With the stream file open, the offset is the count of bytes it holds so far. An appended
  // file's count starts at the file's size when it was opened.
  if (entry.stream) {
    record.supOffset = static_cast<std::uint32_t>(entry.stream->BytesWritten());
  } else {
    // With no open stream, the offset is the file's size on disk. A file that does not exist, or
    // whose size cannot be read, gives offset 0.
    std::error_code missing;
    const std::uintmax_t size = std::filesystem::file_size(entry.fileName, missing);
    record.supOffset = missing ? 0 : static_cast<std::uint32_t>(size);
  }
  const std::string description = StreamDescription(parts_.titleSetStreams, subStream);
  // Bytes 2 and 3 of the attribute record go in as the language code. When no stream of the
  // program chain shows this sub-stream, the code stays zero.
  if (const std::optional<int> ifoStream = AttributeIndex(subStream)) {
    const std::array<std::uint8_t, 6> attributes =
        parts_.entry.vtsiMat.TitleAttributes().SubpictureAttributes(*ifoStream);
    record.languageCode = {attributes[2], attributes[3]};
  }
  record.domain = parts_.domain;
  record.vobId = state.NavVobID;
  record.cellId = state.NavCellID;
  record.position = state.PacketPts32;
  record.navPackCount = static_cast<std::uint32_t>(state.NavPackCount);
  record.descriptionHandle = index.Intern(description);
  record.startTime =
      MsToTimeCode(parts_.frameRate, std::max(0.0, parts_.segment.Clock().SubpictureBaseMs()));
  record.titleSet = static_cast<std::uint32_t>(parts_.entry.titleSetNumber);
  record.titleSetFromName = static_cast<std::uint32_t>(parts_.names.Layout().TitleSetNumber());
  // The folder, description and name are interned, so records with equal texts share one handle.
  record.nameHandle = index.Intern(SubfolderListName(folder));
  // The index file is named after the segment's base name. A record that cannot be written is only
  // reported through the failures; Append goes on regardless.
  index.AppendIndexRecord(
      StreamFilePath(parts_.projectFolder, parts_.segment.BaseName(), kSubpictureIndexSuffix),
      record, parts_.failures);
}

}  // namespace tarvella
