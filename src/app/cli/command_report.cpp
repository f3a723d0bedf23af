// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/cli/command_report.h"

namespace tarvella {

nlohmann::ordered_json VersionedReport(const nlohmann::ordered_json& report) {
  // ordered_json keeps insertion order, so schemaVersion, inserted first, stays first; a report
  // with its own "schemaVersion" key overwrites the value in that first place.
  nlohmann::ordered_json versioned{{"schemaVersion", kJsonSchemaVersion}};
  for (const auto& [key, value] : report.items()) {
    versioned[key] = value;
  }
  return versioned;
}

std::string JsonReportText(const nlohmann::ordered_json& report) {
  return report.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + '\n';
}

nlohmann::ordered_json CommandErrorJson(const CommandError& error) {
  nlohmann::ordered_json body{{"message", error.message}};
  if (error.path) {
    body["path"] = *error.path;
  }
  body["exitStatus"] = error.status;
  return VersionedReport({{"error", std::move(body)}});
}

int PrintCommandError(const CommandError& error, std::ostream& err) {
  err << "tarvella: " << error.message << '\n';
  return error.status;
}

int ReportCommandError(const CommandError& error, bool json, std::ostream& out, std::ostream& err) {
  // The stderr line comes first; the JSON object follows only with `json`.
  PrintCommandError(error, err);
  if (json) {
    out << JsonReportText(CommandErrorJson(error));
  }
  return error.status;
}

}  // namespace tarvella
