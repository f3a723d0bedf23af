// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "ifo/vob_domain.h"
#include "media/timecode.h"
#include "project/output_failures.h"

namespace tarvella {

// One subpicture unit of a per-stream .sup file as its .dat index records
// it. The record stays private to the run that wrote it: the folder,
// description and name are references into the run's text table.
struct SubpictureIndexRecord {
  static constexpr std::size_t kSize = 52;

  std::uint32_t streamId = 0;  // sub-stream 0x20-0x3F
  std::uint32_t folderHandle = 0;
  std::uint32_t supOffset = 0;  // size of the .sup file before the unit
  std::array<std::uint8_t, 2> languageCode{};
  VobDomain domain = VobDomain::Titles;
  std::uint32_t vobId = 0;
  std::uint32_t cellId = 0;
  std::uint32_t position = 0;  // the demultiplexer's position value (the unit's PTS, low 32 bits)
  std::uint32_t navPackCount = 0;
  std::uint32_t descriptionHandle = 0;
  TTimeCode startTime;
  std::uint32_t titleSet = 0;          // of the IFO being demultiplexed, 0 the VMG
  std::uint32_t titleSetFromName = 0;  // the two digits of VTS_nn_0.IFO
  std::uint32_t nameHandle = 0;

  std::array<std::uint8_t, kSize> Encode() const;
  static SubpictureIndexRecord Decode(const std::array<std::uint8_t, kSize>& bytes);

  friend bool operator==(const SubpictureIndexRecord&, const SubpictureIndexRecord&) = default;
};

// The index files of a run and the texts their records refer to.
class SubpictureIndexFiles {
 public:
  SubpictureIndexFiles() = default;
  SubpictureIndexFiles(const SubpictureIndexFiles&) = delete;
  SubpictureIndexFiles& operator=(const SubpictureIndexFiles&) = delete;
  ~SubpictureIndexFiles() { CloseFiles(); }

  // The handle of `text`, the same for equal texts during the run. Handles
  // count from 1; 0 refers to nothing.
  std::uint32_t Intern(const std::string& text);
  // The text of a handle; empty for one not given out.
  const std::string& Text(std::uint32_t handle) const;

  // Appends the record to `indexFile`, creating it when missing, and keeps
  // the file's name in the list. The file stays open for the next records
  // (a record per subpicture unit, thousands per title) until CloseFiles.
  // False, with the file reported, when it cannot be written.
  bool AppendIndexRecord(const std::filesystem::path& indexFile,
                         const SubpictureIndexRecord& record, OutputFailures& failures);

  // Writes out and closes the open index files; a pass calls it when it
  // ends, before anyone reads them. A file that cannot be written is
  // reported.
  void CloseFiles();

  // The index files written, each once, in the order of their first record.
  const std::vector<std::filesystem::path>& Files() const { return files_; }

 private:
  std::vector<std::string> texts_;
  std::vector<std::filesystem::path> files_;
  struct OpenIndexFile {
    std::FILE* stream = nullptr;
    OutputFailures* failures = nullptr;
  };
  std::map<std::filesystem::path, OpenIndexFile> open_;
};

}  // namespace tarvella
