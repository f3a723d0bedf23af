// SPDX-License-Identifier: GPL-2.0-or-later
#include "vob/vob_input_file.h"

#include <algorithm>

#include "media/read_block_size.h"
#include "vob/vob_exception.h"

namespace tarvella {

VobInputFile::VobInputFile(const std::filesystem::path& file, ReadErrorHandler onReadError,
                           std::size_t packsPerBlock)
    : fileName_(file), onReadError_(std::move(onReadError)) {
  file_ = OpenSourceFile(file);
  if (!file_) {
    throw EVOBException(kVobOpenErrorMessage);
  }
  size_ = file_->Size();
  block_.resize(
      ReadBlockSize(size_, std::max<std::size_t>(packsPerBlock, 1) * kPackSize, kPackSize));
}

VobInputFile::~VobInputFile() = default;

std::span<const std::uint8_t> VobInputFile::NextPack() {
  const bool inBlock =
      sector_ >= blockFirstSector_ && (sector_ - blockFirstSector_) * kPackSize < blockBytes_;
  if (!inBlock && !FillBlock()) {
    return {};
  }
  const std::size_t offset = static_cast<std::size_t>(sector_ - blockFirstSector_) * kPackSize;
  const std::size_t length = std::min(kPackSize, blockBytes_ - offset);
  ++sector_;
  return std::span<const std::uint8_t>(block_).subspan(offset, length);
}

std::size_t VobInputFile::ReadUpToBadSector() {
  std::size_t good = 0;
  while (good + kPackSize <= block_.size()) {
    const std::span<std::uint8_t> pack = std::span(block_).subspan(good, kPackSize);
    const std::optional<std::size_t> read = file_->ReadAt(sector_ * kPackSize + good, pack);
    if (!read || *read == 0) {
      break;
    }
    good += *read;
    if (*read < kPackSize) {
      break;
    }
  }
  return good;
}

void VobInputFile::SeekSector(std::uint64_t sector) {
  sector_ = sector;
}

bool VobInputFile::FillBlock() {
  blockBytes_ = 0;
  blockFirstSector_ = sector_;
  if (readFailed_ || sector_ * kPackSize >= size_) {
    return false;
  }
  for (;;) {
    if (const std::optional<std::size_t> read = file_->ReadAt(sector_ * kPackSize, block_)) {
      blockBytes_ = *read;
      return blockBytes_ > 0;
    }
    // The packs before a bad sector may be in the block: read them again a
    // pack at a time, hand them out, and let the next block start at the
    // bad sector, where the error is met again and reported with the
    // sector it is in.
    if (const std::size_t good = ReadUpToBadSector(); good > 0) {
      blockBytes_ = good;
      return true;
    }
    if (!onReadError_ || !onReadError_(fileName_)) {
      readFailed_ = true;
      blockBytes_ = 0;
      return false;
    }
  }
}

}  // namespace tarvella
