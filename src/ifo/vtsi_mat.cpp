#include "ifo/vtsi_mat.h"

#include <algorithm>

#include "ifo/header_image.h"
#include "ifo/menu_attribute_offsets.h"
#include "media/byte_reader.h"

namespace tarvella {

namespace layout = ifo_layout;

std::string_view VtsiMat::Identifier() const {
  return {reinterpret_cast<const char*>(image.data()), 12};
}

std::array<std::uint8_t, 2> VtsiMat::MenuVideoAttributeBytes() const {
  return ImageRecord<2>(image, layout::kMenuVideo);
}

std::uint16_t VtsiMat::MenuVideoAttributeWord() const {
  return ImageLittleEndianWord(image, layout::kMenuVideo);
}

int VtsiMat::MenuAudioStreamCount() const {
  return ImageWord(image, layout::kMenuAudioCount);
}

std::array<std::uint8_t, 8> VtsiMat::MenuAudioAttributes(int index) const {
  return ImageArrayRecord<8>(image, layout::kMenuAudio, kMenuAudioRecords, index);
}

int VtsiMat::MenuSubpictureStreamCount() const {
  return ImageWord(image, layout::kMenuSubpictureCount);
}

std::array<std::uint8_t, 6> VtsiMat::MenuSubpictureAttributes(int index) const {
  return ImageArrayRecord<6>(image, layout::kMenuSubpicture, kMenuSubpictureRecords, index);
}

std::array<std::uint8_t, 2> VtsiMat::TitleVideoAttributeBytes() const {
  return ImageRecord<2>(image, layout::kTitleVideo);
}

std::uint16_t VtsiMat::TitleVideoAttributeWord() const {
  return ImageLittleEndianWord(image, layout::kTitleVideo);
}

int VtsiMat::TitleAudioStreamCount() const {
  return ImageWord(image, layout::kTitleAudioCount);
}

std::array<std::uint8_t, 8> VtsiMat::TitleAudioAttributes(int index) const {
  return ImageArrayRecord<8>(image, layout::kTitleAudio, kTitleAudioRecords, index);
}

int VtsiMat::TitleSubpictureStreamCount() const {
  return ImageWord(image, layout::kTitleSubpictureCount);
}

std::array<std::uint8_t, 6> VtsiMat::TitleSubpictureAttributes(int index) const {
  return ImageArrayRecord<6>(image, layout::kTitleSubpicture, kTitleSubpictureRecords, index);
}

std::span<const std::uint8_t, VtsiMat::kExtensionSize> VtsiMat::MultichannelExtension() const {
  return std::span<const std::uint8_t, kExtensionSize>(image.data() + kExtensionImageOffset,
                                                       kExtensionSize);
}

VtsiMat DecodeVtsiMat(std::span<const std::uint8_t> file) {
  VtsiMat mat;
  std::copy_n(file.begin(), std::min(file.size(), mat.image.size()), mat.image.begin());
  // The extension block is taken again from two bytes further on, so the
  // image ends with all of it instead of with two padding bytes.
  std::fill(mat.image.begin() + VtsiMat::kExtensionImageOffset, mat.image.end(), 0);
  if (file.size() > VtsiMat::kExtensionFileOffset) {
    const auto available =
        std::min(VtsiMat::kExtensionSize, file.size() - VtsiMat::kExtensionFileOffset);
    std::copy_n(file.begin() + VtsiMat::kExtensionFileOffset, available,
                mat.image.begin() + VtsiMat::kExtensionImageOffset);
  }

  ByteReader reader(mat.image);
  reader.Seek(0x0C);
  mat.vtsLastSector = reader.U32();
  reader.Seek(0x1C);
  mat.vtsiLastSector = reader.U32();
  reader.Seek(0x22);
  mat.vtsCategory = reader.U32();
  reader.Seek(0x80);
  mat.vtsiMatEndByte = reader.U32();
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
