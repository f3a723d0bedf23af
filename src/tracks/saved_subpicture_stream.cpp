// SPDX-License-Identifier: GPL-2.0-or-later
#include "tracks/saved_subpicture_stream.h"

#include <fmt/format.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

#include "media/byte_reader.h"
#include "media/little_endian.h"
#include "media/timecode.h"

namespace tarvella {

namespace {

// Each record is its length followed by its fields, little-endian; texts
// carry their length.
class RecordWriter {
 public:
  // Writes the lowest byte first, so 0x01020304 is stored as 04 03 02 01.
  void U32(std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) {
      bytes_.push_back(static_cast<char>((value >> shift) & 0xFF));
    }
  }
  // A negative int goes out as its two's-complement bits, e.g. -1 as FF FF FF FF, and
  // RecordReader::Int turns those bits back into -1.
  void Int(int value) { U32(static_cast<std::uint32_t>(value)); }
  void Time(TTimeCode time) { U32(PackTimeCode(time)); }
  // The text's byte count comes first, then its bytes, with no terminator, so an empty text takes
  // four bytes.
  void Text(const std::string& text) {
    U32(static_cast<std::uint32_t>(text.size()));
    bytes_ += text;
  }

  // The record: its length, then its fields.
  std::string Record() const {
    // The length prefix counts only the field bytes, not itself. For example, Text("ab") leaves
    // six field bytes, so the record is 06 00 00 00 02 00 00 00 'a' 'b', ten bytes in all.
    RecordWriter record;
    record.U32(static_cast<std::uint32_t>(bytes_.size()));
    return record.bytes_ + bytes_;
  }

 private:
  std::string bytes_;
};

class RecordReader {
 public:
  explicit RecordReader(std::span<const std::uint8_t> bytes) : reader_(bytes) {}

  std::uint32_t U32() { return reader_.U32(); }
  int Int() { return static_cast<int>(reader_.U32()); }
  TTimeCode Time() { return UnpackTimeCode(reader_.U32()); }
  // A length larger than what is left of the record yields an empty text and leaves the reader
  // overrun, so ReadRecords drops the whole record instead of keeping a half-read one.
  std::string Text() {
    const std::uint32_t size = reader_.U32();
    if (size > reader_.Remaining()) {
      reader_.Skip(size);  // marks the overrun
      return {};
    }
    // Bytes are copied one at a time through the reader, so its position stays in step for the
    // fields that follow.
    std::string text(size, '\0');
    for (char& c : text) {
      c = static_cast<char>(reader_.U8());
    }
    return text;
  }
  // A count of records of `recordSize` bytes each that follow; 0 and an
  // overrun when they cannot all be there.
  std::uint32_t Count(std::size_t recordSize) {
    // The check is on whole records. With 40 bytes left and 16-byte records, at most 2 can fit, so
    // a count of 3 returns 0. Skipping one past the end forces Overrun() to report the damage.
    const std::uint32_t count = reader_.U32();
    if (count > reader_.Remaining() / recordSize) {
      reader_.Skip(reader_.Remaining() + 1);
      return 0;
    }
    return count;
  }
  bool Overrun() const { return reader_.Overrun(); }

 private:
  BasicByteReader<ByteOrder::LittleEndian> reader_;
};

// A file that cannot be opened yields no bytes, and then ReadRecords returns an empty list.
std::vector<std::uint8_t> ReadAll(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Calls `decode` on every whole record of the file.
template <typename Record, typename Decode>
std::vector<Record> ReadRecords(const std::filesystem::path& file, Decode decode) {
  const std::vector<std::uint8_t> bytes = ReadAll(file);
  std::vector<Record> records;
  std::size_t position = 0;
  // Fewer than four bytes left cannot hold a length prefix, so such a trailing fragment is
  // ignored.
  while (bytes.size() - position >= 4) {
    const auto size = static_cast<std::uint32_t>(
        LoadLittleEndian(std::span<const std::uint8_t>(bytes).subspan(position, 4), 4));
    position += 4;
    // A record whose stated length runs past the end of the file was cut short, so reading stops
    // with the records before it.
    if (size > bytes.size() - position) {
      break;
    }
    // The reader only sees this record's bytes, so a decoder cannot read into the next record.
    // Bytes it leaves unread are skipped when position moves on by size.
    RecordReader reader(std::span<const std::uint8_t>(bytes).subspan(position, size));
    Record record = decode(reader);
    // A record that overran is not kept, and nothing after it is read, because the next length
    // prefix can no longer be trusted.
    if (reader.Overrun()) {
      break;
    }
    records.push_back(std::move(record));
    position += size;
  }
  return records;
}

// Beside the track's video file, a folder the run made: the title set's
// number alone does not say where that is (0 is the VMG, but also a title
// set opened on its own, whose files go to its VTS_nn folder).
std::filesystem::path TrackFolder(const std::filesystem::path& projectFolder, const Track& track) {
  // A track without a video file has no folder of its own, so its files go to the project folder.
  return track.videoFile.empty() ? projectFolder : track.videoFile.parent_path();
}

std::filesystem::path SavedFile(const std::filesystem::path& projectFolder, const Track& track,
                                int streamIndex, std::string_view extension) {
  // For example, track "Title 1" with stream index 2 and ".data" gives "<folder>/Title 1_2.data".
  return TrackFolder(projectFolder, track) /
         fmt::format("{}_{}{}", track.name, streamIndex, extension);
}

}  // namespace

std::filesystem::path SavedItemsFile(const std::filesystem::path& projectFolder, const Track& track,
                                     int streamIndex) {
  return SavedFile(projectFolder, track, streamIndex, ".data");
}

std::filesystem::path SavedEntriesFile(const std::filesystem::path& projectFolder,
                                       const Track& track, int streamIndex) {
  return SavedFile(projectFolder, track, streamIndex, ".track");
}

void SavedStreamFiles::Append(const std::filesystem::path& file, const std::string& record) {
  // The first append to a path default-constructs its stream and opens it once. Every later append
  // reuses it until Close.
  auto [open, added] = open_.try_emplace(file);
  if (added) {
    // Append mode keeps whatever the file already holds and adds the new records after it.
    open->second.open(file, std::ios::binary | std::ios::app);
  }
  // If opening failed, this write and every later write to the same path fail too. The set keeps
  // that path only once.
  if (!open->second.write(record.data(), static_cast<std::streamsize>(record.size()))) {
    failed_.insert(file);
  }
}

std::vector<std::filesystem::path> SavedStreamFiles::Close() {
  for (auto& [file, stream] : open_) {
    stream.close();
    // close() fails the stream when its buffer cannot be flushed. A stream that had already failed
    // is caught here as well.
    if (!stream) {
      failed_.insert(file);
    }
  }
  // Both collections are emptied, so the object can take a new round of appends. The failed paths
  // come back in the set's sorted order.
  open_.clear();
  std::vector<std::filesystem::path> failed(failed_.begin(), failed_.end());
  failed_.clear();
  return failed;
}

void SavedStreamFiles::AppendItem(const std::filesystem::path& file, const TSubPictureItem& item) {
  // The field order must match the reader in ReadSavedItems exactly, since records carry no field
  // names.
  RecordWriter out;
  out.Text(item.name);
  out.Text(item.file.string());
  out.Int(item.resolution);
  out.Int(item.dropType);
  out.Time(item.dataStartTime);
  out.Time(item.dataEndTime);
  out.Int(item.width);
  out.Int(item.height);
  out.Int(item.forced ? 1 : 0);
  // Colours and contrasts are fixed arrays of four, so they are written without a count.
  for (const int colour : item.colours) {
    out.Int(colour);
  }
  for (const int contrast : item.contrasts) {
    out.Int(contrast);
  }
  // Each fade is four 32-bit fields, 16 bytes, which is the size the reader passes to Count.
  out.U32(static_cast<std::uint32_t>(item.fades.size()));
  for (const TFadeEntry& fade : item.fades) {
    out.U32(fade.startMs);
    out.U32(fade.durationMs);
    out.U32(fade.startContrast);
    out.U32(fade.endContrast);
  }
  out.U32(static_cast<std::uint32_t>(item.scrolls.size()));
  // Each scroll is also 16 bytes: three 32-bit fields plus the type written as an int.
  for (const TScrollEntry& scroll : item.scrolls) {
    out.U32(scroll.startMs);
    out.U32(scroll.durationMs);
    out.Int(static_cast<int>(scroll.type));
    out.U32(scroll.contrastWord);
  }
  out.Time(item.startTime);
  out.Time(item.endTime);
  out.Int(item.vobId);
  out.Int(item.cellId);
  out.U32(item.position);
  out.U32(item.navPackCount);
  out.Text(item.description);
  out.Int(static_cast<int>(item.domain));
  out.Int(item.displayStop ? 1 : 0);
  out.Int(item.titleSet);
  out.Int(item.domainKey);
  out.Text(item.folderName);
  Append(file, out.Record());
}

std::vector<TSubPictureItem> ReadSavedItems(const std::filesystem::path& file) {
  return ReadRecords<TSubPictureItem>(file, [](RecordReader& in) {
    TSubPictureItem item;
    item.name = in.Text();
    item.file = in.Text();
    item.resolution = in.Int();
    item.dropType = in.Int();
    item.dataStartTime = in.Time();
    item.dataEndTime = in.Time();
    item.width = in.Int();
    item.height = in.Int();
    item.forced = in.Int() != 0;
    for (int& colour : item.colours) {
      colour = in.Int();
    }
    for (int& contrast : item.contrasts) {
      contrast = in.Int();
    }
    // Each effect takes 16 bytes: a count beyond the record is damage.
    for (std::uint32_t n = in.Count(16); n > 0; --n) {
      TFadeEntry& fade = item.fades.emplace_back();
      fade.startMs = in.U32();
      fade.durationMs = in.U32();
      // Only the low 16 bits of the stored value are kept.
      fade.startContrast = static_cast<std::uint16_t>(in.U32());
      fade.endContrast = static_cast<std::uint16_t>(in.U32());
    }
    for (std::uint32_t n = in.Count(16); n > 0; --n) {
      TScrollEntry& scroll = item.scrolls.emplace_back();
      scroll.startMs = in.U32();
      scroll.durationMs = in.U32();
      scroll.type = static_cast<ScrollType>(in.Int());
      scroll.contrastWord = static_cast<std::uint16_t>(in.U32());
    }
    item.startTime = in.Time();
    item.endTime = in.Time();
    item.vobId = in.Int();
    item.cellId = in.Int();
    item.position = in.U32();
    item.navPackCount = in.U32();
    item.description = in.Text();
    item.domain = static_cast<VobDomain>(in.Int());
    item.displayStop = in.Int() != 0;
    item.titleSet = in.Int();
    item.domainKey = in.Int();
    item.folderName = in.Text();
    return item;
  });
}

void SavedStreamFiles::AppendEntry(const std::filesystem::path& file,
                                   const SubpictureTrackEntry& entry) {
  // These fields are read back in this same order by ReadSavedEntries.
  RecordWriter out;
  out.Text(entry.name);
  out.Time(entry.startTime);
  out.Int(entry.resolution);
  out.Int(entry.dropType);
  out.Time(entry.dataEndTime);
  out.Time(entry.duration);
  out.Int(entry.vobId);
  out.Int(entry.cellId);
  out.U32(entry.position);
  out.U32(entry.navPackCount);
  out.Int(entry.startMode ? 1 : 0);
  Append(file, out.Record());
}

std::vector<SubpictureTrackEntry> ReadSavedEntries(const std::filesystem::path& file) {
  return ReadRecords<SubpictureTrackEntry>(file, [](RecordReader& in) {
    SubpictureTrackEntry entry;
    entry.name = in.Text();
    entry.startTime = in.Time();
    entry.resolution = in.Int();
    entry.dropType = in.Int();
    entry.dataEndTime = in.Time();
    entry.duration = in.Time();
    entry.vobId = in.Int();
    entry.cellId = in.Int();
    entry.position = in.U32();
    entry.navPackCount = in.U32();
    entry.startMode = in.Int() != 0;
    return entry;
  });
}

}  // namespace tarvella
