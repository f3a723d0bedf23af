// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tarvella::testing {

// A Scenarist script read into its blocks: every header line ("Item=Video",
// "Screen Size=Size") with the "{ ... }" that follows it becomes a block
// holding its value lines and nested blocks in order. Meant for scripts
// that ScriptGrammarError accepts; the lines of a broken script still land
// somewhere, but where is not defined.
struct ScriptBlock {
  std::string key;
  std::string value;
  std::vector<std::pair<std::string, std::string>> lines;
  std::vector<ScriptBlock> blocks;

  // The value of the block's first line with this key.
  std::optional<std::string> Value(std::string_view name) const {
    for (const auto& [lineKey, lineValue] : lines) {
      if (lineKey == name) {
        return lineValue;
      }
    }
    return std::nullopt;
  }

  // The first nested block whose header has this key.
  const ScriptBlock* Block(std::string_view name) const {
    for (const ScriptBlock& block : blocks) {
      if (block.key == name) {
        return &block;
      }
    }
    return nullptr;
  }
};

namespace script_items_detail {

inline std::vector<std::string_view> LinesWithoutIndent(std::string_view script) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start < script.size()) {
    std::size_t end = script.find("\r\n", start);
    if (end == std::string_view::npos) {
      end = script.size();
    }
    std::string_view line = script.substr(start, end - start);
    line.remove_prefix(std::min(line.find_first_not_of('\t'), line.size()));
    lines.push_back(line);
    start = end + 2;
  }
  return lines;
}

}  // namespace script_items_detail

// The whole script as one block without a header: its objects are the
// nested blocks.
inline ScriptBlock ParseScript(std::string_view script) {
  const std::vector<std::string_view> lines = script_items_detail::LinesWithoutIndent(script);
  ScriptBlock root;
  std::vector<ScriptBlock*> open{&root};
  for (std::size_t index = 0; index < lines.size(); ++index) {
    const std::string_view line = lines[index];
    if (line == "}") {
      if (open.size() > 1) {
        open.pop_back();
      }
      continue;
    }
    const std::size_t equals = line.find('=');
    if (line == "{" || equals == std::string_view::npos) {
      continue;
    }
    std::string key(line.substr(0, equals));
    std::string value(line.substr(equals + 1));
    const bool header = index + 1 < lines.size() && lines[index + 1] == "{";
    if (header) {
      open.back()->blocks.push_back({std::move(key), std::move(value), {}, {}});
      open.push_back(&open.back()->blocks.back());
    } else {
      open.back()->lines.emplace_back(std::move(key), std::move(value));
    }
  }
  return root;
}

// Every block below `block`, at any depth, whose header is key=value
// ("Item", "Video"), in script order.
inline void CollectBlocks(const ScriptBlock& block, std::string_view key, std::string_view value,
                          std::vector<const ScriptBlock*>& found) {
  for (const ScriptBlock& nested : block.blocks) {
    if (nested.key == key && nested.value == value) {
      found.push_back(&nested);
    }
    CollectBlocks(nested, key, value, found);
  }
}

inline std::vector<const ScriptBlock*> ScriptItems(const ScriptBlock& root,
                                                   std::string_view itemKind) {
  std::vector<const ScriptBlock*> found;
  CollectBlocks(root, "Item", itemKind, found);
  return found;
}

// Every value of a key anywhere below `block`, in script order.
inline void CollectValues(const ScriptBlock& block, std::string_view key,
                          std::vector<std::string>& found) {
  for (const auto& [lineKey, value] : block.lines) {
    if (lineKey == key) {
      found.push_back(value);
    }
  }
  for (const ScriptBlock& nested : block.blocks) {
    CollectValues(nested, key, found);
  }
}

}  // namespace tarvella::testing
