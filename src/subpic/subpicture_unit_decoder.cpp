// SPDX-License-Identifier: GPL-2.0-or-later
#include "subpic/subpicture_unit_decoder.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "media/byte_reader.h"
#include "report/log_sink.h"
#include "subpic/subpicture_run_length.h"

namespace tarvella {

namespace {

// The first fault found in a unit; later ones add nothing to the warning.
class DamageNote {
 public:
  void Note(std::string_view reason) {
    // Only the first non-empty reason is kept; noting an empty reason leaves Any() false.
    if (reason_.empty()) {
      reason_ = reason;
    }
  }
  bool Any() const { return !reason_.empty(); }
  const std::string& Reason() const { return reason_; }

 private:
  std::string reason_;
};

// Width is computed in 16 bits as the disc's 12-bit coordinates allow; a
// reversed area therefore comes out wide and is cut to the maximum.
int AreaWidth(const SubpictureArea& area) {
  // With X1 = 10 and X2 = 5, -4 becomes 65532 in 16 bits and is clamped to 720. With X1 = 0 and X2
  // = 719 the width is 720.
  const auto width = static_cast<std::uint16_t>(area.X2 - area.X1 + 1);
  return std::clamp<int>(width, 1, kMaxSubpictureWidth);
}

int AreaHeight(const SubpictureArea& area, DamageNote& damage) {
  // Done in 64 bits so the difference cannot overflow. A height of zero is clamped to 1 without a
  // note; only a negative one is noted.
  const std::int64_t height = std::int64_t{area.Y2} - area.Y1 + 1;
  if (height < 0) {
    damage.Note("its display area ends above its start");
  }
  return static_cast<int>(std::clamp<std::int64_t>(height, 1, kMaxSubpictureHeight));
}

// The bytes of a field: from its offset up to the given end, both inside
// the unit.
std::span<const std::uint8_t> FieldBytes(std::span<const std::uint8_t> unit, std::size_t start,
                                         std::size_t end, DamageNote& damage) {
  // An offset at or past the unit's end is noted and yields no bytes. An end at or before a start
  // inside the unit yields no bytes without a note.
  if (start >= unit.size()) {
    damage.Note("a pixel data offset lies outside the unit");
    return {};
  }
  end = std::min(end, unit.size());
  return end > start ? unit.subspan(start, end - start) : std::span<const std::uint8_t>{};
}

void DecodeFields(std::span<const std::uint8_t> unit, const SubpictureControlSequence& first,
                  std::uint16_t firstSequenceOffset, SubpictureBitmap& picture,
                  DamageNote& damage) {
  // The top field fills rows 0, 2, 4, ... and ends where the bottom field starts. The bottom fills
  // rows 1, 3, ... and ends at the first control sequence. Both are decoded even after earlier
  // damage.
  const bool topCut = DecodeSubpictureField(
      FieldBytes(unit, first.topFieldOffset, first.bottomFieldOffset, damage), 0, picture);
  const bool bottomCut = DecodeSubpictureField(
      FieldBytes(unit, first.bottomFieldOffset, firstSequenceOffset, damage), 1, picture);
  if (topCut || bottomCut) {
    damage.Note("its runs reach past the end of their lines");
  }
}

// The unit's own bytes: its size field, when it claims more than was read,
// is cut to what there is.
std::span<const std::uint8_t> UnitBytes(std::span<const std::uint8_t> bytes, std::uint16_t unitSize,
                                        DamageNote& damage) {
  // A size below the bytes read drops the trailing bytes. A larger one keeps the whole buffer.
  if (unitSize > bytes.size()) {
    damage.Note("its size exceeds the bytes read");
    return bytes;
  }
  return bytes.first(unitSize);
}

void DetectEffects(const TDecodeSupResult& decode, const SubpictureDecodeOptions& options,
                   TCutSupFromFileResult& cut) {
  if (options.parseFade) {
    cut.fades = DetectFades(decode.contrastChanges);
  }
  if (options.parseScroll) {
    cut.scrolls = DetectScrolls(decode.areaChanges);
  }
}

void Warn(LogSink& log, std::string_view unitName, const DamageNote& damage) {
  std::string text = "Damaged subpicture unit ";
  text += unitName;
  text += ": ";
  text += damage.Reason();
  text += "; the bitmap holds what could be decoded";
  // Called at most once per unit, so a unit gives at most one warning.
  log.LogMessage(LogCategory::Warning, text, colours::kRed);
}

}  // namespace

DecodedSubpictureUnit DecodeSubpictureUnit(std::span<const std::uint8_t> bytes,
                                           const SubpictureDecodeOptions& options, LogSink& log,
                                           std::string_view unitName) {
  DecodedSubpictureUnit result;
  DamageNote damage;
  ByteReader header(bytes);
  const std::uint16_t unitSize = header.U16();
  const std::uint16_t firstSequenceOffset = header.U16();
  if (header.Overrun()) {
    damage.Note("it is shorter than its header");
  }
  // Control sequences and fields are read only from the unit's own bytes, never from any trailing
  // ones.
  const std::span<const std::uint8_t> unit = UnitBytes(bytes, unitSize, damage);

  SubpictureControlTable table = ReadControlSequences(unit, firstSequenceOffset, options);
  if (!table.damage.empty()) {
    damage.Note(table.damage);
  }
  result.cut.endTime = table.endTime;
  result.cut.forced = table.forced;
  result.decode.contrastChanges = std::move(table.contrastChanges);
  result.decode.areaChanges = std::move(table.areaChanges);

  // With no sequences a default sequence stands in. The picture is still allocated, at least 1 x
  // 1, but no field is decoded.
  const SubpictureControlSequence first =
      table.sequences.empty() ? SubpictureControlSequence{} : table.sequences.front();
  result.decode.X1 = first.area.X1;
  result.decode.Y1 = first.area.Y1;
  result.decode.X2 = first.area.X2;
  result.decode.Y2 = first.area.Y2;
  result.colourWord = first.colourWord;
  result.contrastWord = first.contrastWord;

  // The order of checks decides which fault is reported: header, size, control table, area height,
  // field offsets, then runs cut at line ends.
  result.picture = SubpictureBitmap(AreaWidth(first.area), AreaHeight(first.area, damage));
  if (!table.sequences.empty()) {
    DecodeFields(unit, first, firstSequenceOffset, result.picture, damage);
  }
  // Effects are detected even for a damaged unit, from whatever changes were read.
  DetectEffects(result.decode, options, result.cut);
  if (damage.Any()) {
    result.damaged = true;
    result.damage = damage.Reason();
    Warn(log, unitName, damage);
  }
  return result;
}

}  // namespace tarvella
