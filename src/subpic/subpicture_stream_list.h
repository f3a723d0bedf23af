// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ifo/ifo_entry.h"
#include "ifo/pgc_info.h"
#include "ifo/stream_numbers.h"
#include "ifo/vob_domain.h"

namespace tarvella {

// The display category of a domain is its DisplayType() (video_attributes.h):
// 1 wide screen with letterbox only, 2 4:3, 3 pan-scan only, 4 pan-scan and
// letterbox. This is the text the stream list dialog shows after
// "Aspect Ratio: "; empty for any other number.
std::string_view DisplayCategoryText(int category);

// The decoded subpicture stream (0-31, sub-stream 0x20 + n) that program
// chain subpicture stream `pgcStream` (1-32) uses for the display mode
// `kind` in a domain of the given category, or nothing.
std::optional<int> DecodedStream(int pgcStream, const SubpictureControlBytes& control, int category,
                                 SubpictureView kind);

// One decoded sub-stream a program chain (or title set) uses.
struct SubpictureStreamEntry {
  int position = 0;   // from 1, as the stream folders number it
  int subStream = 0;  // 0x20 + decoded stream number
  std::string label;  // language name, at most kMaxLabelLength characters
  bool wide = false;
  bool letterbox = false;
  bool panScan = false;

  static constexpr std::size_t kMaxLabelLength = 20;

  bool HasDisplayMode() const { return wide || letterbox || panScan; }

  friend bool operator==(const SubpictureStreamEntry&, const SubpictureStreamEntry&) = default;
};

using SubpictureStreamList = std::vector<SubpictureStreamEntry>;

// The label of `subStream` in the list, or "Not Specified".
std::string StreamDescription(const SubpictureStreamList& streams, int subStream);

// The subpicture facts of one domain that the lists are built from.
struct SubpictureDomain {
  VobDomain domain = VobDomain::Titles;
  int category = 2;
  // The language code of every program chain subpicture stream the domain's
  // attributes describe (their count, at most 32).
  std::vector<std::uint16_t> languageCodes;
};

// The facts of the menus or the titles of an IFO entry (the VMG has menus only).
SubpictureDomain SubpictureDomainOf(const IfoEntry& entry, VobDomain domain);

// The streams one program chain of the domain uses, given its 32 subpicture
// stream controls, in ascending sub-stream order.
SubpictureStreamList BuildStreamList(
    const SubpictureDomain& domain, std::span<const std::uint32_t, kPgcSubpictureStreams> controls);

// The streams of a whole title set: the longest list among its program
// chains, completed from the others (see MergeTitleSetStreamLists).
SubpictureStreamList BuildTitleSetStreamList(const IfoEntry& titleSet);

// The merge step of BuildTitleSetStreamList over the lists of the title
// program chains in their order: the first longest list, padded with
// "Not Specified" entries for the sub-streams it lacks up to the highest one
// any list uses; an entry without display modes takes modes and label from
// the first entry of another list for the same sub-stream that has some.
SubpictureStreamList MergeTitleSetStreamLists(std::span<const SubpictureStreamList> lists);

}  // namespace tarvella
