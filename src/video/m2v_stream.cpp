// SPDX-License-Identifier: GPL-2.0-or-later
#include "video/m2v_stream.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "media/byte_reader.h"
#include "media/file_bit_stream.h"

namespace tarvella {
namespace {

// Enough for a sequence header with both quantiser matrices, or a quant matrix extension with
// all four.
constexpr std::size_t kHeaderBytes = 300;
// A picture header with a few extra information bytes; longer ones are cut off harmlessly.
constexpr std::size_t kPictureHeaderBytes = 64;
// The longest slice header before any extra information is 3+7+5+1+1+7 bits, well within 16 bytes.
constexpr std::size_t kSliceHeaderBytes = 16;

// All 16 vbv_delay bits set; OnPicture marks the stream as variable bit rate when a picture
// carries it.
constexpr std::uint32_t kVbrDelay = 0xFFFF;
// Results never reports a first bit rate below this, so a first header with bit_rate_value 0 gives
// 200000.
constexpr std::uint32_t kLowestFirstBitRate = 200'000;
// Bit rate values count in units of this size: a value of 15000 is 6,000,000 bits per second.
constexpr std::uint32_t kBitRateUnit = 400;
// When the rounded frame rate equals this, Results takes the frame count from counted frames and
// does no field arithmetic.
constexpr std::uint32_t kPalRate = 25;

bool TakesAspectCode(std::uint32_t code) {
  // Only codes 0 to 8 and 12 are taken; any other value is skipped, so a later sequence header can
  // still supply the code.
  return code <= 8 || code == 12;
}

// The bytes of a user data element before the next start code prefix.
std::span<const std::uint8_t> UpToNextPrefix(std::span<const std::uint8_t> bytes) {
  constexpr std::uint32_t kPrefix = 0x000001;
  constexpr std::size_t kPrefixBytes = 3;
  // The last three bytes read; all ones until three have been read.
  std::uint32_t window = 0xFFFFFF;
  ByteReader reader(bytes);
  while (reader.Remaining() > 0) {
    // For bytes 41 42 00 00 01, the window equals the prefix after the fifth byte, when Position()
    // is 5, so the first 2 bytes are returned. The all-ones start keeps a leading 01 from
    // matching, since it gives 0xFFFF01.
    window = (window << 8 | reader.U8()) & 0xFFFFFF;
    if (window == kPrefix) {
      return bytes.first(reader.Position() - kPrefixBytes);
    }
  }
  // With no prefix inside the span, the whole span is returned.
  return bytes;
}

}  // namespace

std::uint32_t RoundedFrameRate(std::uint32_t frameRateCode) {
  // Indexed by frame rate code; codes 0 and 9 or more give 0.
  constexpr std::uint32_t kRates[] = {0, 24, 24, 25, 30, 30, 50, 60, 60};
  return frameRateCode < std::size(kRates) ? kRates[frameRateCode] : 0;
}

// Keeping the path lets Reset reopen the file for a second walk.
TM2VStream::TM2VStream(const std::filesystem::path& file)
    : file_(file), reader_(std::make_unique<StartCodeReader>(file)) {
  fileSize_ = reader_->FileSize();
}

// `file_` stays empty here, so Reset cannot reopen this source and the stream can be walked only
// once.
TM2VStream::TM2VStream(std::unique_ptr<ByteSource> source, std::size_t blockSize)
    : reader_(std::make_unique<StartCodeReader>(std::move(source), blockSize)) {
  fileSize_ = reader_->FileSize();
}

void TM2VStream::Reset() {
  // An unused reader is kept as it is. A used one must be replaced, which needs a path, hence the
  // throw for a stream built on a ByteSource.
  if (!readerFresh_) {
    if (file_.empty()) {
      throw std::logic_error("a video stream read from a source walks once");
    }
    reader_ = std::make_unique<StartCodeReader>(file_);
  }
  readerFresh_ = false;
  fileSize_ = reader_->FileSize();
  level_ = Level::None;
  // 0xFF is not kGroup, so user data at the very start of a walk is not taken as following a GOP
  // header.
  previousValue_ = 0xFF;
  cancelled_ = false;
  nonIPicture_ = false;
  sequence_ = {};
  sequenceExtension_ = {};
  display_ = {};
  scalable_ = {};
  scalableSeen_ = false;
  sequenceExtensionInSequence_ = false;
  gop_ = {};
  picture_ = {};
  coding_ = {};
  picturePending_ = false;
  codingSeen_ = false;
  pictureNumber_ = 0;
  firstSequenceRecord_.reset();
  firstExtensionRecord_.reset();
  sequenceHeaders_ = 0;
  groups_ = 0;
  picturesInGroup_ = 0;
  pictures_ = 0;
  picturesBeforeGroup_ = 0;
  sequenceEnds_ = 0;
  lastSequenceOffset_ = 0;
  frames_.Reset();
  captions_ = {};
  frameRateCode_.reset();
  aspectCode_.reset();
  sizeTaken_ = false;
  width_ = height_ = 0;
  firstBitRate_ = 0;
  lowestBitRateValue_ = highestBitRateValue_ = 0;
  bitRateSum_ = bitRateCount_ = 0;
  firstGopSeen_ = false;
  firstGopTimeCode_ = {};
  displaySeen_ = false;
  displayWidth_ = displayHeight_ = 0;
  mpeg2_ = false;
  vbr_ = false;
  pulldown_ = false;
}

VideoInfoRecord TM2VStream::Walk(const WalkOptions& options,
                                 const VideoAnalysisCallbacks& callbacks, const ElementSink& sink) {
  Reset();
  options_ = &options;
  callbacks_ = &callbacks;
  sink_ = &sink;
  if (callbacks.progress) {
    // Progress is counted in buffers of kVideoBufferCapacity bytes; the maximum is the file size
    // divided by that.
    callbacks.progress(0, static_cast<std::int64_t>(fileSize_ / kVideoBufferCapacity));
  }
  while (reader_->Next()) {
    const std::uint8_t value = reader_->Value();
    if (!Handle(value)) {
      break;
    }
    // Updated only after the handlers ran, so OnUserData sees the code that came before the
    // current one. A stopping code is never recorded.
    previousValue_ = value;
  }
  // Flushes the last picture, whose end no later start code marked.
  FinishPicture();
  // A source that grew while it was read knows its size only now.
  fileSize_ = reader_->FileSize();
  Emit(EndOfWalkRecord());
  ReportProgress();
  return Results();
}

bool TM2VStream::Handle(std::uint8_t value) {
  // Sequence, group, picture and sequence-end codes first finish any pending picture, so that
  // picture is counted with the coding extension it collected. Extensions and user data belong to
  // the current element and do not finish it.
  switch (value) {
    case start_code::kSequenceHeader:
      FinishPicture();
      OnSequenceHeader();
      break;
    case start_code::kExtension:
      OnExtension();
      break;
    case start_code::kUserData:
      OnUserData();
      break;
    case start_code::kGroup:
      FinishPicture();
      OnGroup();
      break;
    case start_code::kPicture:
      FinishPicture();
      if (!OnPicture()) {
        return false;
      }
      break;
    case start_code::kSequenceEnd:
      FinishPicture();
      OnSequenceEnd();
      break;
    default:
      if (value >= start_code::kFirstSlice && value <= start_code::kLastSlice) {
        OnSlice();
      }
      // Reserved values and system start codes (B9 and above) are passed over.
      break;
  }
  // In quick mode the walk stops as soon as more than one frame has been counted.
  if (options_->quick && frames_.Frames() > 1.0) {
    return false;
  }
  if (value == start_code::kSequenceHeader || value == start_code::kGroup ||
      value == start_code::kPicture) {
    // Cancellation is checked only at these three codes, so a long run of slices or extensions is
    // not interrupted.
    if (callbacks_->aborted && callbacks_->aborted()) {
      cancelled_ = true;
      return false;
    }
  }
  return true;
}

void TM2VStream::Emit(const ElementRecord& record) {
  // The sink is tested before the call, so a walk with an empty sink emits nothing.
  if (*sink_) {
    (*sink_)(record);
  }
}

void TM2VStream::OnSequenceHeader() {
  SequenceHeader header;
  // A cut-off header returns before any state changes, so the level, counters and size stay as
  // they were.
  if (!ParseSequenceHeader(reader_->Following(kHeaderBytes), header)) {
    // Cut off by the end of the file: nothing in it can be trusted.
    return;
  }
  sequence_ = header;
  level_ = Level::Sequence;
  sequenceExtensionInSequence_ = false;
  ++sequenceHeaders_;
  lastSequenceOffset_ = reader_->Offset();
  // Headers with a zero width or height add nothing to the size or to the bit rate figures.
  if (header.horizontal_size != 0 && header.vertical_size != 0) {
    if (!sizeTaken_) {
      sizeTaken_ = true;
      width_ = header.horizontal_size;
      height_ = header.vertical_size;
      firstBitRate_ = header.bit_rate_value * kBitRateUnit;
      lowestBitRateValue_ = highestBitRateValue_ = header.bit_rate_value;
    }
    lowestBitRateValue_ = std::min(lowestBitRateValue_, header.bit_rate_value);
    highestBitRateValue_ = std::max(highestBitRateValue_, header.bit_rate_value);
    // Values are summed in hundreds, with the remainder dropped. For 15000 and 14999 the sum is
    // 150+149 = 299, and Results gives 299/2 × 100 × 400 = 5,980,000.
    bitRateSum_ += header.bit_rate_value / 100;
    ++bitRateCount_;
  }
  // The first code from 1 to 9 is kept for the whole walk; later headers do not change it.
  if (!frameRateCode_ && header.frame_rate_code >= 1 && header.frame_rate_code <= 9) {
    frameRateCode_ = header.frame_rate_code;
  }
  if (!aspectCode_ && TakesAspectCode(header.aspect_ratio_information)) {
    aspectCode_ = header.aspect_ratio_information;
  }
  const ElementRecord record = SequenceHeaderRecord(header, sequenceHeaders_);
  // Every later header is compared with the first one, not with the one before it, and a match is
  // emitted as the short same-header tag.
  if (!firstSequenceRecord_) {
    firstSequenceRecord_ = record;
    Emit(record);
  } else if (SameSequenceHeader(record, *firstSequenceRecord_)) {
    Emit(ElementRecord{element_tag::kSameSequenceHeader});
  } else {
    Emit(record);
  }
}

void TM2VStream::OnSequenceExtension(std::span<const std::uint8_t> bytes) {
  SequenceExtension extension;
  if (!ParseSequenceExtension(bytes, extension)) {
    return;
  }
  sequenceExtension_ = extension;
  // Only one sequence extension per sequence header is taken; further ones are ignored by
  // OnExtension until the next header clears this flag.
  sequenceExtensionInSequence_ = true;
  mpeg2_ = true;
  const ElementRecord record = SequenceExtensionRecord(extension);
  if (!firstExtensionRecord_) {
    firstExtensionRecord_ = record;
    Emit(record);
  } else if (record == *firstExtensionRecord_) {
    Emit(ElementRecord{element_tag::kSameSequenceExtension});
  } else {
    Emit(record);
  }
}

void TM2VStream::OnExtension() {
  const auto bytes = reader_->Following(kHeaderBytes);
  const std::uint32_t id = PeekExtensionId(bytes);
  // Extensions are routed by the last header seen. Only the sequence, sequence display, sequence
  // scalable and picture coding extensions change what the stream keeps.
  switch (level_) {
    case Level::Sequence:
      if (id == extension_id::kSequence && !sequenceExtensionInSequence_) {
        OnSequenceExtension(bytes);
      } else if (id == extension_id::kSequenceDisplay) {
        SequenceDisplayExtension display;
        if (ParseSequenceDisplayExtension(bytes, display)) {
          display_ = display;
          if (!displaySeen_) {
            displaySeen_ = true;
            displayWidth_ = display.display_horizontal_size;
            displayHeight_ = display.display_vertical_size;
          }
          Emit(SequenceDisplayRecord(display));
        }
      } else if (id == extension_id::kSequenceScalable) {
        // A cut-off scalable extension leaves scalableSeen_ false, so slices are not parsed as
        // data partitioned.
        scalableSeen_ = ParseSequenceScalableExtension(bytes, scalable_);
      }
      break;
    case Level::Picture:
      // A picture takes only its first coding extension, and only while it is still pending,
      // before a slice or the next header finishes it.
      if (id == extension_id::kPictureCoding && picturePending_ && !codingSeen_) {
        if (ParsePictureCodingExtension(bytes, coding_)) {
          codingSeen_ = true;
          Emit(PictureCodingRecord(coding_));
        }
      } else if (id == extension_id::kQuantMatrix) {
        QuantMatrixExtension matrices;
        ParseQuantMatrixExtension(bytes, matrices);
      } else if (id == extension_id::kPictureDisplay) {
        PictureDisplayExtension pictureDisplay;
        ParsePictureDisplayExtension(bytes, sequenceExtension_, coding_, pictureDisplay);
      } else if (id == extension_id::kPictureSpatialScalable) {
        PictureSpatialScalableExtension spatial;
        ParsePictureSpatialScalableExtension(bytes, spatial);
      } else if (id == extension_id::kPictureTemporalScalable) {
        PictureTemporalScalableExtension temporal;
        ParsePictureTemporalScalableExtension(bytes, temporal);
      }
      break;
    case Level::Group:
    case Level::None:
      // No extension belongs here.
      break;
  }
}

void TM2VStream::OnUserData() {
  // Line 21 captions ride in the user data right after a GOP header; other user data is passed
  // over.
  if (previousValue_ != start_code::kGroup) {
    return;
  }
  // The examined bytes stop at the next start code prefix, so the following element's bytes do not
  // reach the caption detector.
  captions_.Examine(UpToNextPrefix(reader_->Following(Line21Detector::kBytesExamined)));
}

void TM2VStream::OnGroup() {
  GopHeader header;
  if (!ParseGopHeader(reader_->Following(kHeaderBytes), header)) {
    return;
  }
  gop_ = header;
  level_ = Level::Group;
  ++groups_;
  picturesInGroup_ = 0;
  // temporal_reference restarts in each GOP. With 12 pictures before this GOP, a picture with
  // temporal_reference 2 is numbered 14.
  picturesBeforeGroup_ = pictures_;
  if (!firstGopSeen_) {
    firstGopSeen_ = true;
    firstGopTimeCode_ = {
        static_cast<std::uint8_t>(header.hours), static_cast<std::uint8_t>(header.minutes),
        static_cast<std::uint8_t>(header.seconds), static_cast<std::uint8_t>(header.pictures)};
  }
  Emit(GopRecord(header, groups_));
  // Every tenth GOP runs the callback and reports progress.
  if (groups_ % 10 == 0) {
    if (callbacks_->everyTenGops) {
      callbacks_->everyTenGops();
    }
    ReportProgress();
  }
}

bool TM2VStream::OnPicture() {
  PictureHeader header;
  if (!ParsePictureHeader(reader_->Following(kPictureHeaderBytes), header)) {
    // A cut-off picture header is passed over, and the walk goes on.
    return true;
  }
  if (options_->stillTest && header.picture_coding_type != picture_type::kI) {
    nonIPicture_ = true;
    // In a still test, the first non-I picture stops the walk; Walk then returns the results
    // gathered so far.
    return false;
  }
  picture_ = header;
  level_ = Level::Picture;
  picturePending_ = true;
  codingSeen_ = false;
  coding_ = {};
  ++pictures_;
  ++picturesInGroup_;
  pictureNumber_ = header.temporal_reference + picturesBeforeGroup_;
  if (header.vbv_delay == kVbrDelay) {
    vbr_ = true;
  }
  // A still is cut out from the sequence header before its I picture.
  const std::uint64_t position =
      header.picture_coding_type == picture_type::kI ? lastSequenceOffset_ : reader_->Offset();
  Emit(PictureRecord(header, pictureNumber_, position));
  return true;
}

void TM2VStream::OnSlice() {
  // The first slice finishes the picture, so later extensions at picture level cannot change its
  // coding data. The parsed slice header is not stored.
  FinishPicture();
  SliceHeader header;
  ParseSliceHeader(reader_->Following(kSliceHeaderBytes),
                   {sequence_.vertical_size,
                    scalableSeen_ && scalable_.scalable_mode == scalable_mode::kDataPartitioning},
                   header);
}

void TM2VStream::OnSequenceEnd() {
  ++sequenceEnds_;
  // Level::None makes OnExtension ignore extensions until the next sequence header.
  level_ = Level::None;
  Emit(SequenceEndRecord(sequenceEnds_));
}

void TM2VStream::FinishPicture() {
  if (!picturePending_) {
    return;
  }
  picturePending_ = false;
  // A picture with a coding extension is counted as MPEG-2 with its field flags; one without is
  // counted as MPEG-1 by coding type and number.
  if (codingSeen_) {
    const PictureFlags flags{picture_.picture_coding_type, coding_.top_field_first != 0,
                             coding_.repeat_first_field != 0};
    frames_.AddMpeg2Picture(flags, coding_.picture_structure);
    // Code 3 is the one RoundedFrameRate maps to 25. For any other code, a picture with
    // top_field_first or repeat_first_field set marks pulldown.
    if (frameRateCode_.value_or(0) != 3 && (flags.topFieldFirst || flags.repeatFirstField)) {
      pulldown_ = true;
    }
  } else {
    frames_.AddMpeg1Picture(picture_.picture_coding_type, pictureNumber_);
  }
}

void TM2VStream::ReportProgress() {
  if (!callbacks_->progress) {
    return;
  }
  const auto maximum = static_cast<std::int64_t>(fileSize_ / kVideoBufferCapacity);
  // Whole buffers are counted before the conversion. With 100 buffers read and a cache to follow,
  // 85 is reported, capped at the maximum.
  const double buffers = static_cast<double>(reader_->BytesRead() / kVideoBufferCapacity);
  const double share = options_->cacheFollows ? 0.85 : 1.0;
  callbacks_->progress(std::min(maximum, static_cast<std::int64_t>(buffers * share)), maximum);
}

VideoInfoRecord TM2VStream::Results() const {
  VideoInfoRecord r;
  // One MPEG-1 picture met again right after itself is the one frame a repeat hides.
  const double frames = frames_.Frames() + (frames_.Repeats() == 1 ? 1.0 : 0.0);
  const std::uint32_t rate = RoundedFrameRate(frameRateCode_.value_or(0));
  r.frameRate = rate;
  r.frameRateCode = frameRateCode_.value_or(0);
  r.aspectCode = aspectCode_.value_or(0);
  r.highestFrameCount = frames_.HighestFrameCount();
  // Both counts are computed; the rate-25 branch below uses the one with a tenth added.
  r.framesCountedPlusTenth = static_cast<std::uint32_t>(RoundCount(frames + 0.1));
  r.framesCounted = static_cast<std::uint32_t>(RoundCount(frames));
  r.fields = static_cast<std::uint32_t>(frames_.Fields());
  bool pulldown = pulldown_;
  if (rate == kPalRate) {
    r.frameCount = r.framesCountedPlusTenth;
  } else {
    const std::uint64_t fromFields =
        FramesFromFields(frames_.Fields(), frames_.LastPictures(), pulldown);
    // Away from rate 25, a field-based count above the counted frames forces pulldown, and the
    // field-based count then becomes the frame count.
    if (fromFields > r.framesCounted) {
      pulldown = true;
    }
    r.frameCount = pulldown ? fromFields : r.framesCounted;
  }
  r.pulldown = pulldown;
  r.duration = FramesToTimeCode(static_cast<std::uint32_t>(r.frameCount), rate);
  r.firstGopTimeCode = firstGopTimeCode_;
  r.vbr = vbr_;
  r.mpegVersion = mpeg2_ ? 2 : 1;
  r.line21Field1 = captions_.Field1();
  r.line21Field2 = captions_.Field2();
  r.width = width_;
  r.height = height_;
  // Raises a missing or very low first rate to kLowestFirstBitRate.
  r.firstBitRate = std::max(firstBitRate_, kLowestFirstBitRate);
  r.sequenceEndCodes = sequenceEnds_;
  r.lowestBitRate = lowestBitRateValue_ * kBitRateUnit;
  r.highestBitRate = highestBitRateValue_ * kBitRateUnit;
  r.averageBitRate = bitRateCount_ == 0
                         ? 0
                         : static_cast<std::uint32_t>(std::nearbyint(
                               static_cast<double>(bitRateSum_) /
                               static_cast<double>(bitRateCount_) * 100.0 * kBitRateUnit));
  // Set only for aspect code 2 with a sequence display extension seen, a coded width of 704 or 720
  // and a display width of 540.
  r.panScan43 =
      r.aspectCode == 2 && displaySeen_ && (width_ == 704 || width_ == 720) && displayWidth_ == 540;
  r.displayWidth = displayWidth_;
  r.displayHeight = displayHeight_;
  // The same buffer count that Walk reported as the progress maximum.
  r.progressBuffers = static_cast<std::uint32_t>(fileSize_ / kVideoBufferCapacity);
  return r;
}

}  // namespace tarvella
