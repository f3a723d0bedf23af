// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <ostream>
#include <string>

#include "app/cli/exit_status.h"

namespace tarvella {

// The version of the shape of every JSON report (info, scan, probe and the
// error object); it changes only when a field changes meaning or goes away.
inline constexpr int kJsonSchemaVersion = 1;

// A command that ends without its report: what is wrong, naming the path or
// option at fault, and the exit status it ends with.
struct CommandError {
  int status = kExitFailure;
  std::string message;
  // The file or folder the message names, when it names one.
  std::optional<std::string> path = std::nullopt;
};

// `report` with "schemaVersion" as its first member.
nlohmann::ordered_json VersionedReport(const nlohmann::ordered_json& report);

// The report as printed: indented, one line end after it, and bytes that are
// not UTF-8 (names from a disc or a shell) as U+FFFD instead of an exception.
std::string JsonReportText(const nlohmann::ordered_json& report);

// {"schemaVersion":1,"error":{"message":…,"path":…,"exitStatus":…}}; "path"
// only when the error names one.
nlohmann::ordered_json CommandErrorJson(const CommandError& error);

// One line "tarvella: message" on `err`. Returns the exit status.
int PrintCommandError(const CommandError& error, std::ostream& err);

// The line on `err`; with `json` the error object on `out` as well, so
// that a script reading the report gets one JSON object in either case.
// Returns the exit status.
int ReportCommandError(const CommandError& error, bool json, std::ostream& out, std::ostream& err);

}  // namespace tarvella
