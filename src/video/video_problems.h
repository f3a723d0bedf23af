// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <string>
#include <vector>

#include "video/video_info_record.h"

namespace tarvella {

// What in the result of a video walk cannot be right, one sentence each; empty for a sound
// stream. A picture size of 0, an aspect ratio code that is forbidden or reserved (MPEG-2 knows
// 1 to 4, MPEG-1 1 to 14), a frame rate code that is forbidden or reserved (1 to 8 are rates).
std::vector<std::string> VideoInfoProblems(const VideoInfoRecord& record);

}  // namespace tarvella
