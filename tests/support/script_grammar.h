// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "script/script_types.h"

namespace tarvella::testing {

// Reads the bytes of a Scenarist script against the script's grammar and
// says what is wrong with it first, or nothing when it is sound:
// - no byte-order mark; every line, the last one too, ends in CR LF, and no
//   CR or LF stands anywhere else;
// - a line's depth is its leading TABs; no space follows them;
// - a line is "{", "}" or key "=" value with a key of the keyword table;
// - "{" follows a header line at the same depth; every "Object=" and
//   "Item=" line is a header, and a compound header names a block type of
//   the table; "}" closes the open "{" of the same depth;
// - the lines of a block are one level deeper than its braces; only
//   objects and their braces stand at depth 0; every block is closed.
inline std::optional<std::string> ScriptGrammarError(std::string_view script) {
  if (script.starts_with("\xEF\xBB\xBF")) {
    return "byte-order mark";
  }
  struct Line {
    int depth = 0;
    std::string_view text;
  };
  std::vector<Line> lines;
  std::size_t start = 0;
  while (start < script.size()) {
    const std::size_t end = script.find("\r\n", start);
    if (end == std::string_view::npos) {
      return "line " + std::to_string(lines.size() + 1) + " does not end in CR LF";
    }
    std::string_view text = script.substr(start, end - start);
    if (text.find_first_of("\r\n") != std::string_view::npos) {
      return "line " + std::to_string(lines.size() + 1) + " holds a bare CR or LF";
    }
    const std::size_t tabs = std::min(text.find_first_not_of('\t'), text.size());
    lines.push_back({static_cast<int>(tabs), text.substr(tabs)});
    start = end + 2;
  }
  const auto keys = ScriptKeys();
  const auto blockTypes = ScriptBlockTypes();
  const auto contains = [](auto list, std::string_view text) {
    return std::find(list.begin(), list.end(), text) != list.end();
  };
  std::vector<int> open;  // depths of the open blocks
  for (std::size_t index = 0; index < lines.size(); ++index) {
    const Line& line = lines[index];
    const std::string where = "line " + std::to_string(index + 1) + ": ";
    const int expected = open.empty() ? 0 : open.back() + 1;
    if (line.text.empty() || line.text.front() == ' ') {
      return where + "empty or indented by spaces";
    }
    if (line.text == "}") {
      if (open.empty() || line.depth != open.back()) {
        return where + "\"}\" closes no block of its depth";
      }
      open.pop_back();
      continue;
    }
    if (line.text == "{") {
      const bool afterHeader = index > 0 && lines[index - 1].depth == line.depth &&
                               lines[index - 1].text.find('=') != std::string_view::npos;
      if (!afterHeader) {
        return where + "\"{\" follows no header of its depth";
      }
      open.push_back(line.depth);
      continue;
    }
    if (line.depth != expected) {
      return where + "depth " + std::to_string(line.depth) + " where " + std::to_string(expected) +
             " belongs";
    }
    const std::size_t equals = line.text.find('=');
    if (equals == std::string_view::npos) {
      return where + "neither a brace nor key=value";
    }
    const std::string_view key = line.text.substr(0, equals);
    const std::string_view value = line.text.substr(equals + 1);
    if (!contains(keys, key)) {
      return where + "key \"" + std::string(key) + "\" is not in the keyword table";
    }
    const bool isHeader = index + 1 < lines.size() && lines[index + 1].text == "{" &&
                          lines[index + 1].depth == line.depth;
    const bool objectOrItem = key == ScriptTypes::kObject || key == ScriptTypes::kItem;
    if (objectOrItem && !isHeader) {
      return where + "header without \"{\"";
    }
    if (open.empty() && key != ScriptTypes::kObject) {
      return where + "only objects stand at depth 0";
    }
    if (isHeader && !objectOrItem && !contains(blockTypes, value)) {
      return where + "block type \"" + std::string(value) + "\" is not in the keyword table";
    }
  }
  if (!open.empty()) {
    return "a block opened at depth " + std::to_string(open.back()) + " is never closed";
  }
  return std::nullopt;
}

}  // namespace tarvella::testing
