// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/source_files.h"

#include <cstdio>
#include <system_error>

#include "platform/dvd_image_files.h"

namespace tarvella {

namespace fs = std::filesystem;

namespace {

// A file of a folder, read with the C library.
class FolderFile final : public SourceFile {
 public:
  // Owns the stream, and the destructor closes it; copying is deleted so two objects never close
  // the same stream. setvbuf must precede any other operation on a stream, which is why it runs
  // here before any read.
  FolderFile(std::FILE* file, std::uint64_t size) : file_(file), size_(size) {
    // The callers read in large blocks: the stream's own buffer would only
    // copy twice.
    std::setvbuf(file_, nullptr, _IONBF, 0);
  }
  ~FolderFile() override { std::fclose(file_); }
  FolderFile(const FolderFile&) = delete;
  FolderFile& operator=(const FolderFile&) = delete;

  // The size comes from the file system when the file was opened and is not measured again.
  std::uint64_t Size() const override { return size_; }

  std::optional<std::size_t> ReadAt(std::uint64_t offset, std::span<std::uint8_t> into) override {
    // Each read seeks first, so calls may come at any offsets in any order; a failed seek clears
    // the stream's flags so the next call starts clean.
    if (!SeekTo(offset)) {
      std::clearerr(file_);
      return std::nullopt;
    }
    const std::size_t read = std::fread(into.data(), 1, into.size(), file_);
    // A short count alone is no error: at the end of the file only the end-of-file flag is set and
    // the count is returned. Only the error flag yields nothing, and it is cleared so it does not
    // fail every later call.
    if (std::ferror(file_) != 0) {
      std::clearerr(file_);
      return std::nullopt;
    }
    return read;
  }

 private:
  // These seek functions take 64-bit offsets, so positions beyond what a long holds can be reached
  // on Windows, where long is 32 bits.
  bool SeekTo(std::uint64_t offset) {
#ifdef _WIN32
    return _fseeki64(file_, static_cast<__int64>(offset), SEEK_SET) == 0;
#else
    return fseeko(file_, static_cast<off_t>(offset), SEEK_SET) == 0;
#endif
  }

  std::FILE* file_;
  std::uint64_t size_;
};

// On Windows the path's native form is wide, so _wfopen opens names outside the current code page.
std::FILE* OpenForReading(const fs::path& file) {
#ifdef _WIN32
  return _wfopen(file.c_str(), L"rb");
#else
  return std::fopen(file.c_str(), "rb");
#endif
}

// Block devices count so that a drive's own device can be read as a disc image.
bool CanHoldImage(const fs::file_status& status) {
  return fs::is_regular_file(status) || fs::is_block_file(status);
}

// A path inside an image: the image and the rest of the path below it.
struct ImagePlace {
  std::shared_ptr<DvdImage> image;
  fs::path image_path;
  fs::path inside;
};

// The nearest part of the path that exists decides: an image file with the
// rest of the path inside it, or nothing when that part is a folder (the
// path is then simply missing) or the path exists itself.
std::optional<ImagePlace> PlaceInImage(const fs::path& path) {
  // Normalizing makes "a/./b" and "a/b" walk alike; a trailing separator leaves an empty filename,
  // so the walk starts from the parent.
  fs::path current = path.lexically_normal();
  if (!current.has_filename()) {
    current = current.parent_path();
  }
  fs::path inside;
  for (;;) {
    // A status error counts as the path being absent, so the walk simply goes on upward.
    std::error_code error;
    const fs::file_status status = fs::status(current, error);
    if (fs::exists(status)) {
      // An empty inside means the full path exists itself, so there is nothing to look up in an
      // image.
      if (inside.empty() || !CanHoldImage(status)) {
        return std::nullopt;
      }
      std::shared_ptr<DvdImage> image = OpenDvdImage(current);
      if (!image) {
        return std::nullopt;
      }
      return ImagePlace{std::move(image), current, inside};
    }
    const fs::path parent = current.parent_path();
    // The walk stops at the root, whose parent is itself, or when a relative path has no names
    // left.
    if (parent == current || current.filename().empty()) {
      return std::nullopt;
    }
    // Each missing name is prepended: for "/discs/film.iso/VIDEO_TS/VTS_01_1.VOB", inside becomes
    // "VTS_01_1.VOB", then "VIDEO_TS/VTS_01_1.VOB", and the walk stops at the existing
    // "/discs/film.iso".
    inside = inside.empty() ? current.filename() : current.filename() / inside;
    current = parent;
  }
}

}  // namespace

// The real file system answers first; only a path that does not exist is looked for inside an
// image, so an existing device or other special file is None.
SourceEntryKind SourceEntryKindOf(const fs::path& path) {
  std::error_code error;
  const fs::file_status status = fs::status(path, error);
  if (fs::is_directory(status)) {
    return SourceEntryKind::Folder;
  }
  if (fs::is_regular_file(status)) {
    return SourceEntryKind::File;
  }
  if (fs::exists(status)) {
    return SourceEntryKind::None;
  }
  const std::optional<ImagePlace> place = PlaceInImage(path);
  return place ? DvdImageEntryKind(*place->image, place->inside) : SourceEntryKind::None;
}

std::optional<std::uint64_t> SourceFileSize(const fs::path& file) {
  std::error_code error;
  // A failed size query gives nothing. For an existing path that is not a regular file,
  // PlaceInImage also gives nothing.
  if (fs::is_regular_file(file, error)) {
    const std::uintmax_t size = fs::file_size(file, error);
    return error ? std::nullopt : std::optional<std::uint64_t>(size);
  }
  const std::optional<ImagePlace> place = PlaceInImage(file);
  return place ? DvdImageFileSize(*place->image, place->inside) : std::nullopt;
}

std::vector<fs::path> ListSourceFolder(const fs::path& folder) {
  std::vector<fs::path> entries;
  std::error_code error;
  if (fs::is_directory(folder, error)) {
    // Listing stops quietly at the first iteration error, returning the entries gathered so far.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
      entries.push_back(it->path());
    }
    return entries;
  }
  if (const std::optional<ImagePlace> place = PlaceInImage(folder)) {
    for (const std::string& name : DvdImageFolderNames(*place->image, place->inside)) {
      // Names inside the image are joined to the folder so they look like entries of a real
      // folder.
      entries.push_back(folder / name);
    }
  }
  return entries;
}

std::unique_ptr<SourceFile> OpenSourceFile(const fs::path& file) {
  std::error_code error;
  if (fs::is_regular_file(file, error)) {
    const std::uintmax_t size = fs::file_size(file, error);
    // The size is measured before the file is opened; if either step fails there is no file.
    std::FILE* opened = error ? nullptr : OpenForReading(file);
    return opened != nullptr ? std::make_unique<FolderFile>(opened, size) : nullptr;
  }
  std::optional<ImagePlace> place = PlaceInImage(file);
  // The shared image is moved into the opened file, keeping the image open for as long as that
  // file lives.
  return place ? OpenDvdImageFile(std::move(place->image), place->inside) : nullptr;
}

bool IsDiscImage(const fs::path& path) {
  std::error_code error;
  // The status test comes first, so folders and missing paths are never handed to the image
  // reader.
  return CanHoldImage(fs::status(path, error)) && OpenDvdImage(path) != nullptr;
}

std::optional<fs::path> ImageHolding(const fs::path& path) {
  if (IsDiscImage(path)) {
    return path;
  }
  const std::optional<ImagePlace> place = PlaceInImage(path);
  return place ? std::optional(place->image_path) : std::nullopt;
}

std::optional<std::string> ImageVolumeLabel(const fs::path& path) {
  const std::optional<fs::path> image = ImageHolding(path);
  // ImageHolding returns only a path, so the image is opened again here to read its label.
  const std::shared_ptr<DvdImage> disc = image ? OpenDvdImage(*image) : nullptr;
  return disc ? DvdImageVolumeLabel(*disc) : std::nullopt;
}

}  // namespace tarvella
