// SPDX-License-Identifier: GPL-2.0-or-later
#include "script/script_values.h"

#include <fmt/format.h>

#include <array>

#include "media/timecode_text.h"
#include "script/script_types.h"

namespace tarvella {
namespace {

using T = ScriptTypes;

// One style's pair of words, the word for true first.
struct FlagPair {
  std::string_view yes;
  std::string_view no;
};

// Indexed by the FlagStyle value, so the order of these rows must follow the enum's numbering; row
// 1 is also the fallback for any unknown style.
constexpr std::array<FlagPair, 6> kFlagStyles = {{
    {"True", "False"},
    {T::kYes, T::kNo},
    {"TRUE", "FALSE"},
    {"YES", "NO"},
    {"Permitted", "Prohibited"},
    {"1", "0"},
}};

// The text of a code 0 or 1; any other code has none.
std::string_view OfTwo(int code, std::string_view zero, std::string_view one) {
  if (code == 0) {
    return zero;
  }
  return code == 1 ? one : std::string_view();
}

}  // namespace

std::string_view FlagText(bool flag, FlagStyle style) {
  return FlagText(flag, static_cast<int>(style));
}

std::string_view FlagText(bool flag, int style) {
  // A negative style becomes a very large index after the cast, so -1 falls back to row 1 just as
  // 6 does.
  const auto index = static_cast<std::size_t>(style);
  const FlagPair& pair = index < kFlagStyles.size() ? kFlagStyles[index] : kFlagStyles[1];
  return flag ? pair.yes : pair.no;
}

std::string IntegerText(std::int64_t value) {
  return std::to_string(value);
}

std::string TimeText(TTimeCode time) {
  return TimeCodeToScriptText(time);
}

std::string_view ResolutionText(int resolution) {
  return OfTwo(resolution, T::kNtsc, T::kPal);
}

std::string_view FrameRateText(int resolution) {
  return OfTwo(resolution, T::k30Fps, T::k25Fps);
}

std::string_view DropTypeText(int dropType) {
  return OfTwo(dropType, T::kDropFrame, T::kNonDropFrame);
}

std::string_view BitrateTypeText(int bitrateType) {
  return OfTwo(bitrateType, T::kConstant, T::kVariable);
}

std::string_view PictureSizeText(int sizeCode) {
  // The remainder keeps the sign of a negative code, so -5 stays -5 and takes the first entry,
  // while 130 gives 2 and picks entry 2.
  const int code = sizeCode % 128;
  if (code < 0 || code >= static_cast<int>(T::kPictureSizes.size())) {
    return T::kPictureSizes[0];
  }
  return T::kPictureSizes[static_cast<std::size_t>(code)];
}

std::string_view SubPictureTypeText(int type) {
  return type == 1 ? T::kMenu : std::string_view();
}

std::string_view ImageTypeText(int imageType) {
  return imageType == 1 ? T::kImage : std::string_view();
}

// A width of zero or below means no padding at all, so 7 at width -3 is written "7".
std::string ZeroPadded(std::int64_t value, int width) {
  // The sign counts towards the width: -42 at width 5 is "-0042".
  return fmt::format("{:0{}}", value, width > 0 ? width : 0);
}

std::string LeftShortened(std::string_view text, std::size_t length) {
  if (text.size() <= length) {
    return std::string(text);
  }
  // The result is `length` plus three characters long: "abcdef" at length 3 gives "...def", and at
  // length 0 gives just "...".
  return "..." + std::string(text.substr(text.size() - length));
}

}  // namespace tarvella
