// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

namespace tarvella {

// The authoring script's code of a frame size: 0 "720 x 480", 1 "704 x 480",
// 2 "352 x 480", 3 "352 x 240", 4 "720 x 576", 5 "704 x 576", 6 "352 x 576",
// 7 "352 x 288". A size the script has no code for gives 0.
int PictureSizeCode(int width, int height);

}  // namespace tarvella
