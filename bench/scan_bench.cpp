// SPDX-License-Identifier: GPL-2.0-or-later
// The VOB scanner over the generated title: the quick scan, which reads
// about one sector per VOBU and jumps over the rest, and the full scan,
// which reads every sector.

#include <cstdint>
#include <stdexcept>

#include "bench_registry.h"
#include "engine/host_ports.h"
#include "report/log_sink.h"
#include "silent_host.h"
#include "vob/vob_scanner.h"

namespace {

void ScanTitle(const tarvella::bench::LargeTitle& title, bool full) {
  tarvella::bench::SilentHost host;
  tarvella::bench::SilentLog log;
  tarvella::VobScanOptions options;
  options.fullScan = full;
  tarvella::TVobScaut scanner(title.vobFiles.front());
  tarvella::HostProgress progress(host);
  scanner.Scan(options, log, progress);
  // Checks that the whole set was walked.
  if (!scanner.MapPrepared() || scanner.Files().size() != title.vobFiles.size() ||
      scanner.Cells().empty()) {
    throw std::runtime_error("the scan did not map the whole title");
  }
}

const bool kQuickRegistered = tarvella::bench::RegisterBenchCase(
    "quick scan", [](const tarvella::bench::LargeTitle& title) { ScanTitle(title, false); });
const bool kFullRegistered = tarvella::bench::RegisterBenchCase(
    "full scan", [](const tarvella::bench::LargeTitle& title) { ScanTitle(title, true); });

}  // namespace
