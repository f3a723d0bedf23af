// SPDX-License-Identifier: GPL-2.0-or-later
#include "video/still_videos.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "media/little_endian.h"
#include "video/element_records.h"
#include "video/m2v_headers.h"
#include "video/m2v_stream.h"
#include "video/video_analysis.h"

namespace tarvella {
namespace {

// Appends the extension to the whole file name instead of replacing one, so "a.m2v" gives
// "a.m2v.ipos".
std::filesystem::path WithAppended(const std::filesystem::path& file, const char* extension) {
  std::filesystem::path result = file;
  result += extension;
  return result;
}

// Any error, including a file that is not there, is swallowed, so callers can delete files that
// may not exist.
void RemoveQuietly(const std::filesystem::path& file) {
  std::error_code ignored;
  std::filesystem::remove(file, ignored);
}

// The picture positions of the cache, when every I picture is the first picture or follows a
// sequence end code met since the previous I picture.
bool StillPositionsFromCache(const std::filesystem::path& cache,
                             std::vector<std::uint64_t>& positions) {
  bool separated = true;
  bool anyPicture = false;
  bool ok = true;
  const auto damage = ReadVnfElements(cache, [&](const ElementRecord& record) {
    if (record.tag == element_tag::kSequenceEnd) {
      separated = true;
    } else if (record.tag == element_tag::kPicture) {
      if (record.Value32(kPictureTypeIndex) == picture_type::kI) {
        if (anyPicture && !separated) {
          ok = false;
        }
        separated = false;
      }
      anyPicture = true;
      positions.push_back(record.Value64At(kPicturePositionOffset));
    }
  });
  // A damaged cache fails the test even when every picture it held was well separated.
  return ok && !damage;
}

// Each 8-byte group becomes one position. A trailing group shorter than 8 bytes fails the read and
// is dropped, and a file that cannot be opened gives an empty list.
std::vector<std::uint64_t> ReadPositions(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::vector<std::uint64_t> positions;
  unsigned char bytes[8];
  while (in.read(reinterpret_cast<char*>(bytes), sizeof bytes)) {
    positions.push_back(LoadLittleEndian(bytes, 8));
  }
  return positions;
}

// Copies [from, to) into a new file in 1 MiB blocks. The stream is cleared first because the
// previous piece may have left it at end of file, which would make the seek fail. A read that
// returns nothing ends the loop, so a video shorter than expected cannot loop forever. It is true
// only when every byte arrived and the piece's writes did not fail; an empty range gives an empty
// file and true.
bool CopyRange(std::ifstream& in, std::uint64_t from, std::uint64_t to,
               const std::filesystem::path& out) {
  std::ofstream piece(out, std::ios::binary | std::ios::trunc);
  in.clear();
  in.seekg(static_cast<std::streamoff>(from));
  std::vector<char> block(1 << 20);
  std::uint64_t left = to - from;
  while (left > 0 && in && piece) {
    const auto chunk = static_cast<std::streamsize>(std::min<std::uint64_t>(left, block.size()));
    in.read(block.data(), chunk);
    piece.write(block.data(), in.gcount());
    left -= static_cast<std::uint64_t>(in.gcount());
    if (in.gcount() == 0) {
      break;
    }
  }
  piece.close();
  return left == 0 && !piece.fail();
}

}  // namespace

std::filesystem::path StillPositionsFile(const std::filesystem::path& video) {
  return WithAppended(video, ".ipos");
}

bool WriteStillPositions(const std::filesystem::path& video,
                         const VideoAnalysisCallbacks& callbacks) {
  {
    // The stream lives only in this block and goes before AnalyseVideo opens the video again. The
    // still test stops at the first non-I picture, so most ordinary videos are turned down before
    // the full analysis.
    TM2VStream stream(video);
    WalkOptions options;
    options.stillTest = true;
    stream.Walk(options, callbacks);
    if (stream.NonIPictureFound() || stream.Cancelled()) {
      return false;
    }
  }
  // This reuses or writes the `.vnf` cache that StillPositionsFromCache reads. A cancelled
  // analysis leaves no cache, hence the abort check.
  AnalyseVideo(video, callbacks);
  if (callbacks.aborted && callbacks.aborted()) {
    return false;
  }
  std::vector<std::uint64_t> positions;
  if (!StillPositionsFromCache(VideoCacheFile(video), positions)) {
    return false;
  }
  const auto file = StillPositionsFile(video);
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  for (const std::uint64_t position : positions) {
    std::uint8_t bytes[8];
    StoreLittleEndian(bytes, position, 8);
    out.write(reinterpret_cast<const char*>(bytes), sizeof bytes);
  }
  // Closing before the check makes buffered write errors count. A failed file is removed so that
  // an incomplete position list is never left for SplitStills.
  out.close();
  if (out.fail()) {
    RemoveQuietly(file);
    return false;
  }
  return true;
}

std::filesystem::path StillPieceFile(const std::filesystem::path& video, std::size_t number) {
  // Only the file name is shortened, so a piece can never land outside the video's folder.
  std::string name = video.filename().string();
  // For "show.m2v" and 3 this gives "show_0003.m2v". A name of four characters or fewer is kept
  // whole, and numbers above 9999 simply get more digits.
  if (name.size() > 4) {
    name.resize(name.size() - 4);
  }
  char digits[24];
  std::snprintf(digits, sizeof digits, "_%04zu.m2v", number);
  return video.parent_path() / (name + digits);
}

std::size_t SplitStills(const std::filesystem::path& video) {
  std::error_code error;
  const auto positionsFile = StillPositionsFile(video);
  const auto timesFile = WithAppended(video, ".times");
  if (!std::filesystem::is_regular_file(video, error)) {
    return 0;
  }
  if (!std::filesystem::exists(positionsFile, error)) {
    RemoveQuietly(timesFile);
    return 0;
  }
  const std::uint64_t size = std::filesystem::file_size(video, error);
  if (error) {
    return 0;
  }
  std::vector<std::uint64_t> positions = ReadPositions(positionsFile);
  // The file size closes the last piece. With one stored position the list holds two entries,
  // which means a single still, so nothing is cut. An empty positions file gives one entry and no
  // piece.
  positions.push_back(size);
  if (positions.size() == 2) {
    RemoveQuietly(positionsFile);
    RemoveQuietly(timesFile);
    return 0;
  }
  std::ifstream in(video, std::ios::binary);
  std::size_t pieces = 0;
  for (std::size_t i = 0; i + 1 < positions.size(); ++i) {
    // A damaged positions file must not make a piece reach outside the video.
    const std::uint64_t from = std::min(positions[i], size);
    // Clamping to `from` keeps each range ordered even if stored positions decrease. Positions 0
    // and 5000 in a 9000-byte video give pieces [0, 5000) and [5000, 9000).
    const std::uint64_t to = std::clamp(positions[i + 1], from, size);
    if (CopyRange(in, from, to, StillPieceFile(video, i + 1))) {
      ++pieces;
    }
  }
  return pieces;
}

}  // namespace tarvella
