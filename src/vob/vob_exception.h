// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "media/parser_exceptions.h"

namespace tarvella {

// A VOB file could not be opened or read; the pass over its VOB set ends.
class EVOBException : public Exception {
 public:
  using Exception::Exception;
};

inline constexpr const char* kVobOpenErrorMessage = "Error while opening file.";

}  // namespace tarvella
