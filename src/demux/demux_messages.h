// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <functional>
#include <string_view>

namespace tarvella {

// The message boxes of a demultiplexing pass, each with an OK button only.
// The engine shows them on its window; a member left empty shows nothing.
struct DemuxMessages {
  // A file the pass needs is missing: the "Error!" box with the error icon.
  std::function<void(std::string_view text)> error;
  // Something in the source is wrong but the pass goes on: a plain box with
  // the warning icon.
  std::function<void(std::string_view text)> warning;
  // A plain box without an icon.
  std::function<void(std::string_view text)> note;
};

}  // namespace tarvella
