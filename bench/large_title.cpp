// SPDX-License-Identifier: GPL-2.0-or-later
#include "large_title.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/file_names.h"
#include "vob/vob_input_file.h"
#include "vob/vob_set.h"

namespace tarvella::bench {

namespace fs = std::filesystem;

namespace {

// Reads each file in full, drops any trailing partial pack and appends the rest, so the result is
// always a whole number of packs; a file that cannot be opened adds nothing.
std::vector<std::uint8_t> ReadWholePacks(const std::vector<fs::path>& files) {
  std::vector<std::uint8_t> packs;
  for (const fs::path& file : files) {
    std::ifstream in(file, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
    bytes.resize(bytes.size() / kPackSize * kPackSize);
    packs.insert(packs.end(), bytes.begin(), bytes.end());
  }
  return packs;
}

// The IFO and BUP files and the menu VOBs their menus play: a disc whose
// IFOs describe menus that are not there is a damaged one.
void CopyNavigationAndMenus(const fs::path& sourceDisc, const fs::path& folder) {
  for (const fs::directory_entry& entry : fs::directory_iterator(sourceDisc)) {
    // Names are compared upper-cased, so lower-case file names on the disc match as well.
    const std::string name = UpperCase(entry.path().filename().string());
    if (name.ends_with(".IFO") || name.ends_with(".BUP") || name == "VIDEO_TS.VOB" ||
        name.ends_with("_0.VOB")) {
      fs::copy_file(entry.path(), folder / entry.path().filename());
    }
  }
}

// Deleter for the unique_ptr below; it is only called on a non-null file, and it ignores fclose's
// result.
struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

// Writes `size` bytes of the endless repetition of `packs`, starting at
// `phase` within it; returns the phase after the last byte.
std::size_t WriteRepeated(const fs::path& file, const std::vector<std::uint8_t>& packs,
                          std::size_t phase, std::uint64_t size) {
  std::unique_ptr<std::FILE, FileCloser> out(std::fopen(file.c_str(), "wb"));
  if (!out) {
    throw std::runtime_error("cannot create " + file.string());
  }
  while (size > 0) {
    // A chunk runs at most to the end of `packs`. For example, with `packs` of 3 packs, phase 0
    // and a size of 7 packs, the chunks are 3, 3 and 1 packs, and the returned phase is 1 pack.
    const std::size_t chunk =
        static_cast<std::size_t>(std::min<std::uint64_t>(size, packs.size() - phase));
    if (std::fwrite(packs.data() + phase, 1, chunk, out.get()) != chunk) {
      throw std::runtime_error("cannot write " + file.string());
    }
    size -= chunk;
    phase = (phase + chunk) % packs.size();
  }
  // Buffered bytes reach the file here; since the deleter discards fclose's result, a failed write
  // must be caught by this check.
  if (std::fflush(out.get()) != 0) {
    throw std::runtime_error("cannot write " + file.string());
  }
  return phase;
}

}  // namespace

LargeTitle GenerateLargeTitle(const fs::path& sourceDisc, const fs::path& folder,
                              std::uint64_t totalBytes, std::uint64_t fileBytes) {
  const fs::path sourceIfo = sourceDisc / "VTS_01_0.IFO";
  const std::vector<std::uint8_t> packs = ReadWholePacks(TitleVobFiles(sourceIfo));
  if (packs.empty()) {
    throw std::runtime_error("no title VOB files in " + sourceDisc.string());
  }
  // The file size is rounded down to whole packs, and is at least one pack, so no pack is split
  // across two files.
  fileBytes = std::max<std::uint64_t>(fileBytes / kPackSize * kPackSize, kPackSize);
  // The total is rounded up to whole packs: 10 packs plus 1 byte becomes 11 packs.
  totalBytes = (totalBytes + kPackSize - 1) / kPackSize * kPackSize;

  fs::create_directories(folder.parent_path());
  // Returns false when the folder already exists, so an earlier title is never written over.
  if (!fs::create_directory(folder)) {
    throw std::runtime_error(folder.string() + " exists already");
  }
  CopyNavigationAndMenus(sourceDisc, folder);

  LargeTitle title;
  title.folder = folder;
  title.ifoFile = folder / "VTS_01_0.IFO";
  // The phase carries from file to file, so the repetition continues unbroken across file
  // boundaries.
  std::size_t phase = 0;
  for (int number = 1; title.bytes < totalBytes; ++number) {
    // Every file is full-size except possibly the last, which takes what remains.
    const std::uint64_t size = std::min(fileBytes, totalBytes - title.bytes);
    const fs::path file = folder / ("VTS_01_" + std::to_string(number) + ".VOB");
    phase = WriteRepeated(file, packs, phase, size);
    title.vobFiles.push_back(file);
    title.bytes += size;
  }
  return title;
}

}  // namespace tarvella::bench
