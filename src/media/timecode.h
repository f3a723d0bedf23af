// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>
#include <span>

namespace tarvella {

// Hours, minutes, seconds and frames as four plain (not BCD) bytes in this
// order. The frame rate is not part of it: it travels beside the time code,
// or is the default frame rate of the disc.
//
// Fields are normally in range (frames below the nominal rate), but a
// conversion from milliseconds may leave the frames at the nominal rate.
struct TTimeCode {
  std::uint8_t Hours = 0;
  std::uint8_t Minutes = 0;
  std::uint8_t Seconds = 0;
  std::uint8_t Frames = 0;

  friend bool operator==(const TTimeCode&, const TTimeCode&) = default;
};
static_assert(sizeof(TTimeCode) == 4, "a time code is stored as four bytes");

// A time code stored as one little-endian 32-bit integer: Hours in bits 0-7,
// Minutes 8-15, Seconds 16-23, Frames 24-31.
std::uint32_t PackTimeCode(TTimeCode time);
TTimeCode UnpackTimeCode(std::uint32_t packed);

// A DVD playback time (BCD hours, minutes, seconds, and frames with the rate
// in bits 7-6). The rate bits are dropped; a byte that is not valid BCD
// gives 0.
TTimeCode BcdToTimeCode(std::span<const std::uint8_t, 4> playbackTime);

// Milliseconds to a time code. At 29.97 the time code counts 30-frame
// seconds, so it runs behind real time (60000 ms give 00:00:59.28). A
// negative time negates the hours byte. NaN and infinities give 00:00:00.00.
TTimeCode MsToTimeCode(double rate, double ms);

// A frame count to real-time seconds and frames: at 29.97, 2997 frames make
// 100 seconds (this is not drop-frame time code). Hours keep their low byte.
// A rate that is not a positive number of hundredths gives 00:00:00.00.
TTimeCode FramesToTimeCode(std::uint32_t frames, double rate);

// The inverse count; values beyond the 32-bit range saturate.
std::uint32_t TimeCodeToFrames(TTimeCode time, double rate);

// The sum with carries from frames up to hours (whose byte wraps).
TTimeCode AddTimeCodes(TTimeCode a, TTimeCode b, double rate);

// One frame on, wrapping 23:59:59 to zero; one frame back, where hours do
// not go below zero (00:00:00.00 goes to 00:59:59 and the last frame).
void IncTimeCode(TTimeCode& time, double rate);
void DecTimeCode(TTimeCode& time, double rate);

// The time code of the last frame of a stream of `total` units at
// `perSecond` units per second (an audio file's bytes and byte rate). At a
// 30-frame rate, `realtime` chooses real seconds over non-drop time code.
// An empty stream, or no units per second, gives 00:00:00.00, as does a
// rate other than 25, 29.97 or 30.
TTimeCode SizeToTimeCode(bool realtime, double rate, double perSecond, std::int64_t total);
// With a whole number of units per second, always as non-drop time code.
TTimeCode SizeToTimeCode(std::int64_t perSecond, std::int64_t total);

// The same operations at the default frame rate of the disc.
std::uint32_t TimeCodeToFrames(TTimeCode time);
TTimeCode FramesToTimeCode(std::uint32_t frames);
TTimeCode AddTimeCodes(TTimeCode a, TTimeCode b);
void IncTimeCode(TTimeCode& time);

// later − earlier, counted in whole frames at 25 or 30 (the default rate
// rounded). An earlier time that lies after the later one gives 00:00:00.00.
TTimeCode SubtractTimeCodes(TTimeCode later, TTimeCode earlier);

}  // namespace tarvella
