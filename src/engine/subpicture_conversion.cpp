// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/subpicture_conversion.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>
#include <map>
#include <system_error>

#include "report/colours.h"
#include "tracks/saved_subpicture_stream.h"
#include "tracks/subpicture_item.h"
#include "tracks/subpicture_stream_insertion.h"
#include "tracks/subpicture_unit_result.h"

namespace tarvella {

namespace fs = std::filesystem;

namespace {

// Records whose stream id lies outside these 32 sub-stream ids are skipped when an index file is
// grouped into streams.
constexpr int kFirstSubStream = 0x20;
constexpr int kLastSubStream = 0x3F;
// A unit holds at most 64 KiB; what lies between two records beyond a
// generous margin is not one unit.
constexpr std::uintmax_t kMaxUnitBytes = 1 << 20;

// The error_code overload does not throw: a path whose status cannot be read counts as missing.
bool Exists(const fs::path& file) {
  std::error_code error;
  return fs::exists(file, error);
}

// A missing or unreadable file counts as 0 bytes, so it adds no units to a total and reserves
// nothing.
std::uintmax_t FileSizeOr0(const fs::path& file) {
  std::error_code error;
  const std::uintmax_t size = fs::file_size(file, error);
  return error ? 0 : size;
}

// The whole records of an index file, in the order they were written.
std::vector<SubpictureIndexRecord> ReadIndexRecords(const fs::path& indexFile) {
  // Records have a fixed size; a trailing part shorter than one record makes the read fail and is
  // dropped, so a file of two and a half records yields two.
  std::ifstream in(indexFile, std::ios::binary);
  std::vector<SubpictureIndexRecord> records;
  records.reserve(FileSizeOr0(indexFile) / SubpictureIndexRecord::kSize);
  std::array<std::uint8_t, SubpictureIndexRecord::kSize> bytes{};
  while (
      in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
    records.push_back(SubpictureIndexRecord::Decode(bytes));
  }
  return records;
}

// "<index file without .dat>_<hh>.sup".
fs::path StreamFileOf(const fs::path& indexFile, int subStream) {
  fs::path base = indexFile;
  base.replace_extension();
  // The extension is replaced whatever it is: index file out/vts_01.dat with sub-stream 0x21 gives
  // out/vts_01_21.sup.
  return fs::path(base.string() + fmt::format("_{:02x}.sup", subStream));
}

}  // namespace

// The units of one sub-stream of an index file.
struct SubpictureConversion::StreamUnits {
  int subStream = 0;
  // Its ordinal among the streams of the index file that have units.
  int streamKey = 0;
  std::vector<SubpictureIndexRecord> records;
};

SubpictureConversion::SubpictureConversion(TrackList& tracks, const SubpictureIndexFiles& index,
                                           fs::path projectFolder,
                                           SubpictureConversionOptions options,
                                           SubpictureConversionPorts ports,
                                           std::function<PictureSize(int titleSet)> videoSizeOf)
    : tracks_(tracks),
      index_(index),
      projectFolder_(std::move(projectFolder)),
      options_(std::move(options)),
      ports_(std::move(ports)),
      videoSizeOf_(std::move(videoSizeOf)) {}

// An empty list is complete with nothing done; the bar and the counters are not touched.
bool SubpictureConversion::ConvertAll(const std::vector<fs::path>& indexFiles) {
  if (indexFiles.empty()) {
    return true;
  }
  unitsDone_ = 0;
  unitsTotal_ = 0;
  for (const fs::path& file : indexFiles) {
    // The total counts every whole record of every file, including those whose sub-stream lies
    // outside the range and is never converted.
    unitsTotal_ += static_cast<std::int64_t>(FileSizeOr0(file) / SubpictureIndexRecord::kSize);
  }
  // Mode 0 converts nothing and reports incomplete, but only after the total is counted; the bar
  // is not set.
  if (options_.supMode == 0) {
    return false;
  }
  // Room for one item per record, so adding the saved items later does not grow the list again and
  // again.
  tracks_.SubpictureItems().Reserve(tracks_.SubpictureItems().Count() +
                                    static_cast<std::size_t>(unitsTotal_));
  ports_.progress.SetPosition(0, unitsTotal_);
  bool complete = true;
  for (const fs::path& file : indexFiles) {
    ports_.progress.Pump();
    // The call comes first so every file is converted even after one failed; with complete first,
    // && would skip the rest.
    complete = ConvertIndexFile(file, /*insert=*/true) && complete;
  }
  // Items wait on disk per stream until every index file is done, and only then enter the item
  // list.
  ReloadSavedItems();
  ports_.progress.SetPosition(0, 0);
  ports_.progress.SetStatus(StatusField::Activity, "");
  return complete;
}

// A cancelled run or a missing index file is incomplete, and nothing is deleted.
bool SubpictureConversion::ConvertIndexFile(const fs::path& indexFile, bool insert) {
  if (ports_.cancelled() || !Exists(indexFile)) {
    return false;
  }
  // The map orders streams by sub-stream id, so keys follow that order: streams 0x20 and 0x22 get
  // keys 1 and 2.
  std::map<int, StreamUnits> streams;
  for (const SubpictureIndexRecord& record : ReadIndexRecords(indexFile)) {
    const int subStream = static_cast<int>(record.streamId);
    if (subStream >= kFirstSubStream && subStream <= kLastSubStream) {
      StreamUnits& stream = streams[subStream];
      stream.subStream = subStream;
      stream.records.push_back(record);
    }
  }
  int key = 0;
  for (auto& [subStream, stream] : streams) {
    stream.streamKey = ++key;
  }

  // The track is looked up only when items are to be entered and some stream exists, so a file
  // without units raises no warning about a missing track.
  Track* track = insert && !streams.empty() ? TrackOf(indexFile) : nullptr;
  bool complete = true;
  for (const auto& [subStream, stream] : streams) {
    // Cancel stops at the next stream; a failed stream does not stop the others.
    if (ports_.cancelled()) {
      complete = false;
      break;
    }
    if (!ConvertStream(indexFile, stream, track)) {
      complete = false;
    }
  }
  // A file goes only when every unit it holds is a bitmap: nothing is lost
  // on Cancel or on a bitmap that could not be written.
  if (complete && options_.deleteSup) {
    std::error_code ignored;
    for (const auto& [subStream, stream] : streams) {
      fs::remove(StreamFileOf(indexFile, subStream), ignored);
    }
    fs::remove(indexFile, ignored);
  }
  // Entries reach the tracks' streams after each index file, while the items wait for ConvertAll
  // to end.
  ReloadSavedEntries();
  return complete;
}

// The track is named after the index file's stem: vts_01.dat is looked for as vts_01-t.
Track* SubpictureConversion::TrackOf(const fs::path& indexFile) {
  fs::path trackName = indexFile.filename();
  trackName.replace_extension();
  Track* track = tracks_.Find(trackName.string() + "-t");
  if (track == nullptr) {
    ports_.log.LogMessage(LogCategory::Warning,
                          fmt::format("No track {}-t for the subpictures of {}: their bitmaps "
                                      "are written but not entered into a track.",
                                      trackName.string(), indexFile.filename().string()),
                          colours::kRed);
  }
  return track;
}

bool SubpictureConversion::ConvertStream(const fs::path& indexFile, const StreamUnits& stream,
                                         Track* track) {
  const fs::path supFile = StreamFileOf(indexFile, stream.subStream);
  // A stream without its .sup file has nothing to convert and does not make the index file
  // incomplete.
  if (!Exists(supFile)) {
    return true;
  }
  std::ifstream sup(supFile, std::ios::binary);
  if (!sup) {
    ports_.log.LogMessage(LogCategory::Warning, "Can not open file " + supFile.string(),
                          colours::kRed);
    return false;
  }
  const std::uintmax_t supSize = FileSizeOr0(supFile);

  bool complete = true;
  std::vector<std::uint8_t> unit;
  for (std::size_t i = 0; i < stream.records.size(); ++i) {
    if (ports_.cancelled()) {
      return false;
    }
    // Each unit is read where its record says: a stream file may begin
    // with the tail of a unit of the previous segment, which has no record.
    const SubpictureIndexRecord& record = stream.records[i];
    // Each unit spans from its offset to the next record's. With records at 100 and 600 in a
    // 5000-byte file, unit 1 is bytes 100..600 and unit 2 600..5000; an offset past the end, or a
    // next offset before this one, gives an empty unit.
    const std::uintmax_t start = std::min<std::uintmax_t>(record.supOffset, supSize);
    std::uintmax_t end = i + 1 < stream.records.size() ? stream.records[i + 1].supOffset : supSize;
    end = std::clamp<std::uintmax_t>(end, start, std::min(supSize, start + kMaxUnitBytes));
    unit.resize(static_cast<std::size_t>(end - start));
    // A short read before sets eofbit or failbit, which would make this seek and read fail too.
    sup.clear();
    sup.seekg(static_cast<std::streamoff>(start));
    sup.read(reinterpret_cast<char*>(unit.data()), static_cast<std::streamsize>(unit.size()));
    if (!sup) {
      // On a short read only the bytes actually read are kept.
      unit.resize(static_cast<std::size_t>(sup.gcount()));
    }
    // Sequence numbers count from 1 in record order and go into the unit's file name.
    if (!ConvertUnit(unit, record, static_cast<int>(i) + 1, stream.streamKey, track)) {
      complete = false;
      // A bitmap that cannot be written now will not be written for the
      // next units of the stream either.
      if (!unit.empty()) {
        // An empty unit only loses itself, so the stream goes on after it.
        return false;
      }
    }
  }
  return complete;
}

bool SubpictureConversion::ConvertUnit(std::span<const std::uint8_t> unit,
                                       const SubpictureIndexRecord& record, int sequence,
                                       int streamKey, Track* track) {
  // The bitmap is the unit file name with .bmp appended.
  const fs::path unitFile = UnitFileName(record, sequence);
  const fs::path bitmap = fs::path(unitFile.string() + ".bmp");
  // Nothing is counted for an empty unit, so the bar stays short of its total.
  if (unit.empty()) {
    ports_.log.LogMessage(LogCategory::Warning,
                          "Subpicture unit " + unitFile.filename().string() +
                              " is missing from its stream file: it has no bitmap.",
                          colours::kRed);
    return false;
  }
  // Only the last folder made is remembered; on failure it is not stored, so the next unit tries
  // again.
  if (bitmap.parent_path() != madeFolder_) {
    std::error_code error;
    fs::create_directories(bitmap.parent_path(), error);
    if (error) {
      ports_.failures.Report(bitmap.parent_path(), OutputFailures::Kind::Create, error);
      return false;
    }
    madeFolder_ = bitmap.parent_path();
  }
  // A unit is counted before it is decoded, so one whose bitmap fails still advances the bar.
  ShowProgress(bitmap);
  const PictureSize videoSize = videoSizeOf_(static_cast<int>(record.titleSet));
  const UnitBitmapResult decoded = DecodeUnitBytesToBitmap(
      unit, unitFile.filename().string(), bitmap, videoSize, false, options_.bitmap, ports_.log);
  // Any status but Written fails here, an empty unit included.
  if (decoded.status != UnitBitmapStatus::Written) {
    ports_.failures.Report(bitmap, OutputFailures::Kind::Write, {});
    return false;
  }
  // The damage callback may be empty; the bitmap still counts as made.
  if (!decoded.damage.empty() && ports_.unitDamaged) {
    ports_.unitDamaged(bitmap, decoded.damage);
  }
  // Without a track the bitmap is the whole result.
  if (track == nullptr) {
    return true;
  }
  // The description and folder name are texts the index holds under the record's handles.
  const SubpictureItemSource source{.vobId = static_cast<int>(record.vobId),
                                    .cellId = static_cast<int>(record.cellId),
                                    .position = record.position,
                                    .navPackCount = record.navPackCount,
                                    .description = index_.Text(record.descriptionHandle),
                                    .startTime = record.startTime,
                                    .domain = record.domain,
                                    .titleSet = static_cast<int>(record.titleSet),
                                    .titleSetFromName = static_cast<int>(record.titleSetFromName),
                                    .folderName = index_.Text(record.nameHandle),
                                    .videoSize = videoSize,
                                    .frameRate = options_.frameRate,
                                    .dropFrame = options_.dropFrame};
  TSubPictureItem item = MakeSubpictureItem(bitmap, source);
  ApplyUnitResult(item, CorrectSubPicture(decoded, item.domain));
  SaveToStream(*track, item, static_cast<int>(record.streamId), streamKey);
  return true;
}

// With mainByTitle a unit in folder out/A/B of sub-stream 0x20 and sequence 1 is
// out/A/B/A_20_0001; otherwise title set 1, VobID 1, cell 2 gives out/A/B/t01_v001c002_20_0001.
fs::path SubpictureConversion::UnitFileName(const SubpictureIndexRecord& record,
                                            int sequence) const {
  const fs::path folder = index_.Text(record.folderHandle);
  if (options_.mainByTitle) {
    return folder / fmt::format("{}_{:02x}_{:04}", folder.parent_path().filename().string(),
                                record.streamId, sequence);
  }
  return folder / fmt::format("t{:02}_v{:03}c{:03}_{:02x}_{:04}", record.titleSetFromName,
                              record.vobId, record.cellId, record.streamId, sequence);
}

void SubpictureConversion::ShowProgress(const fs::path& bitmap) {
  ++unitsDone_;
  ports_.progress.SetStatus(StatusField::Activity, " Create " + bitmap.filename().string());
  ports_.progress.SetPosition(unitsDone_, unitsTotal_);
  // The run-total callback may be empty.
  if (ports_.unitDone) {
    ports_.unitDone(unitsDone_, unitsTotal_);
  }
}

// Items and entries are appended to per-stream files on disk rather than kept in memory;
// savedStreams_ remembers which streams to read back.
void SubpictureConversion::SaveToStream(Track& track, const TSubPictureItem& item, int subStream,
                                        int streamKey) {
  const TrackSubpictureStream& stream = PrepareSubpictureStream(
      track, item, {.subStream = subStream, .streamKey = streamKey, .setDisplayText = false});
  const fs::path items = SavedItemsFile(projectFolder_, track, stream.streamIndex);
  const fs::path entries = SavedEntriesFile(projectFolder_, track, stream.streamIndex);
  saved_.AppendItem(items, item);
  saved_.AppendEntry(entries, MakeSubpictureTrackEntry(item, item.startTime));
  // The index is the track's offset from At(0), so track must be an element of tracks_ itself.
  const auto trackIndex = static_cast<std::size_t>(&track - &tracks_.At(0));
  savedStreams_.emplace(trackIndex, stream.streamIndex);
}

void SubpictureConversion::ReloadSavedEntries() {
  // The saved files are closed before they are read back; write failures on closing are reported.
  CloseSavedFiles();
  for (const auto& [trackIndex, streamIndex] : savedStreams_) {
    Track& track = tracks_.At(trackIndex);
    const fs::path file = SavedEntriesFile(projectFolder_, track, streamIndex);
    if (!Exists(file)) {
      continue;
    }
    std::vector<SubpictureTrackEntry> entries = ReadSavedEntries(file);
    for (TrackSubpictureStream& stream : track.subpictureStreams) {
      // Entries go to the stream with the saved stream index; with no such stream they are not
      // kept, yet the file is still removed.
      if (stream.streamIndex == streamIndex) {
        std::move(entries.begin(), entries.end(), std::back_inserter(stream.entries));
        break;
      }
    }
    std::error_code ignored;
    fs::remove(file, ignored);
  }
}

void SubpictureConversion::CloseSavedFiles() {
  // Close yields the files that could not be written, each reported as an I/O error.
  for (const fs::path& file : saved_.Close()) {
    ports_.failures.Report(file, OutputFailures::Kind::Write,
                           std::make_error_code(std::errc::io_error));
  }
}

void SubpictureConversion::ReloadSavedItems() {
  CloseSavedFiles();
  for (const auto& [trackIndex, streamIndex] : savedStreams_) {
    const fs::path file = SavedItemsFile(projectFolder_, tracks_.At(trackIndex), streamIndex);
    if (!Exists(file)) {
      continue;
    }
    for (TSubPictureItem& item : ReadSavedItems(file)) {
      tracks_.SubpictureItems().Add(std::move(item));
    }
    std::error_code ignored;
    fs::remove(file, ignored);
  }
  // The set is cleared only here, so the entry reload after each index file keeps it for the
  // items.
  savedStreams_.clear();
}

}  // namespace tarvella
