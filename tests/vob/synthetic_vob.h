// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

namespace tarvella::testing {

// Hand-made VOB files: navigation packs with chosen fields between packs
// that are not navigation packs, written sector by sector.

inline constexpr std::size_t kSector = 2048;

struct NavFields {
  std::uint16_t vobId = 1;
  std::uint8_t cellId = 1;
  std::uint32_t vobuEndAddress = 0;                  // VOBU_EA
  std::uint32_t startPtm = 0;                        // VOBU_S_PTM
  std::array<std::uint32_t, 9> seamlessAngles{};     // SML_AGLI addresses
  std::array<std::uint32_t, 9> nonSeamlessAngles{};  // NSML_AGLI addresses
  std::uint32_t navPackLbn = 0;
};

inline void PutBe32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
  bytes[at] = static_cast<std::uint8_t>(value >> 24);
  bytes[at + 1] = static_cast<std::uint8_t>(value >> 16);
  bytes[at + 2] = static_cast<std::uint8_t>(value >> 8);
  bytes[at + 3] = static_cast<std::uint8_t>(value);
}

inline void PutBe16(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint16_t value) {
  bytes[at] = static_cast<std::uint8_t>(value >> 8);
  bytes[at + 1] = static_cast<std::uint8_t>(value);
}

// A DVD navigation pack: pack header, system header, PCI and DSI packets.
inline std::vector<std::uint8_t> NavSector(const NavFields& fields) {
  std::vector<std::uint8_t> sector(kSector, 0);
  PutBe32(sector, 0, 0x000001BA);
  PutBe32(sector, 14, 0x000001BB);
  PutBe16(sector, 18, 18);
  PutBe32(sector, 38, 0x000001BF);
  PutBe16(sector, 42, 980);
  sector[44] = 0x00;  // PCI
  const std::size_t pci = 45;
  PutBe32(sector, pci + 0, fields.navPackLbn);
  PutBe32(sector, pci + 12, fields.startPtm);
  for (std::size_t i = 0; i < 9; ++i) {
    PutBe32(sector, pci + 60 + 4 * i, fields.nonSeamlessAngles[i]);
  }
  PutBe32(sector, 1024, 0x000001BF);
  PutBe16(sector, 1028, 1018);
  sector[1030] = 0x01;  // DSI
  const std::size_t dsi = 1031;
  PutBe32(sector, dsi + 4, fields.navPackLbn);
  PutBe32(sector, dsi + 8, fields.vobuEndAddress);
  PutBe16(sector, dsi + 24, fields.vobId);
  sector[dsi + 27] = fields.cellId;
  for (std::size_t i = 0; i < 9; ++i) {
    PutBe32(sector, dsi + 180 + 6 * i, fields.seamlessAngles[i]);
    PutBe16(sector, dsi + 180 + 6 * i + 4, 0x0100);
  }
  return sector;
}

// A video pack: what fills a VOBU behind its navigation pack.
inline std::vector<std::uint8_t> VideoSector() {
  std::vector<std::uint8_t> sector(kSector, 0xAA);
  PutBe32(sector, 0, 0x000001BA);
  PutBe32(sector, 14, 0x000001E0);
  return sector;
}

// Builds a VOB file sector by sector.
class SyntheticVob {
 public:
  // Sectors that are not navigation packs.
  SyntheticVob& Filler(std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
      Append(VideoSector());
    }
    return *this;
  }

  // A VOBU of `sectors` sectors whose navigation pack carries `fields`;
  // VOBU_EA is set to the VOBU's true end unless the fields give one.
  SyntheticVob& Vobu(NavFields fields, std::size_t sectors) {
    if (fields.vobuEndAddress == 0) {
      fields.vobuEndAddress = static_cast<std::uint32_t>(sectors - 1);
    }
    Append(NavSector(fields));
    return Filler(sectors - 1);
  }

  // A VOBU of cell (vobId, cellId).
  SyntheticVob& Vobu(std::uint16_t vobId, std::uint8_t cellId, std::size_t sectors,
                     std::uint32_t startPtm = 0) {
    NavFields fields;
    fields.vobId = vobId;
    fields.cellId = cellId;
    fields.startPtm = startPtm;
    return Vobu(fields, sectors);
  }

  // The file ends `bytes` into a further, unfinished sector.
  SyntheticVob& CutSector(std::size_t bytes) {
    std::vector<std::uint8_t> sector = VideoSector();
    sector.resize(bytes);
    Append(sector);
    return *this;
  }

  std::size_t Sectors() const { return bytes_.size() / kSector; }

  void WriteTo(const std::filesystem::path& file) const {
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes_.data()),
              static_cast<std::streamsize>(bytes_.size()));
  }

 private:
  void Append(const std::vector<std::uint8_t>& sector) {
    bytes_.insert(bytes_.end(), sector.begin(), sector.end());
  }

  std::vector<std::uint8_t> bytes_;
};

}  // namespace tarvella::testing
