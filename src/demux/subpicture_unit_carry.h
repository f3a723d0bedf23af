// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <map>

#include "demux/subpicture_unit_fill.h"
#include "demux/vob_file_stream.h"
#include "demux/vob_streams.h"

namespace tarvella {

// The single-unit subpicture files whose unit is cut by the end of a VOB
// file, while the next VOB file goes on with the set. Such a file is left
// unconverted, so that the first packets of its stream in the next file can
// be appended to it; it is converted once its unit is over. The carried
// units outlive the stream set's entries, which are forgotten after every
// VOB file.
class SubpictureUnitCarry {
 public:
  explicit SubpictureUnitCarry(StreamFileOwner& owner) : owner_(owner) {}
  SubpictureUnitCarry(const SubpictureUnitCarry&) = delete;
  SubpictureUnitCarry& operator=(const SubpictureUnitCarry&) = delete;

  // Closes the entry's unit file without converting it and keeps it for the
  // entry's stream; the entry is left without a unit.
  void Carry(TVobStream& entry);
  // Gives the entry back the unit carried for its stream (file name, fill
  // and picture size; no open file); false when none was carried.
  bool Resume(TVobStream& entry);
  // The unit carried for the stream is over: it is converted.
  void Convert(const TVobStreamKey& key);
  // The end of the pass: every unit still carried is converted.
  void ConvertAll();

 private:
  struct CarriedUnit {
    ClosedStreamFile file;
    SubpictureUnitFill fill;
  };

  void ConvertFile(const ClosedStreamFile& file) const;

  StreamFileOwner& owner_;
  std::map<TVobStreamKey, CarriedUnit> carried_;
};

// What the conversion of a single-unit file that is kept in an entry is
// handed.
ClosedStreamFile UnitFileOf(const TVobStream& entry);

}  // namespace tarvella
