// SPDX-License-Identifier: GPL-2.0-or-later
#include "demux/subpicture_unit_carry.h"

namespace tarvella {

ClosedStreamFile UnitFileOf(const TVobStream& entry) {
  // The LPCM format and WAV target are left at their defaults. Only the name and the picture size
  // come from the entry.
  return {entry.fileName, entry.unitPictureSize, {}, {}};
}

void SubpictureUnitCarry::Carry(TVobStream& entry) {
  if (entry.stream) {
    // Clearing the flag first keeps Close from handing the cut unit to the subpicture conversion.
    entry.stream->SetConvertSupOnClose(false);
    entry.stream->Close();
    entry.stream.reset();
  }
  // A unit already carried under the same key is replaced. The cleared file name leaves the entry
  // without a unit.
  carried_[entry.Key()] = {UnitFileOf(entry), entry.unitFill};
  entry.fileName.clear();
}

bool SubpictureUnitCarry::Resume(TVobStream& entry) {
  const auto carried = carried_.find(entry.Key());
  if (carried == carried_.end()) {
    return false;
  }
  // No file is reopened here; the caller opens the file again to append the rest of the unit.
  entry.fileName = carried->second.file.fileName;
  entry.unitPictureSize = carried->second.file.pictureSize;
  entry.unitFill = carried->second.fill;
  carried_.erase(carried);
  return true;
}

void SubpictureUnitCarry::Convert(const TVobStreamKey& key) {
  const auto carried = carried_.find(key);
  if (carried == carried_.end()) {
    return;
  }
  const ClosedStreamFile file = carried->second.file;
  carried_.erase(carried);
  ConvertFile(file);
}

void SubpictureUnitCarry::ConvertAll() {
  std::map<TVobStreamKey, CarriedUnit> carried;
  // Swapping first leaves the carried map empty before any hook runs.
  carried.swap(carried_);
  for (const auto& [key, unit] : carried) {
    ConvertFile(unit.file);
  }
}

void SubpictureUnitCarry::ConvertFile(const ClosedStreamFile& file) const {
  // With an empty hook the file stays as written and is simply forgotten.
  if (owner_.closeHooks.convertSup) {
    owner_.closeHooks.convertSup(file);
  }
}

}  // namespace tarvella
