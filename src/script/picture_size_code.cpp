// SPDX-License-Identifier: GPL-2.0-or-later
#include "script/picture_size_code.h"

namespace tarvella {

int PictureSizeCode(int width, int height) {
  switch (height) {
    case 240:
      return 3;
    case 288:
      return 7;
    case 480:
      // At height 480 only widths 352 and 704 get codes of their own; a width of 720, or any other
      // width, falls to 0.
      return width == 352 ? 2 : width == 704 ? 1 : 0;
    case 576:
      return width == 352 ? 6 : width == 704 ? 5 : width == 720 ? 4 : 0;
    default:
      return 0;
  }
}

}  // namespace tarvella
