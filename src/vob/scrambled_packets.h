// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

namespace tarvella {

// An encrypted (CSS) disc marks every elementary stream packet it scrambles
// in the packet's header: the PES scrambling control bits. The headers stay
// readable; the payloads cannot be demultiplexed into anything but noise.

// Whether a pack holds an elementary stream packet marked scrambled.
bool PackHoldsScrambledPacket(std::span<const std::uint8_t> pack);

// Whether any of the first `packs` packs of the VOB file is scrambled. A
// file that cannot be read is not: its readers report that themselves.
bool VobFileIsScrambled(const std::filesystem::path& vobFile, std::size_t packs = 1024);

// The first of the VOB files that is scrambled, if any.
std::optional<std::filesystem::path> FirstScrambledVobFile(
    const std::vector<std::filesystem::path>& vobFiles);

}  // namespace tarvella
