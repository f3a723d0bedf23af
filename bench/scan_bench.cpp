// The VOB scanner over the generated title: the quick scan, which reads
// about one sector per VOBU and jumps over the rest, and the full scan,
// which reads every sector.

#include <cstdint>
#include <stdexcept>

#include "app/host.h"
#include "app/log_sink.h"
#include "bench_registry.h"
#include "vob/vob_scanner.h"

namespace {

// The scanner reports per sector; a window would rate-limit, here nothing
// is shown at all.
class SilentHost final : public tarvella::Host {
 public:
  void ShowLogLine(const tarvella::LogLine& /*line*/) override {}
  void Pump() override {}
  void SetProgress(tarvella::ProgressBar /*bar*/, std::int64_t /*position*/,
                   std::int64_t /*maximum*/) override {}
  void SetStatus(int /*panel*/, std::string_view /*text*/) override {}
  void ShowSource(std::string_view /*text*/) override {}
  void ShowDestination(std::string_view /*text*/) override {}
  void ShowMessage(std::string_view /*text*/, std::string_view /*caption*/,
                   tarvella::MessageIcon /*icon*/) override {}
  tarvella::AskAnswer Ask(std::string_view /*text*/, std::string_view /*caption*/,
                          tarvella::AskButtons /*buttons*/,
                          tarvella::MessageIcon /*icon*/) override {
    return tarvella::AskAnswer::Cancel;
  }
};

class SilentLog final : public tarvella::LogSink {
 public:
  void LogMessage(tarvella::LogCategory /*category*/, std::string_view /*text*/,
                  tarvella::Colour /*colour*/) override {}
};

void ScanTitle(const tarvella::bench::LargeTitle& title, bool full) {
  SilentHost host;
  SilentLog log;
  tarvella::VobScanOptions options;
  options.fullScan = full;
  tarvella::TVobScaut scanner(title.vobFiles.front());
  scanner.Scan(options, log, host);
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
