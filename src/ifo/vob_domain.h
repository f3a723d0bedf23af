// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

namespace tarvella {

// The two halves of an IFO entry's VOB data, numbered as the processing
// driver hands them to a demultiplexer: the menus (the VMG menus or the
// menus of a title set) and the titles of a title set.
enum class VobDomain : int { Menus = 1, Titles = 2 };

}  // namespace tarvella
