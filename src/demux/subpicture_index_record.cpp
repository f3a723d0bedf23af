// SPDX-License-Identifier: GPL-2.0-or-later
#include "demux/subpicture_index_record.h"

#include <algorithm>
#include <cerrno>
#include <system_error>

#include "demux/vob_file_stream.h"
#include "media/little_endian.h"

namespace tarvella {

namespace {

// Field offsets of the 52-byte record.
constexpr std::size_t kStreamId = 0;
// Offsets of the remaining fields. The two-byte language and the one-byte domain place the VobID
// at the odd offset 15. Byte 23 belongs to no field.
constexpr std::size_t kFolder = 4;
constexpr std::size_t kOffset = 8;
constexpr std::size_t kLanguage = 12;
constexpr std::size_t kDomain = 14;
constexpr std::size_t kVobId = 15;
constexpr std::size_t kCellId = 19;
constexpr std::size_t kPosition = 24;
constexpr std::size_t kNavPacks = 28;
constexpr std::size_t kDescription = 32;
constexpr std::size_t kStartTime = 36;
constexpr std::size_t kTitleSet = 40;
constexpr std::size_t kTitleSetFromName = 44;
constexpr std::size_t kName = 48;

// Writes four bytes little-endian at `offset`. The highest offset, 48, ends exactly at byte 52.
void Put32(std::array<std::uint8_t, SubpictureIndexRecord::kSize>& bytes, std::size_t offset,
           std::uint32_t value) {
  StoreLittleEndian(std::span(bytes).subspan(offset), value, 4);
}

std::uint32_t Get32(const std::array<std::uint8_t, SubpictureIndexRecord::kSize>& bytes,
                    std::size_t offset) {
  return static_cast<std::uint32_t>(LoadLittleEndian(std::span(bytes).subspan(offset), 4));
}

}  // namespace

// The array starts zeroed, so byte 23, which no field covers, is always written as zero.
std::array<std::uint8_t, SubpictureIndexRecord::kSize> SubpictureIndexRecord::Encode() const {
  std::array<std::uint8_t, kSize> bytes{};
  Put32(bytes, kStreamId, streamId);
  Put32(bytes, kFolder, folderHandle);
  Put32(bytes, kOffset, supOffset);
  bytes[kLanguage] = languageCode[0];
  bytes[kLanguage + 1] = languageCode[1];
  // The domain takes one byte, which Decode casts straight back.
  bytes[kDomain] = static_cast<std::uint8_t>(domain);
  Put32(bytes, kVobId, vobId);
  Put32(bytes, kCellId, cellId);
  Put32(bytes, kPosition, position);
  Put32(bytes, kNavPacks, navPackCount);
  Put32(bytes, kDescription, descriptionHandle);
  // The start time goes through PackTimeCode into one 32-bit field; Decode reverses it with
  // UnpackTimeCode.
  Put32(bytes, kStartTime, PackTimeCode(startTime));
  Put32(bytes, kTitleSet, titleSet);
  Put32(bytes, kTitleSetFromName, titleSetFromName);
  Put32(bytes, kName, nameHandle);
  return bytes;
}

// Mirrors Encode field by field, and byte 23 is never read.
SubpictureIndexRecord SubpictureIndexRecord::Decode(const std::array<std::uint8_t, kSize>& bytes) {
  SubpictureIndexRecord record;
  record.streamId = Get32(bytes, kStreamId);
  record.folderHandle = Get32(bytes, kFolder);
  record.supOffset = Get32(bytes, kOffset);
  record.languageCode = {bytes[kLanguage], bytes[kLanguage + 1]};
  // The byte is cast without checking that it names a known domain.
  record.domain = static_cast<VobDomain>(bytes[kDomain]);
  record.vobId = Get32(bytes, kVobId);
  record.cellId = Get32(bytes, kCellId);
  record.position = Get32(bytes, kPosition);
  record.navPackCount = Get32(bytes, kNavPacks);
  record.descriptionHandle = Get32(bytes, kDescription);
  record.startTime = UnpackTimeCode(Get32(bytes, kStartTime));
  record.titleSet = Get32(bytes, kTitleSet);
  record.titleSetFromName = Get32(bytes, kTitleSetFromName);
  record.nameHandle = Get32(bytes, kName);
  return record;
}

// Handles are 1-based positions in texts_, which leaves 0 free to mean no text. Equal texts share
// a handle, so "a", "b", "a" gives 1, 2, 1. The lookup is linear.
std::uint32_t SubpictureIndexFiles::Intern(const std::string& text) {
  const auto found = std::find(texts_.begin(), texts_.end(), text);
  if (found != texts_.end()) {
    return static_cast<std::uint32_t>(found - texts_.begin()) + 1;
  }
  texts_.push_back(text);
  return static_cast<std::uint32_t>(texts_.size());
}

const std::string& SubpictureIndexFiles::Text(std::uint32_t handle) const {
  static const std::string kNone;
  // A handle of 0 or past the end yields the static empty string, and the reference stays valid
  // after the call.
  return handle == 0 || handle > texts_.size() ? kNone : texts_[handle - 1];
}

bool SubpictureIndexFiles::AppendIndexRecord(const std::filesystem::path& indexFile,
                                             const SubpictureIndexRecord& record,
                                             OutputFailures& failures) {
  const std::array<std::uint8_t, SubpictureIndexRecord::kSize> bytes = record.Encode();
  // Each index file is opened once in append mode and kept in open_ until CloseFiles. If opening
  // fails, a Create failure is reported and nothing is stored, so the next call tries to open it
  // again.
  auto open = open_.find(indexFile);
  if (open == open_.end()) {
    std::FILE* stream = OpenStreamFile(indexFile, "ab");
    if (stream == nullptr) {
      failures.Report(indexFile, OutputFailures::Kind::Create,
                      std::error_code(errno, std::generic_category()));
      return false;
    }
    // The failures pointer is kept so that CloseFiles reports to the same collector. That
    // collector must therefore stay alive until CloseFiles.
    open = open_.emplace(indexFile, OpenIndexFile{stream, &failures}).first;
  }
  // A short write reports a Write failure and returns false. The file stays open but is not added
  // to files_.
  if (std::fwrite(bytes.data(), 1, bytes.size(), open->second.stream) != bytes.size()) {
    failures.Report(indexFile, OutputFailures::Kind::Write,
                    std::error_code(errno, std::generic_category()));
    return false;
  }
  // files_ lists each index file once, in the order of its first successful write.
  if (std::find(files_.begin(), files_.end(), indexFile) == files_.end()) {
    files_.push_back(indexFile);
  }
  return true;
}

void SubpictureIndexFiles::CloseFiles() {
  // Every stream is closed even when an earlier close failed, and each failure is reported to its
  // own collector.
  for (auto& [file, open] : open_) {
    if (std::fclose(open.stream) != 0) {
      open.failures->Report(file, OutputFailures::Kind::Write,
                            std::error_code(errno, std::generic_category()));
    }
  }
  // Clearing the map means a later AppendIndexRecord reopens the file and appends after the
  // records already written.
  open_.clear();
}

}  // namespace tarvella
