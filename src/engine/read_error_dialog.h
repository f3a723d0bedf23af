// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "engine/host.h"
#include "report/log_sink.h"
#include "vob/vob_input_file.h"

namespace tarvella {

// The answer to a disk read error in a VOB file: a red warning naming the
// file, then the user chooses between reading again and giving the file up.
ReadErrorHandler MakeReadErrorDialog(LogSink& log, Host& host);

}  // namespace tarvella
