// SPDX-License-Identifier: GPL-2.0-or-later
#include "subpic/subpicture_stream_list.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "ifo/language_codes.h"
#include "ifo/subpicture_attributes.h"
#include "ifo/video_attributes.h"

namespace tarvella {

namespace {

// Slots are indexed by decoded stream number 0-31, and slot n becomes sub-stream kFirstSubStream +
// n, so slot 5 is sub-stream 0x25.
constexpr int kDecodedStreams = 32;
constexpr int kFirstSubStream = 0x20;
// Keeps the low six bits of a control byte, so a stream number runs 0-63 whatever the byte's upper
// bits hold.
constexpr int kStreamNumberMask = 0x3F;
constexpr std::string_view kNotSpecified = "Not Specified";

constexpr std::array<SubpictureView, 4> kKinds = {SubpictureView::FourByThree, SubpictureView::Wide,
                                                  SubpictureView::Letterbox,
                                                  SubpictureView::PanScan};

// Indices into SubpictureControlBytes: byte 0 serves 4:3, 1 wide, 2 letterbox and 3 pan-scan.
enum ControlByte { kFourByThreeByte, kWideByte, kLetterboxByte, kPanScanByte };

// One decoded stream while the list of a program chain is built.
struct Slot {
  // An empty label keeps the slot out of the list; Entries skips it.
  std::string label;
  bool wide = false;
  bool letterbox = false;
  bool panScan = false;
};

using Slots = std::array<Slot, kDecodedStreams>;

// Builds the list of one program chain in three passes over slots_. Build runs them in this order
// because Entries reads the labels and flags that the first two passes wrote.
class ProgramChainStreams {
 public:
  ProgramChainStreams(const SubpictureDomain& domain,
                      std::span<const std::uint32_t, kPgcSubpictureStreams> controls)
      : domain_(domain), controls_(controls) {}

  SubpictureStreamList Build() {
    MarkDisplayModes();
    LabelStreams();
    return Entries();
  }

 private:
  // Program chain streams count from 1 and controls_ from 0, so stream 1 reads controls_[0].
  SubpictureControlBytes Control(int pgcStream) const {
    return SplitSubpictureControl(controls_[static_cast<std::size_t>(pgcStream - 1)]);
  }

  // Only streams with a language code get labels, capped at 32 so that languageCodes and controls_
  // stay in range.
  int StreamCount() const {
    return static_cast<int>(
        std::min<std::size_t>(domain_.languageCodes.size(), kPgcSubpictureStreams));
  }

  std::optional<int> Decoded(int pgcStream, SubpictureView kind) const {
    return DecodedStream(pgcStream, Control(pgcStream), domain_.category, kind);
  }

  // A control byte names streams up to 63; only 32 carry subpictures.
  Slot* SlotNamedBy(std::uint8_t controlByte) {
    // A byte of 0x45 names slot 5; a byte of 0x25 names stream 37, which has no slot, so nullptr
    // comes back.
    const int number = controlByte & kStreamNumberMask;
    return number < kDecodedStreams ? &slots_[static_cast<std::size_t>(number)] : nullptr;
  }

  // The member pointer picks which flag to set; bytes naming streams 32-63 set nothing.
  void Mark(std::uint8_t controlByte, bool Slot::*mode) {
    if (Slot* slot = SlotNamedBy(controlByte)) {
      slot->*mode = true;
    }
  }

  // Every available program chain stream marks the display modes its
  // wide-screen numbers serve; a 4:3 domain has none.
  void MarkDisplayModes() {
    // Walks all 32 controls, not just StreamCount(), and skips any control whose 4:3 byte is zero.
    for (int pgcStream = 1; pgcStream <= kPgcSubpictureStreams; ++pgcStream) {
      const SubpictureControlBytes control = Control(pgcStream);
      if (control[kFourByThreeByte] == 0) {
        continue;
      }
      const int category = domain_.category;
      // Category 1 marks letterbox and wide, 3 marks wide and pan-scan, 4 marks all three, and 2
      // marks none.
      if (category == 1 || category == 4) {
        Mark(control[kLetterboxByte], &Slot::letterbox);
      }
      if (category == 1 || category == 3 || category == 4) {
        Mark(control[kWideByte], &Slot::wide);
      }
      if (category == 3 || category == 4) {
        Mark(control[kPanScanByte], &Slot::panScan);
      }
    }
  }

  // True when any other labelled program chain stream uses `decoded` in any display mode.
  bool OtherStreamRefersTo(int pgcStream, int decoded) const {
    for (int other = 1; other <= StreamCount(); ++other) {
      if (other == pgcStream) {
        continue;
      }
      for (SubpictureView kind : kKinds) {
        if (Decoded(other, kind) == decoded) {
          return true;
        }
      }
    }
    return false;
  }

  std::string LabelOf(int pgcStream) const {
    std::string label =
        LanguageName(domain_.languageCodes[static_cast<std::size_t>(pgcStream - 1)], false);
    // Cut to kMaxLabelLength (20) bytes; a 25-byte name keeps its first 20.
    if (label.size() > SubpictureStreamEntry::kMaxLabelLength) {
      label.resize(SubpictureStreamEntry::kMaxLabelLength);
    }
    return label;
  }

  // Each stream takes the language of the program chain stream that uses
  // it. In titles two program chain streams may share one decoded stream
  // (a language shown in different display modes); the first one names it.
  void LabelStreams() {
    for (int pgcStream = 1; pgcStream <= StreamCount(); ++pgcStream) {
      // Reset for each program chain stream so that a stream using one decoded stream in several
      // modes labels it only once.
      std::array<bool, kDecodedStreams> taken{};
      bool usesAnyStream = false;
      for (SubpictureView kind : kKinds) {
        const std::optional<int> decoded = Decoded(pgcStream, kind);
        if (!decoded) {
          continue;
        }
        usesAnyStream = true;
        const auto index = static_cast<std::size_t>(*decoded);
        if (taken[index]) {
          continue;
        }
        taken[index] = true;
        Slot& slot = slots_[index];
        // In menus the last stream that uses a slot names it. In titles, if streams 1 and 2 both
        // use decoded stream 0, stream 1 labels the empty slot. Stream 2 then finds a label and
        // stream 1 still referring to it, so stream 1's name stays.
        if (domain_.domain == VobDomain::Menus || slot.label.empty() ||
            !OtherStreamRefersTo(pgcStream, *decoded)) {
          slot.label = LabelOf(pgcStream);
        }
      }
      // The slots count from 0, the program chain streams from 1: an unused
      // stream keeps the place of the decoded stream it would have had.
      Slot& ownSlot = slots_[static_cast<std::size_t>(pgcStream - 1)];
      // If stream 3 uses no decoded stream and slot 2 is still unlabelled, slot 2 becomes "Not
      // Specified" and is listed as sub-stream 0x22.
      if (!usesAnyStream && ownSlot.label.empty()) {
        ownSlot.label = kNotSpecified;
      }
    }
  }

  SubpictureStreamList Entries() const {
    SubpictureStreamList list;
    // Walking slots in number order gives ascending sub-streams. Positions count only the kept
    // entries: with slots 0 and 2 labelled, they are 1 (0x20) and 2 (0x22).
    for (int number = 0; number < kDecodedStreams; ++number) {
      const Slot& slot = slots_[static_cast<std::size_t>(number)];
      if (slot.label.empty()) {
        continue;
      }
      list.push_back({static_cast<int>(list.size()) + 1, kFirstSubStream + number, slot.label,
                      slot.wide, slot.letterbox, slot.panScan});
    }
    return list;
  }

  // A reference: the builder must not outlive the SubpictureDomain it was given.
  const SubpictureDomain& domain_;
  std::span<const std::uint32_t, kPgcSubpictureStreams> controls_;
  // Value-initialised, so every label starts empty and every flag false.
  Slots slots_{};
};

std::vector<std::uint16_t> LanguagesOf(const StreamAttributeView& attributes) {
  // A negative stream count gives no codes, and one above the records present is cut to the
  // records present.
  const int count =
      std::clamp(attributes.SubpictureStreamCount(), 0, attributes.SubpictureRecords());
  std::vector<std::uint16_t> codes;
  for (int index = 0; index < count; ++index) {
    codes.push_back(
        DecodeSubpictureAttributes(attributes.SubpictureAttributes(index)).languageCode);
  }
  return codes;
}

// Returns the first entry with that sub-stream, or nullptr. The pointer is valid only while the
// list is not resized.
const SubpictureStreamEntry* FindSubStream(const SubpictureStreamList& list, int subStream) {
  const auto found = std::find_if(list.begin(), list.end(), [subStream](const auto& entry) {
    return entry.subStream == subStream;
  });
  return found == list.end() ? nullptr : &*found;
}

}  // namespace

std::string_view DisplayCategoryText(int category) {
  switch (category) {
    case 1:
      return "16 x 9";
    case 2:
      return "4 x 3";
    case 3:
      return "4 x 3 P&S Only Pan";
    case 4:
      return "4 x 3 P&S Both Pan + Letter";
    default:
      return {};
  }
}

std::optional<int> DecodedStream(int pgcStream, const SubpictureControlBytes& control, int category,
                                 SubpictureView kind) {
  const int number = SubpictureStreamNumber(control, pgcStream, category, kind);
  // A negative number from SubpictureStreamNumber means this stream has no decoded stream for
  // `kind`.
  if (number < 0) {
    return std::nullopt;
  }
  return number;
}

SubpictureDomain SubpictureDomainOf(const IfoEntry& entry, VobDomain domain) {
  SubpictureDomain result;
  result.domain = domain;
  const StreamAttributeView attributes = entry.StreamAttributes(domain);
  result.category = DisplayType(DecodeVideoAttributes(attributes.VideoAttributeWord()));
  result.languageCodes = LanguagesOf(attributes);
  return result;
}

SubpictureStreamList BuildStreamList(
    const SubpictureDomain& domain,
    std::span<const std::uint32_t, kPgcSubpictureStreams> controls) {
  return ProgramChainStreams(domain, controls).Build();
}

SubpictureStreamList MergeTitleSetStreamLists(std::span<const SubpictureStreamList> lists) {
  if (lists.empty()) {
    return {};
  }
  std::size_t kept = 0;
  int highestSubStream = 0;
  for (std::size_t index = 0; index < lists.size(); ++index) {
    // Only a strictly longer list replaces the kept one, so on a tie the earliest wins: with sizes
    // 2, 3, 3, list 1 is kept.
    if (lists[index].size() > lists[kept].size()) {
      kept = index;
    }
    for (const SubpictureStreamEntry& entry : lists[index]) {
      highestSubStream = std::max(highestSubStream, entry.subStream);
    }
  }

  SubpictureStreamList merged = lists[kept];
  // Pads from the highest sub-stream down, so padding is not in ascending order. If the kept list
  // has 0x20 and 0x22 and the highest is 0x23, then 0x23 is added at position 3 and 0x21 at
  // position 4.
  for (int subStream = highestSubStream; subStream >= kFirstSubStream; --subStream) {
    if (FindSubStream(merged, subStream) == nullptr) {
      merged.push_back(
          {static_cast<int>(merged.size()) + 1, subStream, std::string(kNotSpecified)});
    }
  }

  for (SubpictureStreamEntry& entry : merged) {
    // Entries that already have display modes, or have no label, are left alone; padded "Not
    // Specified" entries can still take modes.
    if (entry.label.empty() || entry.HasDisplayMode()) {
      continue;
    }
    for (std::size_t index = 0; index < lists.size(); ++index) {
      // The kept list is never searched, and the first list in order that has modes for this
      // sub-stream wins. Position and sub-stream stay the same.
      const SubpictureStreamEntry* other =
          index == kept ? nullptr : FindSubStream(lists[index], entry.subStream);
      if (other != nullptr && other->HasDisplayMode()) {
        entry.label = other->label;
        entry.wide = other->wide;
        entry.letterbox = other->letterbox;
        entry.panScan = other->panScan;
        break;
      }
    }
  }
  return merged;
}

SubpictureStreamList BuildTitleSetStreamList(const IfoEntry& titleSet) {
  // The VMG has no title domain, so it has no title streams.
  if (titleSet.IsVmg()) {
    return {};
  }
  const SubpictureDomain domain = SubpictureDomainOf(titleSet, VobDomain::Titles);
  std::vector<SubpictureStreamList> lists;
  // One list per title program chain, in search-table order; with none, the merge returns an empty
  // list.
  for (const PgcSearchEntry& title : titleSet.vts.titlePgcs.entries) {
    lists.push_back(BuildStreamList(domain, title.pgc.subpictureStreamControl));
  }
  return MergeTitleSetStreamLists(lists);
}

std::string StreamDescription(const SubpictureStreamList& streams, int subStream) {
  // Linear search; the first entry with the sub-stream gives the label.
  for (const SubpictureStreamEntry& stream : streams) {
    if (stream.subStream == subStream) {
      return stream.label;
    }
  }
  return "Not Specified";
}

}  // namespace tarvella
