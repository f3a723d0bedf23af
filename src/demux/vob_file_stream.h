// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "audio/wave_lib.h"
#include "ifo/video_attributes.h"
#include "media/file_growth_listener.h"
#include "project/output_failures.h"

namespace tarvella {

// The sample format an LPCM stream's private header announces; the WAV
// conversion of its .pcm file needs it.
struct LpcmFormat {
  int bitsPerSample = 0;  // 16, 20 or 24; 0 for the reserved code
  int channels = 0;       // 1 to 8
  int sampleRate = 0;     // 48000 or 96000; 0 for a reserved code

  friend bool operator==(const LpcmFormat&, const LpcmFormat&) = default;
};

// A stream file that has just been closed, as its close-time conversion sees
// it.
struct ClosedStreamFile {
  std::filesystem::path fileName;
  // Picture size for the subpicture decoder; 0 x 0 when the writer did not
  // know it.
  PictureSize pictureSize;
  LpcmFormat lpcmFormat;
  // Where a .pcm file's samples go.
  WavTarget wavTarget;
};

// What a stream file turns into when it is closed: a .sup file into bitmaps,
// a .pcm file into a .wav file. An empty hook leaves the file as written.
struct StreamCloseHooks {
  std::function<void(const ClosedStreamFile&)> convertSup;
  std::function<void(const ClosedStreamFile&)> convertPcm;
};

// The demultiplexing pass the stream files belong to: where their failures
// are remembered and what their Close converts with.
struct StreamFileOwner {
  OutputFailures& failures;
  StreamCloseHooks closeHooks;
};

// One elementary stream file of the project (.m2v, .ac3, .dts, .mpa, .pcm,
// .sup), written through a memory buffer. A file that cannot be created or
// written is reported once through the owner's failures; its later writes
// are dropped. Sizes and counts are 64-bit: a title's video file passes
// 4 GiB.
class TVobFileStream {
 public:
  // Buffer sizes of the stream files by the MemoryManager option: 1 is an
  // ordinary DVD, 2 a complex one with many streams open at once.
  static constexpr std::size_t kOrdinaryDvdBufferSize = 0x40000;
  static constexpr std::size_t kComplexDvdBufferSize = 0x8000;
  // The buffer of files written with Create (the video information cache).
  static constexpr std::size_t kCreateBufferSize = 0x100000;

  static std::size_t BufferSizeFor(int memoryManager) {
    return memoryManager == 1 ? kOrdinaryDvdBufferSize : kComplexDvdBufferSize;
  }

  // Opens an output file at its start, keeping what it holds, or creates it
  // when it is missing. `buffered` writes through a 1 MiB buffer.
  static std::unique_ptr<TVobFileStream> Create(const std::filesystem::path& file,
                                                StreamFileOwner& owner, bool buffered);

  // Opens an output file at its end, so that what is written is appended to
  // it (Existed() is then true and BytesWritten() starts at its size), or
  // creates it when it is missing.
  static std::unique_ptr<TVobFileStream> CreateAppend(const std::filesystem::path& file,
                                                      StreamFileOwner& owner, int memoryManager);

  ~TVobFileStream();
  TVobFileStream(const TVobFileStream&) = delete;
  TVobFileStream& operator=(const TVobFileStream&) = delete;

  // Appends the bytes. Nothing is written once the file has failed.
  void Write(std::span<const std::uint8_t> bytes);

  // Writes what is buffered, closes the file and runs the conversions its
  // flags ask for. Later calls do nothing. A file that could not be created
  // is not converted: there is nothing to convert.
  void Close();

  const std::filesystem::path& FileName() const { return fileName_; }
  // The file existed when it was opened and is being appended to.
  bool Existed() const { return existed_; }
  // The size of an appended file when it was opened plus every byte written
  // since.
  std::uint64_t BytesWritten() const { return bytesWritten_; }
  // The file could not be created or a write to it failed.
  bool Failed() const { return failed_; }
  std::size_t BufferSize() const { return buffer_.size(); }

  bool ConvertSupOnClose() const { return convertSupOnClose_; }
  void SetConvertSupOnClose(bool convert) { convertSupOnClose_ = convert; }
  bool ConvertPcmOnClose() const { return convertPcmOnClose_; }
  void SetConvertPcmOnClose(bool convert) { convertPcmOnClose_ = convert; }

  PictureSize GetPictureSize() const { return pictureSize_; }
  void SetPictureSize(PictureSize size) { pictureSize_ = size; }
  const LpcmFormat& GetLpcmFormat() const { return lpcmFormat_; }
  void SetLpcmFormat(const LpcmFormat& format) { lpcmFormat_ = format; }
  const WavTarget& GetWavTarget() const { return wavTarget_; }
  void SetWavTarget(const WavTarget& target) { wavTarget_ = target; }
  // Told of every write that reaches the file (and of a failed one); none
  // by default. The listener must outlive the stream's writes.
  void SetGrowthListener(FileGrowthListener* listener) { growthListener_ = listener; }

  // What the close-time conversion is handed.
  ClosedStreamFile Closed() const { return {fileName_, pictureSize_, lpcmFormat_, wavTarget_}; }

 private:
  TVobFileStream(std::filesystem::path file, StreamFileOwner& owner);

  void Open(bool atEnd);
  void AllocateBuffer(std::size_t size);
  void WriteThrough(std::span<const std::uint8_t> bytes);
  void Flush();
  void Fail(OutputFailures::Kind kind, int systemError);
  void RunConversions();

  std::filesystem::path fileName_;
  StreamFileOwner& owner_;
  std::FILE* file_ = nullptr;
  std::vector<std::uint8_t> buffer_;
  std::size_t bufferUsed_ = 0;
  std::uint64_t bytesWritten_ = 0;
  FileGrowthListener* growthListener_ = nullptr;
  bool existed_ = false;
  bool failed_ = false;
  bool closed_ = false;
  bool convertSupOnClose_ = false;
  bool convertPcmOnClose_ = false;
  PictureSize pictureSize_;
  LpcmFormat lpcmFormat_;
  WavTarget wavTarget_;
};

// Opens a file by its path (wide on Windows) with an fopen mode.
std::FILE* OpenStreamFile(const std::filesystem::path& file, const char* mode);

// Appends the bytes to `file`, creating it when it is missing, and closes it
// again. False, and the file reported, when it cannot be opened or written.
bool AppendToFile(const std::filesystem::path& file, std::span<const std::uint8_t> bytes,
                  OutputFailures& failures);

}  // namespace tarvella
