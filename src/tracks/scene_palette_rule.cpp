// SPDX-License-Identifier: GPL-2.0-or-later
#include "tracks/scene_palette_rule.h"

#include <map>

namespace tarvella {

namespace {

int MostUsedPalette(const std::vector<TrackScene>& scenes) {
  std::map<int, int> uses;
  for (const TrackScene& scene : scenes) {
    ++uses[scene.paletteIndex];
  }
  // The map runs in palette list order, so a tie keeps the earlier palette.
  auto most = uses.begin();
  for (auto it = uses.begin(); it != uses.end(); ++it) {
    if (it->second > most->second) {
      most = it;
    }
  }
  return most->first;
}

}  // namespace

void ApplyScenePaletteRule(Track& track, bool paletteOne) {
  if (!paletteOne || track.domain != VobDomain::Titles || track.scenes.empty()) {
    return;
  }
  const int palette = MostUsedPalette(track.scenes);
  for (TrackScene& scene : track.scenes) {
    scene.paletteIndex = palette;
  }
}

}  // namespace tarvella
