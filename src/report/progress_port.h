// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>
#include <string_view>

namespace tarvella {

// What a status field of the running step shows.
enum class StatusField { Activity, VobId, CellId, FileSize };

// How a long step shows how far it has got, besides its log lines. The
// engine maps it onto the window; tests record it. Implementations
// rate-limit their repaints and pumps, so a step may call them per pack.
class ProgressPort {
 public:
  virtual ~ProgressPort() = default;

  // The current step's bar: `position` out of `maximum`; `maximum` 0 empties
  // it.
  virtual void SetPosition(std::int64_t position, std::int64_t maximum) = 0;

  // A status text of the current step; empty clears the field.
  virtual void SetStatus(StatusField field, std::string_view text) = 0;

  // Lets the user interface handle its pending events (Cancel among them).
  virtual void Pump() = 0;
};

}  // namespace tarvella
