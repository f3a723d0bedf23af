// SPDX-License-Identifier: GPL-2.0-or-later
#include "ifo/stream_numbers.h"

namespace tarvella {

namespace {

constexpr int kSubpictureStreamMask = 0x3F;
constexpr int kFirstPgcStream = 1;
constexpr int kLastPgcStream = 32;
constexpr int kSubpictureStreams = 32;  // sub-streams 0x20 to 0x3F

enum ControlByte { kFourByThreeByte, kWideByte, kLetterboxByte, kPanScanByte };

// A view number comes from callers that count views 1 to 4; any other number
// names no control byte and so no stream, even for an available first stream.
bool IsKnownView(SubpictureView view) {
  return view >= SubpictureView::FourByThree && view <= SubpictureView::PanScan;
}

// Wide-screen domains that allow only letterbox use the wide and letterbox
// streams; a 4:3 domain uses only the 4:3 one; a domain that allows pan-scan
// uses every wide-screen stream but not the 4:3 one.
bool ViewUsedByDisplayType(int displayType, SubpictureView view) {
  switch (displayType) {
    case 1:
      return view == SubpictureView::Wide || view == SubpictureView::Letterbox;
    case 2:
      return view == SubpictureView::FourByThree;
    case 3:
    case 4:
      return view != SubpictureView::FourByThree;
    default:
      return true;
  }
}

std::uint8_t ControlByteOf(const SubpictureControlBytes& control, SubpictureView view) {
  switch (view) {
    case SubpictureView::FourByThree:
      return control[kFourByThreeByte];
    case SubpictureView::Wide:
      return control[kWideByte];
    case SubpictureView::Letterbox:
      return control[kLetterboxByte];
    case SubpictureView::PanScan:
      return control[kPanScanByte];
  }
  return 0;
}

// Physical stream 0 is written as all-zero numbers, which looks like an
// unused control; the availability flag of the 4:3 byte tells them apart.
bool NamesOnlyStreamZero(const SubpictureControlBytes& control) {
  const std::uint8_t fourByThree = control[kFourByThreeByte];
  return fourByThree != 0 && (fourByThree & kSubpictureStreamMask) == 0 &&
         control[kWideByte] == 0 && control[kLetterboxByte] == 0 && control[kPanScanByte] == 0;
}

// The stream number the control names for the view, before it is checked
// against the sub-streams that exist.
int NamedSubpictureStream(const SubpictureControlBytes& control, int stream, int displayType,
                          SubpictureView view) {
  if (stream < kFirstPgcStream || stream > kLastPgcStream || !IsKnownView(view) ||
      !ViewUsedByDisplayType(displayType, view)) {
    return -1;
  }
  const int number = ControlByteOf(control, view) & kSubpictureStreamMask;
  // An available first stream may name physical stream 0 in any view.
  if (stream == kFirstPgcStream && control[kFourByThreeByte] != 0) {
    return number;
  }
  // When pan-scan and letterbox are both allowed and the wide and letterbox
  // entries name the same stream, the pan-scan entry is not a stream of its own.
  const bool panScanSharesWideStream = displayType == 4 && view == SubpictureView::PanScan &&
                                       control[kWideByte] == control[kLetterboxByte];
  if (!panScanSharesWideStream && (number != 0 || NamesOnlyStreamZero(control))) {
    return number;
  }
  return -1;
}

}  // namespace

int AudioStreamNumber(std::uint16_t controlWord) {
  if (controlWord == 0) {
    return -1;
  }
  return (controlWord >> 8) & 0x07;
}

int SubpictureStreamNumber(const SubpictureControlBytes& control, int stream, int displayType,
                           SubpictureView view) {
  const int number = NamedSubpictureStream(control, stream, displayType, view);
  // Bit 5 of a control byte is reserved; a disc that sets it would name
  // sub-stream 0x40 or above, which carries no subpicture, and a stream list
  // indexed by the number would be overrun.
  return number < kSubpictureStreams ? number : -1;
}

}  // namespace tarvella
