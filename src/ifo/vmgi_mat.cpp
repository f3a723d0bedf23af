// SPDX-License-Identifier: GPL-2.0-or-later
#include "ifo/vmgi_mat.h"

#include <algorithm>

#include "media/byte_reader.h"

namespace tarvella {

namespace layout = ifo_layout;

std::string_view VmgiMat::Identifier() const {
  // The view points into this header's image, so it is valid only while the header lives. A file
  // shorter than 12 bytes shows zero bytes here.
  return {reinterpret_cast<const char*>(image.data()), 12};
}

std::array<std::uint8_t, 32> VmgiMat::ProviderId() const {
  // Bytes 0x40-0x5F lie wholly inside the 510-byte image, so this read cannot overrun.
  return ByteReader(image, 0x40).Bytes<32>();
}

VmgiMat DecodeVmgiMat(std::span<const std::uint8_t> file) {
  VmgiMat mat;
  // Every field below is read big-endian from this copy rather than from the file, so a short file
  // yields zeros instead of reader overruns.
  std::copy_n(file.begin(), std::min(file.size(), mat.image.size()), mat.image.begin());

  ByteReader reader(mat.image);
  reader.Seek(0x0C);
  mat.vmgLastSector = reader.U32();
  reader.Seek(0x1C);
  mat.vmgiLastSector = reader.U32();
  reader.Seek(0x24);
  // Three consecutive 16-bit reads from 0x24 fill the category low word, the volume count and the
  // volume number.
  mat.categoryLowWord = reader.U16();
  mat.numberOfVolumes = reader.U16();
  mat.volumeNumber = reader.U16();
  reader.Seek(0x3E);
  mat.numberOfTitleSets = reader.U16();
  reader.Seek(0x60);
  mat.posCode = reader.U64();
  reader.Seek(0x80);
  mat.vmgiMatEndByte = reader.U32();
  mat.firstPlayPgcStartByte = reader.U32();
  // The eight table start sectors are consecutive 32-bit words from this offset.
  reader.Seek(layout::kFirstTableSector);
  mat.vmgmVobsSector = reader.U32();
  mat.ttSrptSector = reader.U32();
  mat.vmgmPgciUtSector = reader.U32();
  mat.ptlMaitSector = reader.U32();
  mat.vtsAtrtSector = reader.U32();
  mat.txtdtMgSector = reader.U32();
  mat.vmgmCAdtSector = reader.U32();
  mat.vmgmVobuAdmapSector = reader.U32();
  return mat;
}

}  // namespace tarvella
