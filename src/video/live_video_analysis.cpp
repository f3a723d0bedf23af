// SPDX-License-Identifier: GPL-2.0-or-later
#include "video/live_video_analysis.h"

#include <algorithm>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <system_error>

#include "media/byte_source.h"
#include "media/windows_file_time.h"
#include "video/m2v_stream.h"
#include "video/video_analysis.h"

namespace tarvella {

struct LiveVideoAnalysis::Progress {
  std::mutex mutex;
  std::condition_variable changed;
  std::uint64_t written = 0;  // bytes the writer has put into the file
  bool complete = false;      // the writer is done
  bool broken = false;        // a write failed, or the analysis was abandoned
};

namespace {

// The file as far as the writer has written it. A read waits until it can
// be filled whole or the file is complete, so the walk sees the blocks a
// finished file would give it.
class GrowingFileSource final : public ByteSource {
 public:
  GrowingFileSource(std::filesystem::path file,
                    std::shared_ptr<LiveVideoAnalysis::Progress> progress)
      : file_(std::move(file)), progress_(std::move(progress)) {
    buffer_.pubsetbuf(nullptr, 0);
  }

  std::size_t Read(std::uint8_t* to, std::size_t count) override {
    {
      std::unique_lock lock(progress_->mutex);
      progress_->changed.wait(lock, [&] {
        return progress_->broken || progress_->complete || progress_->written - read_ >= count;
      });
      if (progress_->broken) {
        return 0;
      }
      count = static_cast<std::size_t>(std::min<std::uint64_t>(count, progress_->written - read_));
    }
    if (count == 0 || !Opened()) {
      return 0;
    }
    const std::streamsize got =
        buffer_.sgetn(reinterpret_cast<char*>(to), static_cast<std::streamsize>(count));
    const std::size_t bytes = got > 0 ? static_cast<std::size_t>(got) : 0;
    read_ += bytes;
    return bytes;
  }

  std::uint64_t Size() const override {
    std::scoped_lock lock(progress_->mutex);
    return progress_->written;
  }

  std::string Name() const override { return file_.string(); }

 private:
  bool Opened() {
    return buffer_.is_open() || buffer_.open(file_, std::ios::in | std::ios::binary) != nullptr;
  }

  std::filesystem::path file_;
  std::shared_ptr<LiveVideoAnalysis::Progress> progress_;
  std::filebuf buffer_;
  std::uint64_t read_ = 0;
};

}  // namespace

LiveVideoAnalysis::LiveVideoAnalysis(std::filesystem::path video)
    : video_(std::move(video)), progress_(std::make_shared<Progress>()) {
  const std::filesystem::path cache = VideoCacheFile(video_);
  std::error_code ignored;
  std::filesystem::remove(cache, ignored);
  writer_ = std::make_unique<VnfWriter>(cache);
  if (writer_->IsOpen()) {
    thread_ = std::thread([this] { WalkOnThread(); });
  }
}

LiveVideoAnalysis::~LiveVideoAnalysis() {
  if (!finished_) {
    Abandon();
  }
}

void LiveVideoAnalysis::WalkOnThread() {
  try {
    TM2VStream stream(std::make_unique<GrowingFileSource>(video_, progress_));
    const ElementSink sink = [this](const ElementRecord& record) { writer_->Append(record); };
    record_ = stream.Walk({}, {}, sink);
  } catch (...) {
    // An empty file, or one that could not be read back: the analysis
    // that follows walks it as usual.
    record_.reset();
  }
}

void LiveVideoAnalysis::Grew(std::uint64_t size) {
  {
    std::scoped_lock lock(progress_->mutex);
    progress_->written = size;
  }
  progress_->changed.notify_one();
}

void LiveVideoAnalysis::WriteFailed() {
  {
    std::scoped_lock lock(progress_->mutex);
    progress_->broken = true;
  }
  progress_->changed.notify_one();
}

bool LiveVideoAnalysis::Finish() {
  if (finished_) {
    return false;
  }
  finished_ = true;
  bool broken = false;
  {
    std::scoped_lock lock(progress_->mutex);
    progress_->complete = true;
    broken = progress_->broken;
  }
  progress_->changed.notify_one();
  if (thread_.joinable()) {
    thread_.join();
  }
  const std::uint64_t videoTime = LastWriteFileTime(video_);
  if (broken || !record_ || videoTime == 0) {
    writer_->Discard();
    return false;
  }
  record_->fileTime = videoTime;
  if (!writer_->Finish(*record_)) {
    writer_->Discard();
    return false;
  }
  return true;
}

void LiveVideoAnalysis::Abandon() {
  WriteFailed();
  Finish();
}

}  // namespace tarvella
