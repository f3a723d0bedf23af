// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/gui/log_colours.h"

#include <algorithm>

namespace tarvella::gui {

namespace {

// The least lightness (of 255) a line colour keeps on a dark background.
constexpr int kLeastLightnessOnDark = 170;

constexpr int kMiddleLightness = 128;

}  // namespace

QColor QColorOf(Colour colour) {
  return QColor(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                static_cast<int>((colour >> 16) & 0xFF));
}

bool IsDark(const QColor& background) {
  return background.lightness() < kMiddleLightness;
}

QColor ReadableOn(const QColor& line, const QColor& background) {
  if (!IsDark(background)) {
    return line;
  }
  const QColor hsl = line.toHsl();
  // Mirrored, so that the darkest lines on white become the lightest here.
  const int lightness = std::max({hsl.lightness(), 255 - hsl.lightness(), kLeastLightnessOnDark});
  return QColor::fromHsl(hsl.hslHue(), hsl.hslSaturation(), lightness);
}

}  // namespace tarvella::gui
