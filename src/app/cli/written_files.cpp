// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/cli/written_files.h"

#include <numeric>
#include <system_error>

#include "platform/file_names.h"

namespace tarvella {

namespace {

// One row of the table: an upper-case extension with its dot, and the kind it stands for.
struct KindByExtension {
  std::string_view extension;
  OutputKind kind;
};

// The extensions are written in upper case because OutputKindOf upper-cases the file's extension
// before it compares, so ".m2v" and ".M2V" both mean video.
constexpr std::array<KindByExtension, 8> kKinds = {{
    {".M2V", OutputKind::Video},
    {".AC3", OutputKind::Audio},
    {".DTS", OutputKind::Audio},
    {".MPA", OutputKind::Audio},
    {".PCM", OutputKind::Audio},
    {".WAV", OutputKind::Wav},
    {".SUP", OutputKind::Subpicture},
    {".BMP", OutputKind::Subpicture},
}};

}  // namespace

OutputKind OutputKindOf(const std::filesystem::path& file) {
  // extension() keeps the dot; a file without an extension gives an empty text, which matches no
  // row and so counts as Other.
  const std::string extension = UpperCase(file.extension().string());
  for (const KindByExtension& entry : kKinds) {
    if (extension == entry.extension) {
      return entry.kind;
    }
  }
  return OutputKind::Other;
}

std::string_view OutputKindName(OutputKind kind) {
  switch (kind) {
    case OutputKind::Video:
      return "video";
    case OutputKind::Audio:
      return "audio";
    case OutputKind::Wav:
      return "wav";
    case OutputKind::Subpicture:
      return "subpicture";
    case OutputKind::Other:
      break;
  }
  return "other";
}

FolderFiles ListFolderFiles(const std::filesystem::path& folder) {
  FolderFiles files;
  std::error_code error;
  // The error_code forms never throw: a missing folder sets `error` at the start and the loop
  // never runs, and an error while stepping ends the walk with the files listed so far.
  for (auto entry = std::filesystem::recursive_directory_iterator(folder, error);
       !error && entry != std::filesystem::recursive_directory_iterator(); entry.increment(error)) {
    // Errors on a single entry are ignored, so one unreadable entry does not stop the listing.
    std::error_code ignored;
    if (entry->is_regular_file(ignored)) {
      files[entry->path()] = {entry->file_size(ignored), entry->last_write_time(ignored)};
    }
  }
  return files;
}

int WrittenFiles::Count() const {
  // The total over every kind, Other included.
  return std::accumulate(byKind.begin(), byKind.end(), 0);
}

WrittenFiles FilesWritten(const FolderFiles& before, const FolderFiles& after) {
  WrittenFiles written;
  for (const auto& [file, stamp] : after) {
    const auto earlier = before.find(file);
    // Only a file whose size and write time are both unchanged is skipped; a file that is in
    // `before` but gone from `after` is not counted at all.
    if (earlier != before.end() && earlier->second == stamp) {
      continue;
    }
    // The enum's value is the index, so the five kinds fill the five slots of byKind.
    ++written.byKind[static_cast<std::size_t>(OutputKindOf(file))];
    written.bytes += stamp.size;
  }
  return written;
}

}  // namespace tarvella
