// SPDX-License-Identifier: GPL-2.0-or-later
// The IFO files of the intact test discs, cut and garbled in the ways damaged
// and hostile discs are: every load must finish, stay inside the file (the
// sanitizer build checks that) and report each damaged table at most once.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "ifo/ifo_loader.h"
#include "ifo/recording_log.h"
#include "support/scratch_folder.h"
#include "test_discs.h"

namespace tarvella::testing {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::size_t kSectorSize = 2048;
// Where the headers keep their table start sectors.
constexpr std::size_t kFirstTableSector = 0xC4;  // the VMG's first table; 0xC8 for a title set
constexpr std::size_t kLastTableSector = 0xE4;

Bytes ReadBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::filesystem::path& file, const Bytes& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

std::uint32_t U32(const Bytes& bytes, std::size_t at) {
  if (at + 4 > bytes.size()) {
    return 0;
  }
  return (std::uint32_t{bytes[at]} << 24) | (bytes[at + 1] << 16) | (bytes[at + 2] << 8) |
         bytes[at + 3];
}

void PutU16(Bytes& bytes, std::size_t at, std::uint16_t value) {
  if (at + 2 <= bytes.size()) {
    bytes[at] = static_cast<std::uint8_t>(value >> 8);
    bytes[at + 1] = static_cast<std::uint8_t>(value);
  }
}

void PutU32(Bytes& bytes, std::size_t at, std::uint32_t value) {
  PutU16(bytes, at, static_cast<std::uint16_t>(value >> 16));
  PutU16(bytes, at + 2, static_cast<std::uint16_t>(value));
}

struct Variant {
  std::string what;
  Bytes bytes;
};

// The start of every table the header names, with where its sector is kept.
std::map<std::size_t, std::size_t> TableStarts(const Bytes& file) {
  std::map<std::size_t, std::size_t> starts;
  for (std::size_t field = kFirstTableSector; field <= kLastTableSector; field += 4) {
    const std::uint64_t start = std::uint64_t{U32(file, field)} * kSectorSize;
    if (start != 0 && start < file.size()) {
      starts[field] = static_cast<std::size_t>(start);
    }
  }
  return starts;
}

std::vector<Variant> Garble(const Bytes& file) {
  std::vector<Variant> variants;
  auto add = [&](std::string what, auto change) {
    Bytes bytes = file;
    change(bytes);
    variants.push_back({std::move(what), std::move(bytes)});
  };
  for (const std::size_t cut :
       {std::size_t{0}, std::size_t{6}, std::size_t{0x100}, std::size_t{0x3A0}, kSectorSize - 1}) {
    add("cut at " + std::to_string(cut), [&](Bytes& b) { b.resize(std::min(cut, b.size())); });
  }
  for (const auto& [field, start] : TableStarts(file)) {
    const std::string table = "table at header " + std::to_string(field);
    for (const std::size_t into : {0, 2, 8, 13, 40, 300}) {
      add(table + " cut +" + std::to_string(into),
          [&](Bytes& b) { b.resize(std::min(start + into, b.size())); });
    }
    add(table + " count 0xFFFF", [&](Bytes& b) { PutU16(b, start, 0xFFFF); });
    add(table + " end byte 0xFFFFFFFF", [&](Bytes& b) { PutU32(b, start + 4, 0xFFFFFFFF); });
    add(table + " count and end byte huge", [&](Bytes& b) {
      PutU16(b, start, 0xFFFF);
      PutU32(b, start + 4, 0xFFFFFFFF);
    });
    add(table + " past the end", [&](Bytes& b) { PutU32(b, field, 0x00FFFFFF); });
    add(table + " inner offsets past the end", [&](Bytes& b) {
      for (std::size_t at = start + 8; at < start + 200 && at + 4 <= b.size(); at += 4) {
        PutU32(b, at, 0xFFFFFF00);
      }
    });
    add(table + " inner offsets into the header", [&](Bytes& b) {
      for (std::size_t at = start + 8; at < start + 200 && at + 4 <= b.size(); at += 4) {
        PutU32(b, at, 4);
      }
    });
  }
  add("first-play PGC past the end", [&](Bytes& b) { PutU32(b, 0x84, 0xFFFFFFF0); });
  // Random bytes over the tables, the same on every run.
  std::mt19937 random(20240613);
  for (int round = 0; round < 60; ++round) {
    add("random round " + std::to_string(round), [&](Bytes& b) {
      if (b.size() <= kSectorSize) {
        return;
      }
      std::uniform_int_distribution<std::size_t> where(kSectorSize, b.size() - 1);
      for (int i = 0; i < 24; ++i) {
        b[where(random)] = static_cast<std::uint8_t>(random());
      }
    });
  }
  return variants;
}

struct GarbledFile {
  const char* disc;
  const char* file;
};

void PrintTo(const GarbledFile& file, std::ostream* out) {
  *out << file.disc << "/" << file.file;
}

class GarbledIfoTest : public ::testing::TestWithParam<GarbledFile> {};

// Each variant replaces one file in a copy of the disc's IFO files, and the
// disc is loaded from its VIDEO_TS.IFO.
TEST_P(GarbledIfoTest, LoadsWithoutReadingOutsideTheFile) {
  const std::filesystem::path source = TestDiscFolder(GetParam().disc);
  const Bytes original = ReadBytes(source / GetParam().file);
  ASSERT_GT(original.size(), kSectorSize);
  ScratchFolder folder;
  for (const auto& item : std::filesystem::directory_iterator(source)) {
    const auto extension = item.path().extension();
    if (extension == ".IFO" || extension == ".BUP") {
      std::filesystem::copy_file(item.path(), folder.path() / item.path().filename());
    }
  }
  // The garbling must reach the tables, or the test would prove nothing.
  int tableWarnings = 0;
  for (const Variant& variant : Garble(original)) {
    WriteBytes(folder.path() / GetParam().file, variant.bytes);
    RecordingLog log;
    LoadIfoSet(folder.path() / "VIDEO_TS.IFO", log);
    // A title set is read only when it starts like a DVD file; opened
    // directly, whatever follows its identifier is read.
    LoadIfoSet(folder.path() / GetParam().file, log);
    std::map<std::string, int> repeated;
    for (const std::string& warning : log.Warnings()) {
      EXPECT_LE(++repeated[warning], 2) << variant.what << ": " << warning;
      tableWarnings += warning.find(": table ") != std::string::npos ? 1 : 0;
    }
  }
  EXPECT_GT(tableWarnings, 0);
}

INSTANTIATE_TEST_SUITE_P(Discs, GarbledIfoTest,
                         ::testing::Values(GarbledFile{"pal_4x3", "VIDEO_TS.IFO"},
                                           GarbledFile{"pal_4x3", "VTS_01_0.IFO"},
                                           GarbledFile{"ntsc_16x9", "VIDEO_TS.IFO"},
                                           GarbledFile{"ntsc_16x9", "VTS_02_0.IFO"}),
                         [](const ::testing::TestParamInfo<GarbledFile>& param) {
                           std::string name =
                               std::string(param.param.disc) + "_" + param.param.file;
                           for (char& c : name) {
                             if (!std::isalnum(static_cast<unsigned char>(c))) {
                               c = '_';
                             }
                           }
                           return name;
                         });

}  // namespace
}  // namespace tarvella::testing
