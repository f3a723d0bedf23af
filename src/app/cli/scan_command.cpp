#include "app/cli/scan_command.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

#include "app/cli/command_session.h"
#include "app/cli/exit_status.h"
#include "vob/read_error_dialog.h"
#include "vob/vob_exception.h"
#include "vob/vob_scanner_registry.h"
#include "vob/vob_set.h"

namespace tarvella {

namespace {

using json = nlohmann::ordered_json;

struct ScannedDomain {
  int entry = 0;
  VobDomain domain = VobDomain::Menus;
  std::filesystem::path ifoFile;
  std::shared_ptr<const TVobScaut> scanner;
};

const char* DomainName(VobDomain domain) {
  return domain == VobDomain::Menus ? "menus" : "titles";
}

// The first VOB file of a domain's set, or nothing when it has none. The
// VMG has menus only.
std::filesystem::path FirstVobFile(const IfoEntry& entry, VobDomain domain) {
  if (domain == VobDomain::Menus) {
    return MenuVobFile(entry.fileName);
  }
  if (entry.kind != IfoKind::Vts) {
    return {};
  }
  const std::vector<std::filesystem::path> files = TitleVobFiles(entry.fileName);
  return files.empty() ? std::filesystem::path() : files.front();
}

bool Succeeded(const TVobScaut& scanner) {
  return scanner.MapPrepared() && !scanner.ScanFailed() && !scanner.WasAborted();
}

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

json DomainJson(const ScannedDomain& scanned) {
  const TVobScaut& scanner = *scanned.scanner;
  json files = json::array();
  for (const std::filesystem::path& file : scanner.Files()) {
    files.push_back(file.filename().string());
  }
  json cells = json::array();
  for (const TCellDistances& cell : scanner.Cells()) {
    cells.push_back(CellJson(scanner, cell));
  }
  json angles = json::array();
  for (const AngleEntry& angle : scanner.Map().AngleTable()) {
    angles.push_back(
        {{"vobId", angle.vobId}, {"angle", angle.angleNumber}, {"seamless", angle.seamless}});
  }
  return {{"entry", scanned.entry},
          {"domain", DomainName(scanned.domain)},
          {"files", std::move(files)},
          {"complete", Succeeded(scanner)},
          {"quickScanFallbacks", scanner.QuickScanFallbacks()},
          {"cells", std::move(cells)},
          {"angles", std::move(angles)}};
}

std::string DomainText(const ScannedDomain& scanned) {
  const TVobScaut& scanner = *scanned.scanner;
  std::string text = fmt::format("Entry {} ({}), {}:", scanned.entry,
                                 scanned.ifoFile.filename().string(), DomainName(scanned.domain));
  for (const std::filesystem::path& file : scanner.Files()) {
    text += fmt::format(" {}", file.filename().string());
  }
  text += Succeeded(scanner) ? "\n" : "  (scan incomplete)\n";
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

int RunScan(const ScanOptions& options, std::ostream& out, std::ostream& err) {
  CommandSession session("scan", err);
  if (!session.OpenDisc(options.source)) {
    return kExitFailure;
  }
  Engine& engine = session.engine();
  TerminalHost& host = session.host();

  VobScanOptions scanOptions = VobScanOptions::FromSettings(engine.Settings());
  scanOptions.fullScan = options.full;
  scanOptions.aborted = [&engine] { return engine.Aborted(); };
  scanOptions.onReadError = MakeReadErrorDialog(engine.Log(), host);

  VobScannerRegistry registry;
  std::vector<ScannedDomain> scanned;
  bool failed = false;
  const std::vector<IfoEntry>& entries = engine.Ifo().entries;
  for (std::size_t index = 0; index < entries.size(); ++index) {
    for (const VobDomain domain : {VobDomain::Menus, VobDomain::Titles}) {
      const std::filesystem::path first = FirstVobFile(entries[index], domain);
      if (first.empty()) {
        continue;
      }
      auto scanner = std::make_shared<TVobScaut>(first);
      try {
        scanner->Scan(scanOptions, engine.Log(), host);
      } catch (const EVOBException& error) {
        err << "tarvella scan: " << first.string() << ": " << error.what() << '\n';
        failed = true;
        continue;
      }
      failed = failed || !Succeeded(*scanner);
      const int entry = static_cast<int>(index);
      registry.File(entry, domain, scanner);
      scanned.push_back({entry, domain, entries[index].fileName, scanner});
    }
  }

  if (options.json) {
    json domains = json::array();
    for (const ScannedDomain& domain : scanned) {
      domains.push_back(DomainJson(domain));
    }
    out << json{{"domains", std::move(domains)}}.dump(2) << '\n';
  } else {
    for (const ScannedDomain& domain : scanned) {
      out << DomainText(domain);
    }
  }
  return out && !failed ? kExitSuccess : kExitFailure;
}

}  // namespace tarvella
