// SPDX-License-Identifier: GPL-2.0-or-later
#include "subpic/subpicture_control_sequence.h"

#include <array>
#include <cmath>

#include "media/byte_reader.h"
#include "media/frame_rate.h"
#include "subpic/subpicture_time.h"

namespace tarvella {

namespace {

enum Command : std::uint8_t {
  kForcedStart = 0x00,
  kStartDisplay = 0x01,
  kStopDisplay = 0x02,
  kSetColour = 0x03,
  kSetContrast = 0x04,
  kSetArea = 0x05,
  kSetFieldOffsets = 0x06,
  kChangeColourContrast = 0x07,
  kEndOfCommands = 0xFF,
};

// Delays count units of 1024 ticks of the 90 kHz clock.
std::uint32_t DelayToMs(std::uint16_t delay) {
  // For example, delay 90 gives 90 × 1024 / 90 = 1024 ms, and delay 1 gives 11 ms after
  // truncation. The widest delay, 65535 × 1024, fits in 32 bits.
  return std::uint32_t{delay} * 1024u / 90u;
}

SubpictureArea AreaFromBytes(const std::array<std::uint8_t, 6>& b) {
  SubpictureArea area;
  // Two 12-bit values are packed into three bytes: 0x12 0x34 0x56 gives X1 = 0x123 and X2 = 0x456.
  area.X1 = std::uint32_t{b[0]} << 4 | b[1] >> 4;
  area.X2 = (std::uint32_t{b[1]} & 0x0F) << 8 | b[2];
  area.Y1 = std::uint32_t{b[3]} << 4 | b[4] >> 4;
  area.Y2 = (std::uint32_t{b[4]} & 0x0F) << 8 | b[5];
  return area;
}

// Reads the commands of one sequence into `sequence` and `table`.
class SequenceParser {
 public:
  SequenceParser(ByteReader& reader, const SubpictureDecodeOptions& options,
                 SubpictureControlTable& table)
      : reader_(reader), options_(options), table_(table) {}

  // False when a command's operand does not fit in the unit.
  bool Parse(SubpictureControlSequence& sequence) {
    // A sequence that runs out of bytes before 0xFF still counts as complete.
    while (reader_.Remaining() > 0) {
      const std::uint8_t command = reader_.U8();
      if (command == kEndOfCommands) {
        return true;
      }
      if (!Apply(command, sequence)) {
        return false;
      }
    }
    return true;
  }

 private:
  // Each operand size is checked before it is read, so a short operand ends the walk as damage
  // instead of reading past the unit.
  bool Fits(std::size_t operandSize) const { return reader_.Remaining() >= operandSize; }

  bool Apply(std::uint8_t command, SubpictureControlSequence& sequence) {
    switch (command) {
      case kForcedStart:
        // A forced start also starts display, and it marks the whole table as forced.
        sequence.displayState = 1;
        table_.forced = true;
        return true;
      case kStartDisplay:
        sequence.displayState = 1;
        return true;
      case kStopDisplay:
        StopDisplay(sequence);
        return true;
      case kSetColour:
        if (!Fits(2)) {
          return false;
        }
        sequence.colourWord = reader_.U16();
        return true;
      case kSetContrast:
        if (!Fits(2)) {
          return false;
        }
        SetContrast(sequence, reader_.U16());
        return true;
      case kSetArea:
        if (!Fits(6)) {
          return false;
        }
        SetArea(sequence, AreaFromBytes(reader_.Bytes<6>()));
        return true;
      case kSetFieldOffsets:
        if (!Fits(4)) {
          return false;
        }
        sequence.topFieldOffset = reader_.U16();
        sequence.bottomFieldOffset = reader_.U16();
        return true;
      case kChangeColourContrast:
        return SkipChangeColourContrast();
      // Only the command byte is consumed here, so the next byte is read as a command.
      default:
        // Unknown bytes are passed over one at a time.
        return true;
    }
  }

  void StopDisplay(SubpictureControlSequence& sequence) {
    sequence.displayState = 2;
    // NTSC time codes count 30-frame seconds, so the real delay is
    // shortened to keep the end on the time code's clock.
    if (IsNtscRate(options_.frameRate)) {
      // For example, 2000 ms becomes 1998 ms.
      sequence.delayMs =
          static_cast<std::uint32_t>(std::nearbyint(static_cast<double>(sequence.delayMs) * 0.999));
    }
    // Each stop-display overwrites endTime, so the last one read in the walk sets it.
    table_.endTime = SubpictureMsToTimeCode(sequence.delayMs, options_.frameRate);
  }

  void SetContrast(SubpictureControlSequence& sequence, std::uint16_t word) {
    if (!options_.parseFade) {
      // The operand has already been read by the caller, so it is consumed and then replaced by
      // the options' word, and no change is recorded.
      sequence.contrastWord = options_.OptionContrastWord();
      return;
    }
    sequence.contrastWord = word;
    // The change is timed by the delay of the sequence that holds it.
    table_.contrastChanges.push_back({word, sequence.delayMs});
  }

  void SetArea(SubpictureControlSequence& sequence, const SubpictureArea& area) {
    sequence.area = area;
    if (options_.parseScroll) {
      // The contrast recorded is the sequence's word at this point: the default, or one set
      // earlier in the same sequence.
      table_.areaChanges.push_back({area, sequence.contrastWord, sequence.delayMs});
    }
  }

  // The command's size counts its own two bytes; its content is not used.
  bool SkipChangeColourContrast() {
    if (!Fits(2)) {
      return false;
    }
    const std::uint16_t size = reader_.U16();
    // A size below 2 cannot count its own bytes; a size of 6, for example, skips 4 content bytes.
    if (size < 2 || !Fits(size - 2u)) {
      return false;
    }
    reader_.Skip(size - 2u);
    return true;
  }

  ByteReader& reader_;
  const SubpictureDecodeOptions& options_;
  SubpictureControlTable& table_;
};

}  // namespace

SubpictureControlTable ReadControlSequences(std::span<const std::uint8_t> unit,
                                            std::uint16_t firstOffset,
                                            const SubpictureDecodeOptions& options) {
  SubpictureControlTable table;
  // The sequence is kept across loop turns, so colour, area and field offsets carry over; only the
  // display state and contrast are reset below.
  SubpictureControlSequence sequence;
  std::size_t offset = firstOffset;
  ByteReader reader(unit);
  while (true) {
    // The cap is checked before reading, so at most kMaxSequences sequences are stored.
    if (table.sequences.size() == SubpictureControlTable::kMaxSequences) {
      table.damage = "more than 4096 control sequences";
      break;
    }
    reader.Seek(offset);
    sequence.delayMs = DelayToMs(reader.U16());
    sequence.nextOffset = reader.U16();
    // If the reader reports an overrun after the two header reads, the walk stops here with
    // damage.
    if (reader.Overrun()) {
      table.damage = "control sequence outside the unit";
      break;
    }
    sequence.displayState = 1;
    sequence.contrastWord = SubpictureControlSequence::kDefaultContrastWord;
    const bool complete = SequenceParser(reader, options, table).Parse(sequence);
    // A sequence is stored even when its commands stop early, so the commands read before the
    // damage are kept.
    table.sequences.push_back(sequence);
    if (!complete) {
      table.damage = "command operand past the end of the unit";
      break;
    }
    // The last sequence points to itself; one that points back would
    // start a loop.
    if (sequence.nextOffset < offset) {
      table.damage = "a control sequence points back at an earlier one";
    }
    // An equal offset ends the walk normally, and a smaller one ends it after recording damage.
    // Only strictly rising offsets continue, so the walk cannot loop.
    if (sequence.nextOffset <= offset) {
      break;
    }
    offset = sequence.nextOffset;
  }
  return table;
}

}  // namespace tarvella
