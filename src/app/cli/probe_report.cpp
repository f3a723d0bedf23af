// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/cli/probe_report.h"

#include "app/cli/command_report.h"

namespace tarvella {

namespace {

std::string ValueText(const nlohmann::ordered_json& value) {
  if (value.is_null()) {
    return "unknown";
  }
  if (value.is_string()) {
    return value.get<std::string>();
  }
  if (value.is_boolean()) {
    return value.get<bool>() ? "yes" : "no";
  }
  return value.dump();
}

}  // namespace

std::string ProbeReportText(const std::filesystem::path& file, const ProbeReport& report) {
  std::string text = "File: " + file.string() + "\nFormat: " + report.format + '\n';
  for (const ProbeField& field : report.fields) {
    text += field.label + ": " + ValueText(field.value);
    if (!field.unit.empty() && !field.value.is_null()) {
      text += ' ' + field.unit;
    }
    text += '\n';
  }
  return text;
}

nlohmann::ordered_json ProbeReportJson(const std::filesystem::path& file,
                                       const ProbeReport& report) {
  nlohmann::ordered_json json{
      {"schemaVersion", kJsonSchemaVersion}, {"file", file.string()}, {"format", report.format}};
  for (const ProbeField& field : report.fields) {
    json[field.key] = field.value;
  }
  json["valid"] = report.Valid();
  json["problems"] = report.problems;
  return json;
}

}  // namespace tarvella
