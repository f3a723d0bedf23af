// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "media/byte_source.h"
#include "video/element_records.h"
#include "video/frame_counter.h"
#include "video/line21_captions.h"
#include "video/m2v_headers.h"
#include "video/start_code_reader.h"
#include "video/video_callbacks.h"
#include "video/video_info_record.h"

namespace tarvella {

// How one walk runs.
struct WalkOptions {
  // Stop as soon as more than one frame has been counted: enough to tell a single still.
  bool quick = false;
  // Stop at the first picture that is not an I picture.
  bool stillTest = false;
  // The walk fills 85 % of the progress bar; reading the cache afterwards fills the rest.
  bool cacheFollows = false;
};

// Where the element records of a walk go (the `.vnf` file); may be empty.
using ElementSink = std::function<void(const ElementRecord&)>;

// Walks an MPEG-1 or MPEG-2 video elementary stream through its headers and counts what the
// video info record says. Slice data is skipped by searching for the next start code.
class TM2VStream {
 public:
  // Throws EParserFileException when the file cannot be opened or is empty.
  explicit TM2VStream(const std::filesystem::path& file);
  // A stream read from another source (a file still being written) walks
  // once, read in blocks of `blockSize`; throws like the other constructor
  // when the source is empty.
  explicit TM2VStream(std::unique_ptr<ByteSource> source,
                      std::size_t blockSize = StartCodeReader::kDefaultBlockSize);

  // One walk from the start of the file. A cancelled walk returns what it had counted.
  VideoInfoRecord Walk(const WalkOptions& options, const VideoAnalysisCallbacks& callbacks,
                       const ElementSink& sink = {});

  // About the last walk.
  bool Cancelled() const { return cancelled_; }
  bool NonIPictureFound() const { return nonIPicture_; }

  std::uint64_t FileSize() const { return fileSize_; }

 private:
  enum class Level { None, Sequence, Group, Picture };

  void Reset();
  // Handles the start code the reader stands on; false ends the walk.
  bool Handle(std::uint8_t value);
  void OnSequenceHeader();
  void OnExtension();
  void OnSequenceExtension(std::span<const std::uint8_t> bytes);
  void OnUserData();
  void OnGroup();
  bool OnPicture();
  void OnSlice();
  void OnSequenceEnd();
  void FinishPicture();
  void ReportProgress();
  void Emit(const ElementRecord& record);
  VideoInfoRecord Results() const;

  std::filesystem::path file_;
  std::unique_ptr<StartCodeReader> reader_;
  bool readerFresh_ = true;
  std::uint64_t fileSize_ = 0;

  // The current walk.
  const WalkOptions* options_ = nullptr;
  const VideoAnalysisCallbacks* callbacks_ = nullptr;
  const ElementSink* sink_ = nullptr;
  Level level_ = Level::None;
  std::uint8_t previousValue_ = 0xFF;
  bool cancelled_ = false;
  bool nonIPicture_ = false;

  // The last headers of each kind.
  SequenceHeader sequence_;
  SequenceExtension sequenceExtension_;
  SequenceDisplayExtension display_;
  SequenceScalableExtension scalable_;
  bool scalableSeen_ = false;
  bool sequenceExtensionInSequence_ = false;
  GopHeader gop_;
  PictureHeader picture_;
  PictureCodingExtension coding_;
  bool picturePending_ = false;
  bool codingSeen_ = false;
  std::uint64_t pictureNumber_ = 0;

  std::optional<ElementRecord> firstSequenceRecord_;
  std::optional<ElementRecord> firstExtensionRecord_;

  // Counters.
  std::uint64_t sequenceHeaders_ = 0;
  std::uint64_t groups_ = 0;
  std::uint64_t picturesInGroup_ = 0;
  std::uint64_t pictures_ = 0;
  std::uint64_t picturesBeforeGroup_ = 0;
  std::uint32_t sequenceEnds_ = 0;
  std::uint64_t lastSequenceOffset_ = 0;
  FrameCounter frames_;
  Line21Detector captions_;

  // What the first headers set.
  std::optional<std::uint32_t> frameRateCode_;
  std::optional<std::uint32_t> aspectCode_;
  bool sizeTaken_ = false;
  std::uint32_t width_ = 0;
  std::uint32_t height_ = 0;
  std::uint32_t firstBitRate_ = 0;
  std::uint32_t lowestBitRateValue_ = 0;
  std::uint32_t highestBitRateValue_ = 0;
  std::uint64_t bitRateSum_ = 0;
  std::uint64_t bitRateCount_ = 0;
  bool firstGopSeen_ = false;
  TTimeCode firstGopTimeCode_;
  bool displaySeen_ = false;
  std::uint32_t displayWidth_ = 0;
  std::uint32_t displayHeight_ = 0;
  bool mpeg2_ = false;
  bool vbr_ = false;
  bool pulldown_ = false;
};

// The frame rate of a frame_rate_code rounded to an integer (23.976 gives 24, 29.97 gives 30);
// 0 for a code outside 1..8.
std::uint32_t RoundedFrameRate(std::uint32_t frameRateCode);

}  // namespace tarvella
