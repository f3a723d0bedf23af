// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "platform/source_files.h"

namespace tarvella {

// Size of a DVD sector and of the program-stream pack it holds.
inline constexpr std::size_t kPackSize = 2048;

// Asked after the system reported an error reading the file: true retries
// the read, false gives the file up as ended.
using ReadErrorHandler = std::function<bool(const std::filesystem::path& file)>;

// A VOB file of the source disc, read front to back as 2048-byte packs. The
// file is read in large blocks of whole packs, so that walking a VOB set of
// several gigabytes costs one system call per block, not per header; the
// parsers work on the packs in memory. Only ever reads.
class VobInputFile {
 public:
  // 512 packs: 1 MiB per read.
  static constexpr std::size_t kPacksPerBlock = 512;

  // Throws EVOBException ("Error while opening file.") when the file cannot
  // be opened for reading.
  explicit VobInputFile(const std::filesystem::path& file, ReadErrorHandler onReadError = {},
                        std::size_t packsPerBlock = kPacksPerBlock);
  ~VobInputFile();
  VobInputFile(const VobInputFile&) = delete;
  VobInputFile& operator=(const VobInputFile&) = delete;

  const std::filesystem::path& FileName() const { return fileName_; }
  std::uint64_t Size() const { return size_; }
  // Whole packs in the file (its size div 2048).
  std::uint64_t SectorCount() const { return size_ / kPackSize; }

  // The next pack: 2048 bytes, fewer for a file that ends in the middle of a
  // pack, none at the end of the file or after a read error that was given
  // up. The span stays valid until the next call of NextPack or SeekSector.
  std::span<const std::uint8_t> NextPack();

  // The sector the next NextPack returns.
  std::uint64_t Sector() const { return sector_; }

  // Moves to `sector` (forward or back); the next NextPack returns it.
  void SeekSector(std::uint64_t sector);

  // The user gave the file up after a read error.
  bool ReadFailed() const { return readFailed_; }

 private:
  bool FillBlock();
  // After a failed block read: the packs before the bad sector, read one
  // at a time into the block; their bytes.
  std::size_t ReadUpToBadSector();

  std::filesystem::path fileName_;
  ReadErrorHandler onReadError_;
  std::unique_ptr<SourceFile> file_;
  std::uint64_t size_ = 0;
  std::vector<std::uint8_t> block_;
  std::uint64_t blockFirstSector_ = 0;  // sector of block_[0]
  std::size_t blockBytes_ = 0;          // valid bytes in block_
  std::uint64_t sector_ = 0;
  bool readFailed_ = false;
};

}  // namespace tarvella
