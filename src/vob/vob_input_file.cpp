#include "vob/vob_input_file.h"

#include <algorithm>
#include <system_error>

#include "media/read_block_size.h"
#include "vob/vob_exception.h"

namespace tarvella {

namespace {

std::FILE* OpenForReading(const std::filesystem::path& file) {
#ifdef _WIN32
  return _wfopen(file.c_str(), L"rb");
#else
  return std::fopen(file.c_str(), "rb");
#endif
}

bool SeekTo(std::FILE* file, std::uint64_t offset) {
#ifdef _WIN32
  return _fseeki64(file, static_cast<__int64>(offset), SEEK_SET) == 0;
#else
  return fseeko(file, static_cast<off_t>(offset), SEEK_SET) == 0;
#endif
}

}  // namespace

VobInputFile::VobInputFile(const std::filesystem::path& file, ReadErrorHandler onReadError,
                           std::size_t packsPerBlock)
    : fileName_(file), onReadError_(std::move(onReadError)) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(file, error)) {
    throw EVOBException(kVobOpenErrorMessage);
  }
  size_ = std::filesystem::file_size(file, error);
  file_ = OpenForReading(file);
  if (file_ == nullptr || error) {
    throw EVOBException(kVobOpenErrorMessage);
  }
  block_.resize(
      ReadBlockSize(size_, std::max<std::size_t>(packsPerBlock, 1) * kPackSize, kPackSize));
  // The blocks are the buffer: the stream's own would only copy twice.
  std::setvbuf(file_, nullptr, _IONBF, 0);
}

VobInputFile::~VobInputFile() {
  if (file_ != nullptr) {
    std::fclose(file_);
  }
}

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
    if (SeekTo(file_, sector_ * kPackSize)) {
      blockBytes_ = std::fread(block_.data(), 1, block_.size(), file_);
      if (std::ferror(file_) == 0) {
        return blockBytes_ > 0;
      }
      // The packs before a bad sector were read: they are handed out, and
      // the next block starts at the bad sector, where the error is met
      // again and reported with the sector it is in.
      blockBytes_ -= blockBytes_ % kPackSize;
      if (blockBytes_ > 0) {
        std::clearerr(file_);
        return true;
      }
    }
    std::clearerr(file_);
    if (!onReadError_ || !onReadError_(fileName_)) {
      readFailed_ = true;
      blockBytes_ = 0;
      return false;
    }
  }
}

}  // namespace tarvella
