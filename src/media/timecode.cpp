// SPDX-License-Identifier: GPL-2.0-or-later
#include "media/timecode.h"

#include <cmath>
#include <limits>

#include "media/frame_rate.h"

namespace tarvella {

namespace {

constexpr double kMsPerHour = 3'600'000.0;
constexpr double kMsPerMinute = 60'000.0;
constexpr double kMsPerSecond = 1000.0;
// At 29.97 the time code counts 30 frames a second, so a real second holds
// 0.999 time code seconds.
constexpr double kNtscTimeCodeSecond = 0.999;

// Nearest integer with ties to even, the processor's own rounding of a real;
// std::round would take ties away from zero and move many results.
double RoundEven(double x) {
  return std::nearbyint(x);
}

// The low byte of the integer part, as storing an integer into a byte field
// keeps it. Taken with exact real arithmetic: converting an out-of-range real
// to an integer type is undefined.
std::uint8_t LowByte(double x) {
  if (!std::isfinite(x)) {
    return 0;
  }
  double byte = std::fmod(std::trunc(x), 256.0);
  if (byte < 0.0) {
    byte += 256.0;
  }
  return static_cast<std::uint8_t>(byte);
}

std::uint32_t SaturatedUInt32(double x) {
  constexpr auto kMax = std::numeric_limits<std::uint32_t>::max();
  if (!(x > 0.0)) {
    return 0;
  }
  if (x >= static_cast<double>(kMax)) {
    return kMax;
  }
  return static_cast<std::uint32_t>(x);
}

// The rate in hundredths of a frame per second (2500, 2997, 3000): frames are
// carried into seconds in this unit so that 29.97 needs no real arithmetic.
// 0 for a rate that has no positive number of hundredths.
std::uint32_t RateHundredths(double rate) {
  const double hundredths = RoundEven(rate * 100.0);
  if (!(hundredths >= 1.0 && hundredths <= 1e9)) {
    return 0;
  }
  return static_cast<std::uint32_t>(hundredths);
}

std::uint8_t FromBcd(std::uint8_t bcd) {
  const int tens = bcd >> 4;
  const int units = bcd & 0x0F;
  if (tens > 9 || units > 9) {
    return 0;
  }
  return static_cast<std::uint8_t>(tens * 10 + units);
}

TTimeCode TimeCodeOfSeconds(std::uint64_t seconds, std::uint8_t frames) {
  return {static_cast<std::uint8_t>(seconds / 3600), static_cast<std::uint8_t>(seconds / 60 % 60),
          static_cast<std::uint8_t>(seconds % 60), frames};
}

// Frame counts beyond 32 bits belong to no real stream; they saturate rather
// than wrap into a small time.
TTimeCode FramesToTimeCodeSaturated(double frames, double rate) {
  return FramesToTimeCode(SaturatedUInt32(frames), rate);
}

// The last frame of `total` units: whole seconds counted at `rate` frames,
// the rest in frames of `perFrame` units, minus one because the first frame
// is frame 0. Less than half a frame of units has no last frame and clamps
// to the first.
TTimeCode LastFrameTimeCode(double total, double perSecond, double perFrame, double rate) {
  const double wholeSeconds = std::trunc(total / perSecond);
  const double rest = total - wholeSeconds * perSecond;
  const double frames = RoundEven(rest / perFrame) - 1.0 + RoundEven(wholeSeconds * rate);
  return FramesToTimeCodeSaturated(frames, rate);
}

}  // namespace

std::uint32_t PackTimeCode(TTimeCode time) {
  return std::uint32_t{time.Hours} | std::uint32_t{time.Minutes} << 8 |
         std::uint32_t{time.Seconds} << 16 | std::uint32_t{time.Frames} << 24;
}

TTimeCode UnpackTimeCode(std::uint32_t packed) {
  return {static_cast<std::uint8_t>(packed), static_cast<std::uint8_t>(packed >> 8),
          static_cast<std::uint8_t>(packed >> 16), static_cast<std::uint8_t>(packed >> 24)};
}

TTimeCode BcdToTimeCode(std::span<const std::uint8_t, 4> playbackTime) {
  // Bits 7-6 of the frame byte hold the disc's frame rate; the rate always
  // comes from the default frame rate instead.
  const auto frames = static_cast<std::uint8_t>(playbackTime[3] & 0x3F);
  return {FromBcd(playbackTime[0]), FromBcd(playbackTime[1]), FromBcd(playbackTime[2]),
          FromBcd(frames)};
}

TTimeCode MsToTimeCode(double rate, double ms) {
  if (!std::isfinite(ms)) {
    return {};
  }
  const double v = ms >= 0.0 ? ms + 0.5 : ms - 0.5;
  double a = std::fabs(v);
  if (IsNtscRate(rate)) {
    a *= kNtscTimeCodeSecond;
  }

  TTimeCode time;
  time.Hours = LowByte(a / kMsPerHour);
  if (v <= 0.0) {
    time.Hours = static_cast<std::uint8_t>(-time.Hours);
  }
  // n is an integral real: fmod on it is exact and, unlike a 64-bit integer,
  // cannot overflow for absurd inputs.
  const double n = RoundEven(a);
  time.Minutes = static_cast<std::uint8_t>(std::fmod(n, kMsPerHour) / kMsPerMinute);
  time.Seconds = static_cast<std::uint8_t>(std::fmod(n, kMsPerMinute) / kMsPerSecond);

  // 30-frame rates use whole milliseconds; other rates keep the fraction.
  const double msInSecond = IsThirtyFrameFamily(rate)
                                ? std::fmod(n, kMsPerSecond)
                                : std::fmod(RoundEven(a * 1000.0), 1'000'000.0) / 1000.0;
  // No carry into the seconds: the frames may reach the nominal rate.
  time.Frames = LowByte(RoundEven(msInSecond * rate / kMsPerSecond));
  return time;
}

TTimeCode FramesToTimeCode(std::uint32_t frames, double rate) {
  const std::uint64_t hundredths = RateHundredths(rate);
  if (hundredths == 0) {
    return {};
  }
  // 64 bits, because frames x 100 leaves 32 bits after some 400 hours.
  const std::uint64_t scaled = std::uint64_t{frames} * 100;
  std::uint64_t seconds = scaled / hundredths;
  double frame = RoundEven(static_cast<double>(scaled % hundredths) / 100.0);
  if (frame == RoundEven(rate)) {
    frame = 0.0;
    ++seconds;
  }
  return TimeCodeOfSeconds(seconds, LowByte(frame));
}

std::uint32_t TimeCodeToFrames(TTimeCode time, double rate) {
  const double seconds = time.Hours * 3600.0 + time.Minutes * 60.0 + time.Seconds;
  return SaturatedUInt32(RoundEven(seconds * rate) + time.Frames);
}

TTimeCode AddTimeCodes(TTimeCode a, TTimeCode b, double rate) {
  const std::uint32_t hundredths = RateHundredths(rate);
  if (hundredths == 0) {
    return {};
  }
  const std::uint32_t frames = (a.Frames + b.Frames) * 100u;
  TTimeCode sum;
  sum.Frames = LowByte(RoundEven((frames % hundredths) / 100.0));
  std::uint32_t carry = frames / hundredths;

  const std::uint32_t seconds = a.Seconds + b.Seconds + carry;
  sum.Seconds = static_cast<std::uint8_t>(seconds % 60);
  carry = seconds / 60;

  const std::uint32_t minutes = carry + a.Minutes + b.Minutes;
  sum.Minutes = static_cast<std::uint8_t>(minutes % 60);
  carry = minutes / 60;

  sum.Hours = static_cast<std::uint8_t>(carry + a.Hours + b.Hours);
  return sum;
}

void IncTimeCode(TTimeCode& time, double rate) {
  if (time.Frames != RoundEven(rate) - 1.0) {
    ++time.Frames;
    return;
  }
  time.Frames = 0;
  if (time.Seconds != 59) {
    ++time.Seconds;
    return;
  }
  time.Seconds = 0;
  if (time.Minutes != 59) {
    ++time.Minutes;
    return;
  }
  time.Minutes = 0;
  time.Hours = time.Hours != 23 ? static_cast<std::uint8_t>(time.Hours + 1) : 0;
}

void DecTimeCode(TTimeCode& time, double rate) {
  if (time.Frames != 0) {
    --time.Frames;
    return;
  }
  time.Frames = LowByte(RoundEven(rate - 1.0));
  if (time.Seconds != 0) {
    --time.Seconds;
    return;
  }
  time.Seconds = 59;
  if (time.Minutes != 0) {
    --time.Minutes;
    return;
  }
  time.Minutes = 59;
  if (time.Hours != 0) {
    --time.Hours;
  }
}

TTimeCode SizeToTimeCode(bool realtime, double rate, double perSecond, std::int64_t total) {
  if (!(perSecond > 0.0)) {
    return {};
  }
  const auto amount = static_cast<double>(total);
  if (IsPalRate(rate)) {
    return LastFrameTimeCode(amount, perSecond, perSecond / rate, rate);
  }
  if (RoundEven(rate) != kNonDropFrameRate) {
    return {};
  }
  if (realtime) {
    return LastFrameTimeCode(amount, perSecond, perSecond / kNtscFrameRate, rate);
  }
  // Non-drop time code runs 30 frames to the time code second, and a time
  // code second lasts 30 / 29.97 real seconds.
  const double perTimeCodeSecond = perSecond * kNonDropFrameRate / kNtscFrameRate;
  return LastFrameTimeCode(amount, perTimeCodeSecond, perTimeCodeSecond / kNonDropFrameRate,
                           kNonDropFrameRate);
}

TTimeCode SizeToTimeCode(std::int64_t perSecond, std::int64_t total) {
  return SizeToTimeCode(false, kNonDropFrameRate, static_cast<double>(perSecond), total);
}

std::uint32_t TimeCodeToFrames(TTimeCode time) {
  return TimeCodeToFrames(time, DefaultFrameRate());
}

TTimeCode FramesToTimeCode(std::uint32_t frames) {
  return FramesToTimeCode(frames, DefaultFrameRate());
}

TTimeCode AddTimeCodes(TTimeCode a, TTimeCode b) {
  return AddTimeCodes(a, b, DefaultFrameRate());
}

void IncTimeCode(TTimeCode& time) {
  IncTimeCode(time, DefaultFrameRate());
}

TTimeCode SubtractTimeCodes(TTimeCode later, TTimeCode earlier) {
  // Whole frames only: an NTSC disc is counted at 30 here.
  const double rate = RoundEven(DefaultFrameRate());
  const std::int64_t difference =
      std::int64_t{TimeCodeToFrames(later, rate)} - TimeCodeToFrames(earlier, rate);
  // A negative count would wrap to a time of hundreds of hours; an earlier
  // time after the later one leaves no time between them.
  return FramesToTimeCode(difference > 0 ? static_cast<std::uint32_t>(difference) : 0u, rate);
}

}  // namespace tarvella
