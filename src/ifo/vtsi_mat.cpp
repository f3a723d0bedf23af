// SPDX-License-Identifier: GPL-2.0-or-later
#include "ifo/vtsi_mat.h"

#include <algorithm>

#include "media/byte_reader.h"

namespace tarvella {

namespace layout = ifo_layout;

std::string_view VtsiMat::Identifier() const {
  // The view points into the image, so it must not outlive this header.
  return {reinterpret_cast<const char*>(image.data()), 12};
}

std::span<const std::uint8_t, VtsiMat::kExtensionSize> VtsiMat::MultichannelExtension() const {
  // From 0x316 for 144 bytes, which ends exactly at the end of the image: 0x316 + 144 = 934.
  return std::span<const std::uint8_t, kExtensionSize>(image.data() + kExtensionImageOffset,
                                                       kExtensionSize);
}

VtsiMat DecodeVtsiMat(std::span<const std::uint8_t> file) {
  VtsiMat mat;
  // At most kSize bytes are copied, so a short file leaves the rest of the image at zero.
  std::copy_n(file.begin(), std::min(file.size(), mat.image.size()), mat.image.begin());
  // The extension block is taken again from two bytes further on, so the
  // image ends with all of it instead of with two padding bytes.
  std::fill(mat.image.begin() + VtsiMat::kExtensionImageOffset, mat.image.end(), 0);
  // A file no longer than 0x318 bytes leaves the extension zero. A file ending inside the
  // extension fills only what it has: a 0x320-byte file supplies 8 bytes.
  if (file.size() > VtsiMat::kExtensionFileOffset) {
    const auto available =
        std::min(VtsiMat::kExtensionSize, file.size() - VtsiMat::kExtensionFileOffset);
    std::copy_n(file.begin() + VtsiMat::kExtensionFileOffset, available,
                mat.image.begin() + VtsiMat::kExtensionImageOffset);
  }

  // Fields are read big-endian from the rebuilt image, so missing bytes read as zero rather than
  // overrunning.
  ByteReader reader(mat.image);
  reader.Seek(0x0C);
  mat.vtsLastSector = reader.U32();
  reader.Seek(0x1C);
  mat.vtsiLastSector = reader.U32();
  reader.Seek(0x22);
  mat.vtsCategory = reader.U32();
  reader.Seek(0x80);
  mat.vtsiMatEndByte = reader.U32();
  // The ten table start sectors are consecutive 32-bit words from this offset.
  reader.Seek(layout::kFirstTableSector);
  mat.vtsmVobsSector = reader.U32();
  mat.vtsttVobsSector = reader.U32();
  mat.vtsPttSrptSector = reader.U32();
  mat.vtsPgcitSector = reader.U32();
  mat.vtsmPgciUtSector = reader.U32();
  mat.vtsTmaptSector = reader.U32();
  mat.vtsmCAdtSector = reader.U32();
  mat.vtsmVobuAdmapSector = reader.U32();
  mat.vtsCAdtSector = reader.U32();
  mat.vtsVobuAdmapSector = reader.U32();
  return mat;
}

}  // namespace tarvella
