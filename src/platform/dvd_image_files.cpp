// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/dvd_image_files.h"

#include <dvdread/dvd_reader.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <limits>
#include <map>
#include <mutex>

#include "platform/file_names.h"

namespace tarvella {

namespace {

constexpr std::uint64_t kBlock = DVD_VIDEO_LB_LEN;
constexpr int kMaxTitleSets = 99;
constexpr int kMaxTitleVobParts = 9;

// One file of the VIDEO_TS folder: where libdvdread finds it. The title
// VOBs of a title set are one file to libdvdread, their parts following one
// another; `firstBlock` is where a part begins in it.
struct ImageFile {
  int titleSet = 0;
  dvd_read_domain_t domain = DVD_READ_INFO_FILE;
  std::uint64_t firstBlock = 0;
  std::uint64_t size = 0;
};

// libdvdread's notes ("Encrypted DVD support unavailable") are not the
// user's business: what matters is reported by the readers.
void IgnoreLibraryMessage(void* /*context*/, dvd_logger_level_t /*level*/, const char* /*format*/,
                          va_list /*arguments*/) {}

const dvd_logger_cb kQuietLogger{IgnoreLibraryMessage};

struct ReaderCloser {
  void operator()(dvd_reader_t* reader) const { DVDClose(reader); }
};

struct FileCloser {
  void operator()(dvd_file_t* file) const { DVDCloseFile(file); }
};

std::string TitleSetStem(int titleSet, int part) {
  std::array<char, 16> name{};
  std::snprintf(name.data(), name.size(), "VTS_%02d_%d", titleSet, part);
  return name.data();
}

bool IsVideoTs(const std::filesystem::path& name) {
  return SameNameIgnoringCase(name.string(), "VIDEO_TS");
}

}  // namespace

class DvdImage {
 public:
  explicit DvdImage(dvd_reader_t* reader) : reader_(reader) { ListFiles(); }

  bool HoldsVideo() const { return files_.contains("VIDEO_TS.IFO"); }

  const ImageFile* FileNamed(std::string_view name) const {
    const auto found = files_.find(UpperCase(name));
    return found == files_.end() ? nullptr : &found->second;
  }

  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& [name, file] : files_) {
      names.push_back(name);
    }
    return names;
  }

  dvd_reader_t* Reader() const { return reader_.get(); }
  // libdvdread reads an image through one file position: one read at a time.
  std::mutex& ReadLock() const { return readLock_; }

 private:
  // Whether the file is there.
  bool Add(const std::string& name, int titleSet, dvd_read_domain_t domain) {
    dvd_stat_t stat{};
    if (DVDFileStat(reader_.get(), titleSet, domain, &stat) != 0) {
      return false;
    }
    if (domain != DVD_READ_TITLE_VOBS) {
      files_[name] = {titleSet, domain, 0, static_cast<std::uint64_t>(stat.size)};
      return true;
    }
    std::uint64_t firstBlock = 0;
    for (int part = 0; part < std::min(stat.nr_parts, kMaxTitleVobParts); ++part) {
      const auto size = static_cast<std::uint64_t>(stat.parts_size[part]);
      files_[TitleSetStem(titleSet, part + 1) + ".VOB"] = {titleSet, domain, firstBlock, size};
      firstBlock += (size + kBlock - 1) / kBlock;
    }
    return stat.nr_parts > 0;
  }

  // Every look-up walks the image's directories, and in a damaged image
  // each can take a second: an image without VIDEO_TS.IFO is no DVD-Video,
  // and title sets are numbered without gaps.
  void ListFiles() {
    if (!Add("VIDEO_TS.IFO", 0, DVD_READ_INFO_FILE)) {
      return;
    }
    Add("VIDEO_TS.BUP", 0, DVD_READ_INFO_BACKUP_FILE);
    Add("VIDEO_TS.VOB", 0, DVD_READ_MENU_VOBS);
    for (int titleSet = 1; titleSet <= kMaxTitleSets; ++titleSet) {
      const std::string stem = TitleSetStem(titleSet, 0);
      const bool ifo = Add(stem + ".IFO", titleSet, DVD_READ_INFO_FILE);
      const bool backup = Add(stem + ".BUP", titleSet, DVD_READ_INFO_BACKUP_FILE);
      const bool menus = Add(stem + ".VOB", titleSet, DVD_READ_MENU_VOBS);
      const bool titles = Add(stem + ".VOB", titleSet, DVD_READ_TITLE_VOBS);
      if (!ifo && !backup && !menus && !titles) {
        break;
      }
    }
  }

  std::unique_ptr<dvd_reader_t, ReaderCloser> reader_;
  std::map<std::string, ImageFile> files_;
  mutable std::mutex readLock_;
};

namespace {

// A file of the image, read in whole blocks through libdvdread.
class DvdImageFile final : public SourceFile {
 public:
  DvdImageFile(std::shared_ptr<DvdImage> image, dvd_file_t* file, const ImageFile& place)
      : image_(std::move(image)), file_(file), place_(place) {}

  std::uint64_t Size() const override { return place_.size; }

  std::optional<std::size_t> ReadAt(std::uint64_t offset, std::span<std::uint8_t> into) override {
    if (offset >= place_.size) {
      return 0;
    }
    into = into.first(
        static_cast<std::size_t>(std::min<std::uint64_t>(into.size(), place_.size - offset)));
    std::lock_guard lock(image_->ReadLock());
    std::size_t done = 0;
    while (done < into.size()) {
      const std::uint64_t at = offset + done;
      const std::size_t within = static_cast<std::size_t>(at % kBlock);
      const std::size_t left = into.size() - done;
      if (within == 0 && left >= kBlock) {
        const std::size_t blocks = left / kBlock;
        if (!ReadBlocks(at / kBlock, blocks, into.data() + done)) {
          return std::nullopt;
        }
        done += blocks * kBlock;
        continue;
      }
      std::array<std::uint8_t, kBlock> block{};
      if (!ReadBlocks(at / kBlock, 1, block.data())) {
        return std::nullopt;
      }
      const std::size_t part = std::min(left, static_cast<std::size_t>(kBlock) - within);
      std::memcpy(into.data() + done, block.data() + within, part);
      done += part;
    }
    return done;
  }

 private:
  bool ReadBlocks(std::uint64_t block, std::size_t count, std::uint8_t* into) {
    const std::uint64_t first = place_.firstBlock + block;
    return first <= static_cast<std::uint64_t>(std::numeric_limits<int>::max()) &&
           DVDReadBlocks(file_.get(), static_cast<int>(first), count, into) ==
               static_cast<ssize_t>(count);
  }

  std::shared_ptr<DvdImage> image_;
  std::unique_ptr<dvd_file_t, FileCloser> file_;
  ImageFile place_;
};

// The name of a file directly in the image's VIDEO_TS folder, or nothing.
std::optional<std::string> VideoTsFileName(const std::filesystem::path& inside) {
  const std::filesystem::path folder = inside.parent_path();
  if (!IsVideoTs(folder) || !folder.parent_path().empty()) {
    return std::nullopt;
  }
  return inside.filename().string();
}

}  // namespace

std::shared_ptr<DvdImage> OpenDvdImage(const std::filesystem::path& image) {
  static std::mutex lock;
  static std::map<std::filesystem::path, std::shared_ptr<DvdImage>> opened;
  std::lock_guard guard(lock);
  if (const auto found = opened.find(image); found != opened.end()) {
    return found->second;
  }
  std::shared_ptr<DvdImage> disc;
  if (dvd_reader_t* reader = DVDOpen2(nullptr, &kQuietLogger, image.string().c_str())) {
    disc = std::make_shared<DvdImage>(reader);
    if (!disc->HoldsVideo()) {
      disc.reset();
    }
  }
  opened[image] = disc;
  return disc;
}

SourceEntryKind DvdImageEntryKind(const DvdImage& image, const std::filesystem::path& inside) {
  if (IsVideoTs(inside)) {
    return SourceEntryKind::Folder;
  }
  const std::optional<std::string> name = VideoTsFileName(inside);
  return name && image.FileNamed(*name) != nullptr ? SourceEntryKind::File : SourceEntryKind::None;
}

std::optional<std::uint64_t> DvdImageFileSize(const DvdImage& image,
                                              const std::filesystem::path& inside) {
  const std::optional<std::string> name = VideoTsFileName(inside);
  const ImageFile* file = name ? image.FileNamed(*name) : nullptr;
  return file != nullptr ? std::optional(file->size) : std::nullopt;
}

std::vector<std::string> DvdImageFolderNames(const DvdImage& image,
                                             const std::filesystem::path& inside) {
  return IsVideoTs(inside) ? image.Names() : std::vector<std::string>{};
}

std::unique_ptr<SourceFile> OpenDvdImageFile(std::shared_ptr<DvdImage> image,
                                             const std::filesystem::path& inside) {
  const std::optional<std::string> name = VideoTsFileName(inside);
  const ImageFile* place = name ? image->FileNamed(*name) : nullptr;
  if (place == nullptr) {
    return nullptr;
  }
  dvd_file_t* file = nullptr;
  {
    std::lock_guard lock(image->ReadLock());
    file = DVDOpenFile(image->Reader(), place->titleSet, place->domain);
  }
  if (file == nullptr) {
    return nullptr;
  }
  return std::make_unique<DvdImageFile>(std::move(image), file, *place);
}

std::optional<std::string> DvdImageVolumeLabel(const DvdImage& image) {
  std::array<char, 33> volumeId{};
  std::array<unsigned char, 128> volumeSetId{};
  std::lock_guard lock(image.ReadLock());
  if (DVDUDFVolumeInfo(image.Reader(), volumeId.data(), volumeId.size(), volumeSetId.data(),
                       volumeSetId.size()) != 0 ||
      volumeId[0] == '\0') {
    return std::nullopt;
  }
  return std::string(volumeId.data());
}

}  // namespace tarvella
