// SPDX-License-Identifier: GPL-2.0-or-later
#include "script/slide_show_check.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <span>
#include <string>
#include <system_error>
#include <utility>

#include "media/little_endian.h"
#include "project/stream_file_names.h"
#include "script/video_item_rules.h"
#include "video/still_videos.h"

namespace tarvella {

namespace {

// Each `.times` record is four bytes of time code followed by a four-byte little-endian cell id.
constexpr std::size_t kRecordBytes = 8;
// Each entry of the positions file takes this many bytes, so the file size divided by it is the
// number of stills.
constexpr std::size_t kPositionBytes = 8;

void RemoveQuietly(const std::filesystem::path& file) {
  std::error_code ignored;
  std::filesystem::remove(file, ignored);
}

// The positions and durations of a slide show are only needed while it is
// cut; whatever the check found, they go.
class SlideShowFilesRemover {
 public:
  explicit SlideShowFilesRemover(const std::filesystem::path& video) : video_(video) {}
  ~SlideShowFilesRemover() {
    RemoveQuietly(StillPositionsFile(video_));
    RemoveQuietly(StillDurationsFile(video_));
  }
  SlideShowFilesRemover(const SlideShowFilesRemover&) = delete;
  SlideShowFilesRemover& operator=(const SlideShowFilesRemover&) = delete;

 private:
  // A reference, not a copy: in CheckSlideShow the remover is declared after the item whose path
  // it names, so it is destroyed first and the path is still alive.
  const std::filesystem::path& video_;
};

std::size_t PositionCount(const std::filesystem::path& video) {
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(StillPositionsFile(video), error);
  // A missing or unreadable file counts as no stills, and trailing bytes short of a whole entry
  // are dropped.
  return error ? 0 : static_cast<std::size_t>(size / kPositionBytes);
}

// The split pieces' name: the first piece's name without "_0001" and its
// extension, with the extension again.
std::string MainListName(const std::filesystem::path& firstPiece) {
  std::string name = firstPiece.filename().string();
  const std::string extension = firstPiece.extension().string();
  // Cuts the last nine characters: "show_0001.m2v" becomes "show", then ".m2v" is added back to
  // give "show.m2v"; a name of nine characters or fewer leaves only the extension.
  name.resize(name.size() > 9 ? name.size() - 9 : 0);
  return name + extension;
}

TVideoItem StillItemOf(const TVideoItem& slideShow, const std::filesystem::path& piece,
                       TTimeCode duration, double frameRate) {
  // The still starts as a copy of the slide show item, so every field not set below is inherited
  // from it.
  TVideoItem still = slideShow;
  still.file = piece;
  still.name = piece.stem().string();
  still.isEncoded = true;
  still.still = true;
  still.startTime = {};
  SetVideoTimes(still, duration, frameRate);
  return still;
}

// True when every piece was written; otherwise none is left.
bool SplitIntoPieces(const std::filesystem::path& video, std::size_t count, LogSink& log) {
  // SplitStills reports how many pieces it wrote; anything but the full count is treated as a
  // failed cut and the pieces, numbered from 1, are removed.
  if (SplitStills(video) == count) {
    return true;
  }
  for (std::size_t piece = 1; piece <= count; ++piece) {
    RemoveQuietly(StillPieceFile(video, piece));
  }
  log.LogMessage(LogCategory::Warning,
                 "The slide show " + video.string() + " could not be cut into its stills.",
                 colours::kRed);
  return false;
}

}  // namespace

std::vector<StillDurationRecord> ReadStillDurationRecords(const std::filesystem::path& file) {
  std::vector<StillDurationRecord> records;
  std::ifstream in(file, std::ios::binary);
  std::array<std::uint8_t, kRecordBytes> bytes{};
  // The loop stops at end of file or on a trailing record shorter than eight bytes, which is
  // dropped; a file that cannot be opened reads nothing.
  while (in.read(reinterpret_cast<char*>(bytes.data()), bytes.size())) {
    // Bytes 0 to 3 fill the time code's four fields in order, the order in which
    // kDefaultStillDuration puts its ten seconds in the third field.
    records.push_back({TTimeCode{bytes[0], bytes[1], bytes[2], bytes[3]},
                       static_cast<std::uint32_t>(
                           LoadLittleEndian(std::span<const std::uint8_t>(bytes).subspan(4), 4))});
  }
  return records;
}

std::vector<StillDurationRecord> StillDurationsFor(const std::vector<StillDurationRecord>& records,
                                                   std::size_t stills,
                                                   const std::filesystem::path& video,
                                                   LogSink& log) {
  if (records.size() != stills) {
    log.LogMessage(LogCategory::Warning,
                   "The slide show " + video.string() + " has " + std::to_string(stills) +
                       " stills but " + std::to_string(records.size()) +
                       " still durations; a still without one lasts 10 seconds.",
                   colours::kRed);
  }
  // Extra records are dropped; with 3 records for 5 stills, stills 4 and 5 get ten seconds and
  // cell 0 from the resize below.
  std::vector<StillDurationRecord> durations(records.begin(),
                                             records.begin() + std::min(records.size(), stills));
  durations.resize(stills, StillDurationRecord{kDefaultStillDuration, 0});
  return durations;
}

bool CheckSlideShow(DataItemStore& items, std::size_t index, const TrackList& tracks,
                    const DataPreparationOptions& options, DataPreparationPorts& ports) {
  // A copy: the item list grows below.
  const TVideoItem slideShow = items.VideoItems().at(index);
  // Declared before the first return so the positions and durations files are removed whichever
  // way the check ends, including the early returns.
  const SlideShowFilesRemover remover(slideShow.file);
  const std::string trackName = slideShow.name + "-t";
  // Without a track nothing would play the stills: the file is not cut.
  if (tracks.Find(trackName) == nullptr) {
    return false;
  }
  if (!WriteStillPositions(slideShow.file, ports.video)) {
    return false;
  }
  const std::size_t count = PositionCount(slideShow.file);
  // One picture or none is not a slide show: the item stays as it is.
  if (count < 2) {
    return false;
  }
  // Durations are read before cutting, so a count mismatch is logged even when the cut then fails.
  const std::vector<StillDurationRecord> durations =
      StillDurationsFor(ReadStillDurationRecords(StillDurationsFile(slideShow.file)), count,
                        slideShow.file, ports.log);
  if (!SplitIntoPieces(slideShow.file, count, ports.log)) {
    return false;
  }

  ports.log.LogMessage(
      LogCategory::Info,
      "Main Slide Show list file: " + MainListName(StillPieceFile(slideShow.file, 1)),
      colours::kNavy);
  SlideShow show{.trackName = trackName, .stills = {}};
  TTimeCode start{};
  // Start times accumulate: with durations of 10 and 5 seconds, still 1 starts at 0, still 2 at 10
  // seconds and a third at 15 seconds.
  for (std::size_t piece = 1; piece <= count; ++piece) {
    const std::filesystem::path file = StillPieceFile(slideShow.file, piece);
    ports.log.LogMessage(LogCategory::Info, "Found Slide Show file: " + file.filename().string(),
                         options.slideShowColour);
    const StillDurationRecord& record = durations[piece - 1];
    TVideoItem still = StillItemOf(slideShow, file, record.duration, options.frameRate);
    show.stills.push_back({still.name, start, record.duration, record.cellId});
    start = AddTimeCodes(start, record.duration, options.frameRate);
    // The first still replaces the slide show item so `index` still names a valid item; later
    // pushes may reallocate the list, which is why the item was copied at the top.
    if (piece == 1) {
      items.VideoItems()[index] = std::move(still);
    } else {
      items.VideoItems().push_back(std::move(still));
    }
  }
  items.AddSlideShow(std::move(show));
  return true;
}

}  // namespace tarvella
