// SPDX-License-Identifier: GPL-2.0-or-later
#include "demux/vob_file_stream.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <string>
#include <system_error>

#include "platform/file_names.h"

namespace tarvella {

std::FILE* OpenStreamFile(const std::filesystem::path& file, const char* mode) {
#ifdef _WIN32
  std::wstring wideMode(mode, mode + std::strlen(mode));
  return _wfopen(file.c_str(), wideMode.c_str());
#else
  return std::fopen(file.c_str(), mode);
#endif
}

namespace {

bool SeekToEnd(std::FILE* file) {
#ifdef _WIN32
  return _fseeki64(file, 0, SEEK_END) == 0;
#else
  return fseeko(file, 0, SEEK_END) == 0;
#endif
}

std::int64_t Position(std::FILE* file) {
#ifdef _WIN32
  return _ftelli64(file);
#else
  return static_cast<std::int64_t>(ftello(file));
#endif
}

std::error_code SystemError(int code) {
  return std::error_code(code, std::generic_category());
}

// Writes end on multiples of this; buffers are larger multiples of it.
constexpr std::uint64_t kPageSize = 4096;

bool HasExtension(const std::filesystem::path& file, std::string_view extension) {
  return SameNameIgnoringCase(file.extension().string(), extension);
}

}  // namespace

TVobFileStream::TVobFileStream(std::filesystem::path file, StreamFileOwner& owner)
    : fileName_(std::move(file)), owner_(owner) {}

TVobFileStream::~TVobFileStream() {
  // A file the pass forgot to close keeps its data, but is not converted:
  // conversions belong to an orderly Close.
  if (!closed_) {
    Flush();
    if (file_ != nullptr) {
      std::fclose(file_);
    }
  }
}

std::unique_ptr<TVobFileStream> TVobFileStream::Create(const std::filesystem::path& file,
                                                       StreamFileOwner& owner, bool buffered) {
  std::unique_ptr<TVobFileStream> stream(new TVobFileStream(file, owner));
  stream->Open(false);
  if (buffered) {
    stream->AllocateBuffer(kCreateBufferSize);
  }
  return stream;
}

std::unique_ptr<TVobFileStream> TVobFileStream::CreateAppend(const std::filesystem::path& file,
                                                             StreamFileOwner& owner,
                                                             int memoryManager) {
  std::unique_ptr<TVobFileStream> stream(new TVobFileStream(file, owner));
  stream->Open(true);
  stream->AllocateBuffer(BufferSizeFor(memoryManager));
  return stream;
}

void TVobFileStream::Open(bool atEnd) {
  std::error_code ignored;
  const bool exists = std::filesystem::exists(fileName_, ignored);
  // An existing file keeps its content: appended to at its end, or written
  // over from its start.
  const char* mode = !exists ? "w+b" : atEnd ? "ab" : "r+b";
  file_ = OpenStreamFile(fileName_, mode);
  if (file_ == nullptr) {
    Fail(OutputFailures::Kind::Create, errno);
    return;
  }
  // The stream's own buffer would only copy a second time.
  std::setvbuf(file_, nullptr, _IONBF, 0);
  if (exists && atEnd) {
    const std::int64_t size = SeekToEnd(file_) ? Position(file_) : -1;
    if (size < 0) {
      Fail(OutputFailures::Kind::Write, errno);
      return;
    }
    existed_ = true;
    bytesWritten_ = static_cast<std::uint64_t>(size);
  }
}

void TVobFileStream::AllocateBuffer(std::size_t size) {
  try {
    buffer_.resize(size);
  } catch (const std::bad_alloc&) {
    // Without a buffer the file is written unbuffered: slower, but whole.
    buffer_.clear();
    buffer_.shrink_to_fit();
  }
}

void TVobFileStream::Write(std::span<const std::uint8_t> bytes) {
  if (failed_) {
    bytesWritten_ += bytes.size();
    return;
  }
  if (buffer_.empty()) {
    bytesWritten_ += bytes.size();
    WriteThrough(bytes);
    return;
  }
  // The buffer is filled up to a page boundary of the file before it is
  // written, so that every write ends on a whole page: writes that start and
  // end inside pages cost the file system several times as much. A file
  // reopened for appending gets there with its first write.
  while (!bytes.empty()) {
    const std::uint64_t bufferStart = bytesWritten_ - bufferUsed_;
    const std::size_t fill = buffer_.size() - static_cast<std::size_t>(bufferStart % kPageSize);
    const std::size_t part = std::min(fill - bufferUsed_, bytes.size());
    std::memcpy(buffer_.data() + bufferUsed_, bytes.data(), part);
    bufferUsed_ += part;
    bytesWritten_ += part;
    bytes = bytes.subspan(part);
    if (bufferUsed_ == fill) {
      Flush();
    }
  }
}

void TVobFileStream::WriteThrough(std::span<const std::uint8_t> bytes) {
  if (failed_ || bytes.empty()) {
    return;
  }
  if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) {
    Fail(OutputFailures::Kind::Write, errno);
  } else if (growthListener_ != nullptr) {
    // Nothing stays buffered once a write went through: the file holds
    // every byte counted.
    growthListener_->Grew(bytesWritten_);
  }
}

void TVobFileStream::Flush() {
  WriteThrough(std::span<const std::uint8_t>(buffer_.data(), bufferUsed_));
  bufferUsed_ = 0;
}

void TVobFileStream::Fail(OutputFailures::Kind kind, int systemError) {
  failed_ = true;
  if (growthListener_ != nullptr) {
    growthListener_->WriteFailed();
  }
  owner_.failures.Report(fileName_, kind, SystemError(systemError));
}

void TVobFileStream::Close() {
  if (closed_) {
    return;
  }
  closed_ = true;
  Flush();
  buffer_ = {};
  if (file_ == nullptr) {
    return;
  }
  // Closing writes what the system still holds; a full disk may only show
  // here.
  if (std::fclose(file_) != 0 && !failed_) {
    Fail(OutputFailures::Kind::Write, errno);
  }
  file_ = nullptr;
  RunConversions();
}

void TVobFileStream::RunConversions() {
  const StreamCloseHooks& hooks = owner_.closeHooks;
  const ClosedStreamFile closed = Closed();
  // Every stream file of a pass carries the flags; only the file of the
  // matching kind is converted.
  if (convertSupOnClose_ && hooks.convertSup && HasExtension(fileName_, ".sup")) {
    hooks.convertSup(closed);
  }
  if (convertPcmOnClose_ && hooks.convertPcm && HasExtension(fileName_, ".pcm")) {
    hooks.convertPcm(closed);
  }
}

bool AppendToFile(const std::filesystem::path& file, std::span<const std::uint8_t> bytes,
                  OutputFailures& failures) {
  std::FILE* stream = OpenStreamFile(file, "ab");
  if (stream == nullptr) {
    failures.Report(file, OutputFailures::Kind::Create, SystemError(errno));
    return false;
  }
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), stream) == bytes.size();
  const int writeError = errno;
  const bool closed = std::fclose(stream) == 0;
  if (!written || !closed) {
    failures.Report(file, OutputFailures::Kind::Write, SystemError(written ? errno : writeError));
    return false;
  }
  return true;
}

}  // namespace tarvella
