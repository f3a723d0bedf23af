// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <string>

namespace tarvella {

// "(ID: 0x81)": the private stream 1 sub-stream of audio stream `number` of
// the given kind (the audio format number: 0 AC-3, 2 MPEG audio, 4 LPCM,
// 6 DTS). Any other kind gives "(ID: 0xUnknown stream ID)".
std::string StreamIdText(int kind, int number);

}  // namespace tarvella
