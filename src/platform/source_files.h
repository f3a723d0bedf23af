// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tarvella {

// The files of a source disc, whatever holds them: a folder of a file
// system, or a DVD image file or a drive's block device read through a UDF
// reader. Inside an image the disc's files are named as if the image were a
// folder: "/discs/film.iso/VIDEO_TS/VTS_01_1.VOB". Every reader of the
// source (IFO, VOB sets, the scanner) goes through these functions; they
// never write.

enum class SourceEntryKind { None, File, Folder };

SourceEntryKind SourceEntryKindOf(const std::filesystem::path& path);
std::optional<std::uint64_t> SourceFileSize(const std::filesystem::path& file);
// The entries of a folder, in no particular order; none when it is not one.
std::vector<std::filesystem::path> ListSourceFolder(const std::filesystem::path& folder);

// A source file opened for reading at any offset.
class SourceFile {
 public:
  virtual ~SourceFile() = default;
  virtual std::uint64_t Size() const = 0;
  // Reads up to into.size() bytes at `offset`: how many were read, fewer at
  // the end of the file; nothing after a read error (bytes before the bad
  // sector may then be lost: read again from the bad sector on).
  virtual std::optional<std::size_t> ReadAt(std::uint64_t offset, std::span<std::uint8_t> into) = 0;
};

// Nothing when the file does not exist or cannot be opened.
std::unique_ptr<SourceFile> OpenSourceFile(const std::filesystem::path& file);

// A regular file or block device that holds a DVD's file system (an ISO
// image, /dev/sr0), as opposed to an IFO file or a folder.
bool IsDiscImage(const std::filesystem::path& path);
// The image that holds `path` (the image itself or a file inside it).
std::optional<std::filesystem::path> ImageHolding(const std::filesystem::path& path);
// The volume identifier of the image that holds `path`.
std::optional<std::string> ImageVolumeLabel(const std::filesystem::path& path);

}  // namespace tarvella
