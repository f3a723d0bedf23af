// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <string>
#include <type_traits>
#include <variant>

#include "settings/option_table.h"

namespace tarvella::testing {

// A value other than the option's default, from its own accepted values, as
// "Name=Value" writes it. The folder history takes no value.
inline std::string OtherOptionValue(const OptionEntry& option) {
  const SettingsRecord defaults;
  return std::visit(
      [&](auto field) -> std::string {
        using Field = std::remove_cvref_t<decltype(defaults.*field)>;
        const Field& value = defaults.*field;
        if constexpr (std::is_same_v<Field, bool>) {
          return value ? "0" : "1";
        } else if constexpr (std::is_same_v<Field, int>) {
          if (!option.choices.empty()) {
            return std::to_string(option.choices[0] == value ? option.choices[1]
                                                             : option.choices[0]);
          }
          return std::to_string(value == option.min ? option.min + 1 : option.min);
        } else if constexpr (std::is_same_v<Field, Colour>) {
          return std::to_string(value ^ 1U);
        } else if constexpr (std::is_same_v<Field, std::string>) {
          return value + "x";
        } else {
          return {};
        }
      },
      option.field);
}

}  // namespace tarvella::testing
