// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <vector>

namespace tarvella {

// One attribute of a probed stream file: `key` names it in JSON, `label` in
// the text, `unit` follows the value in the text only.
struct ProbeField {
  std::string key;
  std::string label;
  nlohmann::ordered_json value;
  std::string unit;
};

// What `tarvella probe` found in one elementary stream file.
struct ProbeReport {
  std::string format;  // "AC-3", "DTS", "MPEG audio", "WAV", "MPEG video"
  std::vector<ProbeField> fields;
  // The values of the file that cannot be right, one sentence each, as its reader found them.
  std::vector<std::string> problems;

  bool Valid() const { return problems.empty(); }

  void Add(std::string key, std::string label, nlohmann::ordered_json value,
           std::string unit = {}) {
    fields.push_back({std::move(key), std::move(label), std::move(value), std::move(unit)});
  }
};

// "File: …", "Format: …", then one "Label: value unit" line per field.
std::string ProbeReportText(const std::filesystem::path& file, const ProbeReport& report);

// {"schemaVersion": 1, "file": …, "format": …, key: value …, "valid": …, "problems": […]} in
// the order of the fields.
nlohmann::ordered_json ProbeReportJson(const std::filesystem::path& file,
                                       const ProbeReport& report);

}  // namespace tarvella
