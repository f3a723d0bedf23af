// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/cli/scan_command.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

#include "app/cli/command_session.h"
#include "app/cli/exit_status.h"
#include "engine/host_ports.h"
#include "engine/layer_options.h"
#include "engine/read_error_dialog.h"
#include "vob/vob_exception.h"
#include "vob/vob_scanner_registry.h"
#include "vob/vob_set.h"
#include "vob/vob_set_coverage.h"

namespace tarvella {

namespace {

using json = nlohmann::ordered_json;

// The outcome for one IFO entry and one domain. It is kept in the report even when scanning
// failed, so that its problems can be shown.
struct ScannedDomain {
  int entry = 0;
  VobDomain domain = VobDomain::Menus;
  std::filesystem::path ifoFile;
  // None when the domain's first VOB file could not be scanned.
  std::shared_ptr<const TVobScaut> scanner;
  // What the VOB files lack of what the IFO describes.
  std::vector<std::string> problems;

  // RunScan's exit status and both report forms all go by this test. A domain whose scan ran
  // through is still incomplete when the IFO describes something its VOB files lack.
  bool Complete() const {
    return scanner != nullptr && scanner->MapPrepared() && !scanner->ScanFailed() &&
           !scanner->WasAborted() && problems.empty();
  }
};

// Any value other than Menus prints as "titles".
const char* DomainName(VobDomain domain) {
  return domain == VobDomain::Menus ? "menus" : "titles";
}

// The first VOB file of a domain's set, or nothing when it has none. The
// VMG has menus only.
std::filesystem::path FirstVobFile(const IfoEntry& entry, VobDomain domain) {
  // A non-VTS entry returns an empty path for titles, and RunScan reads an empty path as "no VOB
  // file".
  if (domain == VobDomain::Titles && entry.kind != IfoKind::Vts) {
    return {};
  }
  const std::vector<std::filesystem::path> files = DomainVobFiles(entry.fileName, domain);
  return files.empty() ? std::filesystem::path() : files.front();
}

// Dividing firstPtm by 90 gives milliseconds at 90 ticks per millisecond, so 450000 becomes
// 5000.0. Unlike the text report, startFile and endFile stay zero-based here.
json CellJson(const TVobScaut& scanner, const TCellDistances& cell) {
  return {{"vobId", cell.vobId},
          {"cellId", cell.cellId},
          {"angle", cell.angle},
          {"startSector", cell.startSector},
          {"endSector", cell.endSector},
          {"firstPtmMs", cell.firstPtm / 90.0},
          {"interleaved", scanner.Map().IsInterleaved(cell.vobId, cell.cellId)},
          {"startFile", cell.startFile},
          {"endFile", cell.endFile},
          {"length", cell.length}};
}

// With no scanner, files, cells and angles stay empty arrays and quickScanFallbacks stays 0. The
// domain still appears with its problems and "complete": false.
json DomainJson(const ScannedDomain& scanned) {
  json files = json::array();
  json cells = json::array();
  json angles = json::array();
  int fallbacks = 0;
  if (const TVobScaut* scanner = scanned.scanner.get()) {
    for (const std::filesystem::path& file : scanner->Files()) {
      files.push_back(file.filename().string());
    }
    for (const TCellDistances& cell : scanner->Cells()) {
      cells.push_back(CellJson(*scanner, cell));
    }
    for (const AngleEntry& angle : scanner->Map().AngleTable()) {
      angles.push_back(
          {{"vobId", angle.vobId}, {"angle", angle.angleNumber}, {"seamless", angle.seamless}});
    }
    fallbacks = scanner->QuickScanFallbacks();
  }
  return {{"entry", scanned.entry},       {"domain", DomainName(scanned.domain)},
          {"files", std::move(files)},    {"complete", scanned.Complete()},
          {"problems", scanned.problems}, {"quickScanFallbacks", fallbacks},
          {"cells", std::move(cells)},    {"angles", std::move(angles)}};
}

// The heading names the entry index, the IFO file name and the domain. Without a scanner only the
// problems follow, with no cell table.
std::string DomainText(const ScannedDomain& scanned) {
  std::string text = fmt::format("Entry {} ({}), {}:", scanned.entry,
                                 scanned.ifoFile.filename().string(), DomainName(scanned.domain));
  if (scanned.scanner == nullptr) {
    text += "  (scan incomplete)\n";
    for (const std::string& problem : scanned.problems) {
      text += "  " + problem + "\n";
    }
    return text;
  }
  const TVobScaut& scanner = *scanned.scanner;
  for (const std::filesystem::path& file : scanner.Files()) {
    text += fmt::format(" {}", file.filename().string());
  }
  // A scanner that exists but fails Complete(), for example an aborted scan or one with shortfall
  // problems, still gets its full cell table below the marker.
  text += scanned.Complete() ? "\n" : "  (scan incomplete)\n";
  for (const std::string& problem : scanned.problems) {
    text += "  " + problem + "\n";
  }
  text +=
      "  VobID  CellID  Angle  File  Start sector  File  End sector  First PTM ms  Interleaved\n";
  for (const TCellDistances& cell : scanner.Cells()) {
    // Files are numbered from 1 in the text, as people count them.
    text += fmt::format("  {:5}  {:6}  {:5}  {:4}  {:12}  {:4}  {:10}  {:12.3f}  {}\n", cell.vobId,
                        cell.cellId, cell.angle, cell.startFile + 1, cell.startSector,
                        cell.endFile + 1, cell.endSector, cell.firstPtm / 90.0,
                        scanner.Map().IsInterleaved(cell.vobId, cell.cellId) ? "yes" : "no");
  }
  for (const AngleEntry& angle : scanner.Map().AngleTable()) {
    text += fmt::format("  Angle {} is VobID {} ({})\n", angle.angleNumber, angle.vobId,
                        angle.seamless ? "seamless" : "non-seamless");
  }
  return text;
}

}  // namespace

// Opens the disc, builds scan options from the engine's settings, and scans the menus and titles
// of each loaded IFO entry in turn. All results are collected before anything is written to `out`.
int RunScan(const ScanOptions& options, std::ostream& out, std::ostream& err) {
  CommandSession session(err, options.verbosity);
  // The json flag lets the error follow the chosen output form. No scan runs.
  if (const auto error = session.OpenDisc(options.source)) {
    return ReportCommandError(*error, options.json, out, err);
  }
  Engine& engine = session.engine();
  TerminalHost& host = session.host();

  VobScanOptions scanOptions = VobScanOptionsOf(engine.Settings());
  // The command line's choice replaces whatever the stored settings say about full scanning.
  scanOptions.fullScan = options.full;
  // Capturing by reference is sound because the engine lives in the session until RunScan returns.
  scanOptions.aborted = [&engine] { return engine.Aborted(); };
  scanOptions.onReadError = MakeReadErrorDialog(engine.Log(), host);
  HostProgress progress(host);

  VobScannerRegistry registry;
  std::vector<ScannedDomain> scanned;
  bool failed = false;
  const std::vector<IfoEntry>& entries = engine.Ifo().entries;
  for (std::size_t index = 0; index < entries.size(); ++index) {
    // Entries that are not loaded produce nothing in the report and do not affect the exit status.
    if (!entries[index].Loaded()) {
      continue;
    }
    for (const VobDomain domain : {VobDomain::Menus, VobDomain::Titles}) {
      const int entry = static_cast<int>(index);
      ScannedDomain result{entry, domain, entries[index].fileName, nullptr, {}};
      const std::filesystem::path first = FirstVobFile(entries[index], domain);
      if (!first.empty()) {
        // A fresh scanner for each domain. When Scan throws, it is dropped and result.scanner
        // stays null.
        auto scanner = std::make_shared<TVobScaut>(first);
        try {
          scanner->Scan(scanOptions, engine.Log(), progress);
          registry.File(entry, domain, scanner);
          result.scanner = std::move(scanner);
        } catch (const EVOBException& error) {
          err << "tarvella: " << first.string() << ": " << error.what() << '\n';
          result.problems.push_back(first.filename().string() + " could not be read");
        }
      }
      // The shortfall check also runs after a failed scan, with a null map, so the report still
      // shows what the IFO expects from the set.
      const VobSetShortfall shortfall = FindVobSetShortfall(
          entries[index], domain, result.scanner ? &result.scanner->Map() : nullptr);
      for (std::string& problem : ShortfallTexts(shortfall)) {
        result.problems.push_back(std::move(problem));
      }
      // A domain with no VOB file that the IFO does not miss has nothing
      // to scan.
      if (first.empty() && result.problems.empty()) {
        continue;
      }
      // A single incomplete domain makes the exit status a failure, but every domain is still
      // reported.
      failed = failed || !result.Complete();
      scanned.push_back(std::move(result));
    }
  }

  if (options.json) {
    json domains = json::array();
    for (const ScannedDomain& domain : scanned) {
      domains.push_back(DomainJson(domain));
    }
    out << JsonReportText(VersionedReport({{"domains", std::move(domains)}}));
  } else {
    for (const ScannedDomain& domain : scanned) {
      out << DomainText(domain);
    }
  }
  // The exit status is also a failure when `out` went bad while the report was being written.
  return out && !failed ? kExitSuccess : kExitFailure;
}

}  // namespace tarvella
