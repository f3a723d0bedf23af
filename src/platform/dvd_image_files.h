// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/source_files.h"

namespace tarvella {

// The VIDEO_TS folder of a DVD image or drive, read with a UDF reader. Only
// the files a DVD-Video has there are known: VIDEO_TS.IFO, .BUP and .VOB,
// and VTS_nn_0.IFO, .BUP, VTS_nn_0.VOB to VTS_nn_9.VOB.
class DvdImage;

// The image at `image`, opened once and kept for the rest of the process;
// nothing when it holds no DVD-Video (or images cannot be read in this
// build).
std::shared_ptr<DvdImage> OpenDvdImage(const std::filesystem::path& image);

// `inside` is a path relative to the image: "VIDEO_TS" or
// "VIDEO_TS/VTS_01_1.VOB", in any case.
SourceEntryKind DvdImageEntryKind(const DvdImage& image, const std::filesystem::path& inside);
std::optional<std::uint64_t> DvdImageFileSize(const DvdImage& image,
                                              const std::filesystem::path& inside);
std::vector<std::string> DvdImageFolderNames(const DvdImage& image,
                                             const std::filesystem::path& inside);
std::unique_ptr<SourceFile> OpenDvdImageFile(std::shared_ptr<DvdImage> image,
                                             const std::filesystem::path& inside);
std::optional<std::string> DvdImageVolumeLabel(const DvdImage& image);

}  // namespace tarvella
