// SPDX-License-Identifier: GPL-2.0-or-later
#include "demux/pass_stream_files.h"

#include <system_error>

#include <fmt/format.h>

#include "demux/demux_context.h"
#include "platform/file_names.h"
#include "project/stream_file_names.h"
#include "report/colours.h"
#include "video/video_analysis.h"

namespace tarvella {

namespace {

// A subpicture is private stream 1 with a sub-stream id from 0x20 to 0x3F.
bool IsSubpictureEntry(const TVobStream& entry) {
  return entry.streamId == kPrivateStream1Id &&
         StreamIdInRange(static_cast<std::uint8_t>(entry.subStreamId), 0x20, 0x3F);
}

bool IsVideoFile(const std::filesystem::path& file) {
  return SameNameIgnoringCase(file.extension().string(), ".m2v");
}

bool IsPcmFile(const std::filesystem::path& file) {
  return SameNameIgnoringCase(file.extension().string(), ".pcm");
}

// `number` (2 on) + ".wav" after the .pcm file's name, or the next number
// that no file has.
std::filesystem::path NumberedWavFile(const std::filesystem::path& pcmFile, std::size_t number) {
  std::error_code ignored;
  // Counts upward until a name is free: for "a.pcm" and 2, "a_2.wav", then "a_3.wav" if that
  // exists. An error from exists counts as no file.
  for (;; ++number) {
    std::filesystem::path wav = pcmFile;
    wav.replace_extension();
    wav += fmt::format("_{}.wav", number);
    if (!std::filesystem::exists(wav, ignored)) {
      return wav;
    }
  }
}

}  // namespace

// The stream set and the unit carry share owner_, which is built from the context's failure list
// and close hooks.
PassStreamFiles::PassStreamFiles(DemuxContext& context, VobDomain domain, bool writeSupFiles,
                                 const DemuxSegmenter& segment)
    : context_(context),
      domain_(domain),
      writeSupFiles_(writeSupFiles),
      segment_(segment),
      owner_{context.failures, context.closeHooks},
      streams_(owner_),
      lpcmCarry_(context.log),
      unitCarry_(owner_) {}

// Resets the per-pass bookkeeping. Serial 0 restarts NoteStreamFile's segment count, and video
// analyses still running from an earlier pass are finished.
void PassStreamFiles::StartPass() {
  segmentSerial_ = 0;
  streamFileSegments_.clear();
  reportedMetAgain_.clear();
  pcmFiles_.clear();
  FinishVideoAnalyses();
}

// The serial is what NoteStreamFile compares: a file noted under an older serial has been met
// again.
void PassStreamFiles::NewSegment() {
  ++segmentSerial_;
  streams_.MarkAllNew();
}

// The .pcm and unit decisions are made while the entries still exist; only then are the streams
// closed.
void PassStreamFiles::EndVobFile(const std::filesystem::path& nextVobFile) {
  streams_.DropPcm(nextVobFile);
  // Unfinished units are carried only when the next VOB file continues this set.
  EndUnits(ContinuesVobSet(nextVobFile));
  streams_.CloseAll();
}

void PassStreamFiles::CloseAll(const std::filesystem::path& nextVobFile) {
  // At the end of the pass, held LPCM bytes can no longer be completed.
  lpcmCarry_.LeaveOutAll();
  // A .pcm file is only left unconverted when a VOB file follows that goes
  // on with it; after the last file of the set none does.
  streams_.DropPcm(nextVobFile);
  // Nothing goes on with a subpicture unit after the pass.
  EndUnits(false);
  // Units still carried from earlier VOB files are converted before the streams close.
  unitCarry_.ConvertAll();
  streams_.CloseAll();
  // An empty path means no VOB file follows, so the .pcm files left unconverted so far are
  // converted now.
  if (nextVobFile.empty()) {
    streams_.ConvertDroppedPcm();
  }
  FinishVideoAnalyses();
}

// A new .m2v file gets an analysis keyed by its path. Reopening the file in the same pass reuses
// it, and each new stream object gets it as its growth listener.
void PassStreamFiles::FollowVideo(TVobStream& entry, bool created) {
  if (!context_.options.analyseVideoWhileWriting || !IsVideoFile(entry.fileName)) {
    return;
  }
  auto found = videoAnalyses_.find(entry.fileName);
  if (found == videoAnalyses_.end()) {
    if (!created) {
      // Appended to without an analysis following it: a cache from before
      // could still carry the same last-write time, so it goes.
      std::error_code ignored;
      std::filesystem::remove(VideoCacheFile(entry.fileName), ignored);
      return;
    }
    found =
        videoAnalyses_.emplace(entry.fileName, std::make_unique<LiveVideoAnalysis>(entry.fileName))
            .first;
  }
  LiveVideoAnalysis& analysis = *found->second;
  entry.stream->SetGrowthListener(&analysis);
  // A stream that already failed marks its analysis as failed.
  if (entry.stream->Failed()) {
    analysis.WriteFailed();
  }
}

void PassStreamFiles::FinishVideoAnalyses() {
  // The abort callback may be empty. On abort, analyses are abandoned instead of finished.
  const bool aborted = context_.aborted && context_.aborted();
  for (auto& [file, analysis] : videoAnalyses_) {
    if (aborted) {
      analysis->Abandon();
    } else {
      analysis->Finish();
    }
  }
  videoAnalyses_.clear();
}

// Any stream still open on the entry is closed first. An empty `file` names the output from the
// segment's base name and `suffix`. MetAgain outranks Created and Appended in the result.
PassStreamFiles::Opening PassStreamFiles::Open(TVobStream& entry, const std::string& suffix,
                                               const std::filesystem::path& file) {
  if (entry.stream) {
    entry.stream->Close();
    entry.stream.reset();
  }
  entry.newFile = false;
  entry.fileName =
      file.empty() ? StreamFilePath(context_.projectFolder, segment_.BaseName(), suffix) : file;
  streams_.ConvertDroppedPcm(entry, entry.fileName);
  // Noted before the file is opened, so an earlier segment's use of the same file is known at this
  // point.
  const bool metAgain = NoteStreamFile(entry.fileName);
  std::error_code ignored;
  const bool subpicture = IsSubpictureEntry(entry);
  if (subpicture) {
    std::filesystem::create_directories(entry.fileName.parent_path(), ignored);
  }
  // .pcm files are reported by AimPcmFile, which knows which .wav they go on into.
  if (metAgain && !IsPcmFile(entry.fileName)) {
    ReportMetAgain(entry.fileName, entry.fileName, true);
  }
  // No stream is opened here, so the outcome is read from whether the file is on disk.
  if (AppendsWithoutOpenFile(entry)) {
    return metAgain                                           ? Opening::MetAgain
           : std::filesystem::exists(entry.fileName, ignored) ? Opening::Appended
                                                              : Opening::Created;
  }
  OpenStream(entry);
  // Created means the file was not there before and opening did not fail; only then does
  // FollowVideo start an analysis.
  const bool created = !entry.stream->Existed() && !entry.stream->Failed();
  FollowVideo(entry, created);
  if (metAgain) {
    return Opening::MetAgain;
  }
  return created ? Opening::Created : Opening::Appended;
}

// Unlike Open, this neither notes the file nor reports it, and it restores the .wav target
// recorded for a .pcm file.
void PassStreamFiles::Reopen(TVobStream& entry, const std::filesystem::path& file) {
  if (entry.stream) {
    entry.stream->Close();
    entry.stream.reset();
  }
  entry.fileName = file;
  streams_.ConvertDroppedPcm(entry, file);
  OpenStream(entry);
  if (const auto pcm = pcmFiles_.find(file); pcm != pcmFiles_.end()) {
    entry.stream->SetWavTarget(pcm->second.target);
  }
}

// Every stream opens in append mode, so reopening a file goes on after its existing bytes.
void PassStreamFiles::OpenStream(TVobStream& entry) {
  entry.stream =
      TVobFileStream::CreateAppend(entry.fileName, owner_, context_.options.memoryManager);
  entry.stream->SetConvertSupOnClose(writeSupFiles_);
  entry.stream->SetConvertPcmOnClose(true);
}

// These subpicture files get no open stream; Write appends their bytes straight to the file.
bool PassStreamFiles::AppendsWithoutOpenFile(const TVobStream& entry) const {
  return IsSubpictureEntry(entry) && domain_ == VobDomain::Titles &&
         context_.options.memoryManager == 2;
}

bool PassStreamFiles::HoldsUnitFile(const TVobStream& entry) const {
  return writeSupFiles_ && IsSubpictureEntry(entry) && (entry.stream || !entry.fileName.empty());
}

// Converts a unit carried under this key, and, when the entry has no open stream, the unit file it
// still names, before the new unit file replaces it. The fill count starts from empty.
void PassStreamFiles::OpenUnit(TVobStream& entry, const std::filesystem::path& file,
                               PictureSize pictureSize) {
  unitCarry_.Convert(entry.Key());
  if (!entry.stream && HoldsUnitFile(entry)) {
    ConvertUnitFile(entry);
  }
  Open(entry, "", file);
  entry.unitFill = {};
  entry.unitPictureSize = pictureSize;
  if (entry.stream) {
    entry.stream->SetPictureSize(pictureSize);
  }
}

// Returns false when there is nothing to resume under the entry's key; otherwise it reopens the
// file unless that file is written without an open stream.
bool PassStreamFiles::ResumeUnit(TVobStream& entry) {
  if (!unitCarry_.Resume(entry)) {
    return false;
  }
  if (!AppendsWithoutOpenFile(entry)) {
    OpenStream(entry);
    entry.stream->SetPictureSize(entry.unitPictureSize);
  }
  return true;
}

// An unfinished unit is carried only when the set continues. Otherwise a file without an open
// stream is converted here.
void PassStreamFiles::EndUnits(bool setContinues) {
  for (TVobStream& entry : streams_.Entries()) {
    if (!HoldsUnitFile(entry)) {
      continue;
    }
    if (setContinues && !entry.unitFill.Complete()) {
      unitCarry_.Carry(entry);
    } else if (!entry.stream) {
      ConvertUnitFile(entry);
    }
    // An open unit file is converted when the stream set closes it.
  }
}

// Clearing the name makes HoldsUnitFile false for the entry, so the same file is not converted a
// second time.
void PassStreamFiles::ConvertUnitFile(TVobStream& entry) {
  if (owner_.closeHooks.convertSup) {
    owner_.closeHooks.convertSup(UnitFileOf(entry));
  }
  entry.fileName.clear();
}

// Example: a file first noted under serial 1 and noted again under 1 gives false. Noted under 3 it
// gives true, and the stored 3 makes further notes in that segment false.
bool PassStreamFiles::NoteStreamFile(const std::filesystem::path& file) {
  const auto [written, first] = streamFileSegments_.try_emplace(file, segmentSerial_);
  const bool metAgain = !first && written->second != segmentSerial_;
  written->second = segmentSerial_;
  return metAgain;
}

void PassStreamFiles::ReportMetAgain(const std::filesystem::path& original,
                                     const std::filesystem::path& file, bool continued) {
  // A cell the IFO says is stored in interleaved units alternates with
  // another's on the disc: its segment is met again by design, and its files
  // simply go on. Elsewhere the return of a segment is damage.
  if (continued && original == file &&
      segment_.InterleavedInCurrentPgc(segment_.VobID(), segment_.CellID())) {
    return;
  }
  // Each file is reported at most once per pass.
  if (!reportedMetAgain_.insert(file).second) {
    return;
  }
  std::string what = original.filename().string();
  if (continued && original == file) {
    what += " continued.";
  } else {
    what += (continued ? " continued in " : " left alone: written to ") + file.filename().string() +
            ".";
  }
  const std::uint16_t segVobId = segment_.VobID();
  const std::uint8_t segCellId = segment_.CellID();
  context_.log.LogMessage(LogCategory::Warning,
                          "Segment VOB ID: " + std::to_string(segVobId) +
                              " - CELL ID: " + std::to_string(segCellId) + " met again: " + what,
                          colours::kRed);
  // The callback is optional.
  if (context_.segmentMetAgain) {
    context_.segmentMetAgain(segVobId, segCellId, file, continued);
  }
}

// The first time a .pcm file is seen, its .wav takes the same name. Met again in the same format,
// it goes on in the last .wav after the bytes already converted. In another format, it starts a
// numbered one: the second format gives "_2.wav". Otherwise the stored target stays.
void PassStreamFiles::AimPcmFile(TVobStream& entry, const LpcmFormat& format, bool metAgain) {
  PcmFileRecord& record = pcmFiles_[entry.fileName];
  if (record.wavs.empty()) {
    record.wavs.emplace_back(format, WithExtension(entry.fileName, ".wav"));
  } else if (metAgain) {
    // A .pcm file that was kept holds the earlier stretches already
    // converted; a deleted one starts afresh.
    const std::uint64_t converted = entry.stream->BytesWritten();
    const bool sameFormat = record.wavs.back().first == format;
    if (!sameFormat) {
      record.wavs.emplace_back(format, NumberedWavFile(entry.fileName, record.wavs.size() + 1));
    }
    record.target = WavTarget{record.wavs.back().second, sameFormat, converted};
    ReportMetAgain(entry.fileName, record.wavs.back().second, sameFormat);
  }
  entry.stream->SetWavTarget(record.target);
}

void PassStreamFiles::Write(TVobStream& entry, std::span<const std::uint8_t> bytes) {
  // The unit fill counts every byte, whether it goes through a stream or straight to the file.
  if (HoldsUnitFile(entry)) {
    entry.unitFill.Add(bytes);
  }
  if (entry.stream) {
    entry.stream->Write(bytes);
  } else if (!entry.fileName.empty() && IsSubpictureEntry(entry)) {
    AppendToFile(entry.fileName, bytes, context_.failures);
  }
}

void PassStreamFiles::WriteLpcm(TVobStream& entry, const LpcmFormat& format,
                                std::span<const std::uint8_t> bytes) {
  // The segment serial lets held group bytes go on only into this segment's file or the next
  // one's. The whole groups pass through Write, so the unit and file handling applies to them.
  lpcmCarry_.Write(entry.Key(), format, segmentSerial_, entry.fileName, bytes,
                   [&](std::span<const std::uint8_t> whole) { Write(entry, whole); });
}

}  // namespace tarvella
