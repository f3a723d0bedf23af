// SPDX-License-Identifier: GPL-2.0-or-later
// A small VOB set scanned for its cells, quickly (one navigation pack per
// VOBU) or in full. The first byte chooses the scan (bit 0 full, bits 1-2
// the angle type); the second splits the rest into VTS_01_1.VOB and
// VTS_01_2.VOB after that many packs (0 keeps one file). Every cell the map
// keeps must lie in the files the scan met.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <span>
#include <string_view>

#include "discarding_log.h"
#include "report/progress_port.h"
#include "scratch_folder.h"
#include "vob/vob_input_file.h"
#include "vob/vob_scanner.h"

namespace tarvella {
namespace {

class SilentProgress final : public ProgressPort {
 public:
  void SetPosition(std::int64_t, std::int64_t) override {}
  void SetStatus(StatusField, std::string_view) override {}
  void Pump() override {}
};

void CheckCells(const TVobScaut& scanner) {
  const auto& files = scanner.Files();
  for (const TCellDistances& cell : scanner.Cells()) {
    if (cell.startFile > cell.endFile || cell.endFile >= files.size()) {
      std::abort();
    }
    const std::uint64_t startFileSectors =
        (std::filesystem::file_size(files[cell.startFile]) + kPackSize - 1) / kPackSize;
    const std::uint64_t endFileSectors =
        (std::filesystem::file_size(files[cell.endFile]) + kPackSize - 1) / kPackSize;
    if (cell.startSector >= startFileSectors || cell.endSector >= endFileSectors) {
      std::abort();
    }
    scanner.CellStartTime(cell.vobId, cell.cellId);
    scanner.CellDuration(cell.vobId, cell.cellId);
    scanner.CellsOf(cell.vobId);
    scanner.InterleaveCountOf(cell.vobId);
  }
}

}  // namespace
}  // namespace tarvella

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tarvella;
  if (size < 2) {
    return 0;
  }
  const std::uint8_t selector = data[0];
  const std::span<const std::uint8_t> set(data + 2, size - 2);
  const std::size_t split = std::min<std::size_t>(set.size(), std::size_t{data[1]} * kPackSize);
  Scratch().Clear();
  const auto first = Scratch().Write("VTS_01_1.VOB", split == 0 ? set : set.first(split));
  if (split != 0) {
    Scratch().Write("VTS_01_2.VOB", set.subspan(split));
  }
  VobScanOptions options;
  options.fullScan = (selector & 0x01) != 0;
  options.angleType = (selector >> 1) % 3;
  DiscardingLog log;
  SilentProgress progress;
  TVobScaut scanner(first);
  scanner.Scan(options, log, progress);
  CheckCells(scanner);
  return 0;
}
