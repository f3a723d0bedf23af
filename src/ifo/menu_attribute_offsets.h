// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstddef>

#include "ifo/stream_attribute_view.h"

namespace tarvella::ifo_layout {

// Where VMGI_MAT and VTSI_MAT keep their menu stream attributes (the same
// place in both) and where VTSI_MAT keeps the title stream attributes.
inline constexpr std::size_t kMenuVideo = 0x100;
inline constexpr std::size_t kMenuAudioCount = 0x102;
inline constexpr std::size_t kMenuAudio = 0x104;
inline constexpr std::size_t kMenuSubpictureCount = 0x154;
inline constexpr std::size_t kMenuSubpicture = 0x156;
inline constexpr std::size_t kTitleVideo = 0x200;
inline constexpr std::size_t kTitleAudioCount = 0x202;
inline constexpr std::size_t kTitleAudio = 0x204;
inline constexpr std::size_t kTitleSubpictureCount = 0x254;
inline constexpr std::size_t kTitleSubpicture = 0x256;

inline constexpr StreamAttributeLayout kMenuAttributes{
    kMenuVideo, kMenuAudioCount, kMenuAudio, 8, kMenuSubpictureCount, kMenuSubpicture, 28};
inline constexpr StreamAttributeLayout kTitleAttributes{
    kTitleVideo, kTitleAudioCount, kTitleAudio, 8, kTitleSubpictureCount, kTitleSubpicture, 32};

// Start sectors of the tables, in the order of the header.
inline constexpr std::size_t kFirstTableSector = 0xC0;

}  // namespace tarvella::ifo_layout
