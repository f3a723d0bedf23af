// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string_view>

namespace tarvella {

// What an output file of a project is, by its extension: video (.m2v), audio
// (.ac3, .dts, .mpa, .pcm), WAV (.wav), subpicture (.sup, .bmp) or anything
// else (highlights, indexes, side files, the log, the script).
enum class OutputKind { Video, Audio, Wav, Subpicture, Other };
inline constexpr std::size_t kOutputKinds = 5;

OutputKind OutputKindOf(const std::filesystem::path& file);

// "video", "audio", "wav", "subpicture", "other".
std::string_view OutputKindName(OutputKind kind);

// The files below a folder with their size and last write time; nothing when
// the folder does not exist.
struct FileStamp {
  std::uintmax_t size = 0;
  std::filesystem::file_time_type written;
  friend bool operator==(const FileStamp&, const FileStamp&) = default;
};
using FolderFiles = std::map<std::filesystem::path, FileStamp>;
FolderFiles ListFolderFiles(const std::filesystem::path& folder);

// The files a run wrote, by kind, and their bytes.
struct WrittenFiles {
  std::array<int, kOutputKinds> byKind{};
  std::uintmax_t bytes = 0;

  int Count() const;
  int Of(OutputKind kind) const { return byKind[static_cast<std::size_t>(kind)]; }
};

// The files of `after` that are not in `before` as they were: new ones, and
// ones written again since.
WrittenFiles FilesWritten(const FolderFiles& before, const FolderFiles& after);

}  // namespace tarvella
