// SPDX-License-Identifier: GPL-2.0-or-later
#include "tracks/subpicture_unit_result.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "subpic/unit_bitmap.h"
#include "tracks/track_list.h"

namespace tarvella {

namespace {

// The nibbles of a colour or contrast word, E2 first.
std::array<int, 4> Nibbles(std::uint16_t word) {
  std::array<int, 4> nibbles{};
  for (std::size_t i = 0; i < nibbles.size(); ++i) {
    nibbles[i] = (word >> (12 - 4 * i)) & 0xF;
  }
  return nibbles;
}

}  // namespace

SubpictureUnitResult CorrectSubPicture(const UnitBitmapResult& decoded, VobDomain domain) {
  SubpictureUnitResult result;
  result.endTime = decoded.cut.endTime;
  result.forced = domain == VobDomain::Menus || decoded.cut.forced;
  const std::array<int, 4> colours = Nibbles(decoded.colourWord);
  const std::array<int, 4> contrasts = Nibbles(decoded.contrastWord);
  for (std::size_t i = 0; i < colours.size(); ++i) {
    result.colours[i] = colours[i] + 1;
    // 0..15 spread over 0..100.
    result.contrasts[i] = static_cast<int>(std::lround(contrasts[i] * 20.0 / 3.0));
  }
  result.fades = decoded.cut.fades;
  result.scrolls = decoded.cut.scrolls;
  return result;
}

void ApplyUnitResult(TSubPictureItem& item, const SubpictureUnitResult& result) {
  item.endTime = result.endTime;
  item.forced = result.forced;
  item.colours = result.colours;
  item.contrasts = result.contrasts;
  item.fades = result.fades;
  item.scrolls = result.scrolls;
}

bool RecordSubpictureResult(TrackList& tracks, const std::filesystem::path& unitFile,
                            const UnitBitmapResult& decoded) {
  TSubPictureItem* item = tracks.SubpictureItems().FindByFile(unitFile);
  if (item == nullptr) {
    return false;
  }
  ApplyUnitResult(*item, CorrectSubPicture(decoded, item->domain));
  // A track made before the unit's file was closed holds an entry of it.
  for (std::size_t index = 0; index < tracks.Count(); ++index) {
    for (TrackSubpictureStream& stream : tracks.At(index).subpictureStreams) {
      for (SubpictureTrackEntry& entry : stream.entries) {
        if (entry.name == item->name) {
          entry.duration = item->endTime;
        }
      }
    }
  }
  return true;
}

}  // namespace tarvella
