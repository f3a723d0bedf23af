// SPDX-License-Identifier: GPL-2.0-or-later
// Builds without a UDF reader (the Windows cross build) read folders only.

#include "platform/dvd_image_files.h"

namespace tarvella {

class DvdImage {};

std::shared_ptr<DvdImage> OpenDvdImage(const std::filesystem::path& /*image*/) {
  return nullptr;
}

SourceEntryKind DvdImageEntryKind(const DvdImage& /*image*/,
                                  const std::filesystem::path& /*inside*/) {
  return SourceEntryKind::None;
}

std::optional<std::uint64_t> DvdImageFileSize(const DvdImage& /*image*/,
                                              const std::filesystem::path& /*inside*/) {
  return std::nullopt;
}

std::vector<std::string> DvdImageFolderNames(const DvdImage& /*image*/,
                                             const std::filesystem::path& /*inside*/) {
  return {};
}

std::unique_ptr<SourceFile> OpenDvdImageFile(std::shared_ptr<DvdImage> /*image*/,
                                             const std::filesystem::path& /*inside*/) {
  return nullptr;
}

std::optional<std::string> DvdImageVolumeLabel(const DvdImage& /*image*/) {
  return std::nullopt;
}

}  // namespace tarvella
