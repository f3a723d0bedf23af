// SPDX-License-Identifier: GPL-2.0-or-later
#include "video/frame_counter.h"

#include <algorithm>
#include <cmath>

#include "video/m2v_headers.h"

namespace tarvella {

void FrameCounter::Reset() {
  marked_.clear();
  lastMarked_ = -1;
  frames_ = 0;
  fields_ = 0;
  highest_ = 0;
  repeats_ = 0;
  fieldFlagsSeen_ = false;
  last_ = {};
}

std::uint64_t RoundCount(double value) {
  return value <= 0 ? 0 : static_cast<std::uint64_t>(std::nearbyint(value));
}

void FrameCounter::Remember(const PictureFlags& flags) {
  last_[2] = last_[1];
  last_[1] = last_[0];
  last_[0] = flags;
  const auto rounded = RoundCount(frames_ + 0.1);
  if (rounded > highest_) {
    highest_ = static_cast<std::uint32_t>(rounded);
  }
}

void FrameCounter::AddMpeg2Picture(const PictureFlags& flags, std::uint32_t pictureStructure) {
  const bool frame = pictureStructure == picture_structure::kFrame;
  const bool field = pictureStructure == picture_structure::kTopField ||
                     pictureStructure == picture_structure::kBottomField;
  fields_ += 1 + (flags.repeatFirstField ? 1 : 0) + (frame ? 1 : 0);
  frames_ += frame ? 1.0 : (field ? 0.5 : 0.0);
  fieldFlagsSeen_ = fieldFlagsSeen_ || flags.topFieldFirst || flags.repeatFirstField;
  Remember(flags);
}

bool FrameCounter::Marked(std::int64_t number) const {
  return number >= 0 && number < static_cast<std::int64_t>(marked_.size()) &&
         marked_[static_cast<std::size_t>(number)];
}

void FrameCounter::Mark(std::size_t number) {
  if (number >= marked_.size()) {
    // Grows in steps, so that a long stream reallocates rarely.
    marked_.resize(
        std::min<std::size_t>(std::max(number + 1, marked_.size() * 2), kMarkedPictures));
  }
  marked_[number] = true;
}

void FrameCounter::AddMpeg1Picture(std::uint32_t type, std::uint64_t absoluteNumber) {
  fields_ += 2;
  if (absoluteNumber >= kMarkedPictures) {
    frames_ += 1;
  } else {
    const auto number = static_cast<std::int64_t>(absoluteNumber);
    if (!Marked(number)) {
      frames_ += 1;
      Mark(static_cast<std::size_t>(number));
      lastMarked_ = number;
    } else if (number == lastMarked_) {
      ++repeats_;
    } else if (!Marked(number - 1) && !Marked(number - 2) && !Marked(number - 3)) {
      frames_ += 1;
    }
  }
  Remember({type, false, false});
}

namespace {

// -1: any value.
struct RulePattern {
  int rule;
  int t0, t1, t2;
  int tff0, rff0, tff1, rff1, tff2, rff2;
};

constexpr int X = -1;

// Later matches replace earlier ones.
constexpr RulePattern kRules[] = {
    // rule t0 t1 t2  tff0 rff0 tff1 rff1 tff2 rff2
    {1, X, 3, X, X, X, 1, 1, X, X},  {2, X, 2, X, X, X, 1, 1, X, X},
    {3, X, 3, X, X, X, 0, 0, X, X},  {4, X, 2, X, X, X, 1, 0, X, X},
    {5, 2, X, X, X, X, 0, 1, X, X},  {6, 3, 3, X, 1, 0, 1, 0, X, X},
    {7, 2, 3, X, 1, 1, 1, 1, X, X},  {8, 3, 3, 2, 0, 0, 1, 1, 0, 1},
    {9, 2, 3, X, 0, 1, 1, 1, X, X},  {10, 2, 2, X, 0, 1, 0, 0, X, X},
    {11, 2, 2, X, 1, 0, 0, 1, X, X}, {12, 2, 2, X, 1, 1, 1, 0, X, X},
    {15, 3, 2, X, 0, 0, 0, 0, X, X}, {16, 2, 3, X, 0, 0, 1, 0, X, X},
};

bool Fits(int wanted, int actual) {
  return wanted == X || wanted == actual;
}

bool Matches(const RulePattern& r, const std::array<PictureFlags, 3>& last) {
  const auto type = [&](int i) { return static_cast<int>(last[i].type); };
  const auto tff = [&](int i) { return last[i].topFieldFirst ? 1 : 0; };
  const auto rff = [&](int i) { return last[i].repeatFirstField ? 1 : 0; };
  return Fits(r.t0, type(0)) && Fits(r.t1, type(1)) && Fits(r.t2, type(2)) &&
         Fits(r.tff0, tff(0)) && Fits(r.rff0, rff(0)) && Fits(r.tff1, tff(1)) &&
         Fits(r.rff1, rff(1)) && Fits(r.tff2, tff(2)) && Fits(r.rff2, rff(2));
}

}  // namespace

int FrameCountRule(const std::array<PictureFlags, 3>& last, bool pulldown) {
  int rule = pulldown ? 0 : 14;
  for (const auto& pattern : kRules) {
    if (Matches(pattern, last)) {
      rule = pattern.rule;
    }
  }
  return rule;
}

std::uint64_t FramesFromFields(std::uint64_t fields, const std::array<PictureFlags, 3>& last,
                               bool pulldown) {
  switch (FrameCountRule(last, pulldown)) {
    case 2:
    case 5:
    case 7:
    case 8:
    case 9:
    case 10:
    case 12:
      return fields / 2;
    case 0:
      return last[0].repeatFirstField ? (fields + 1) / 2 : fields / 2;
    default:
      return (fields + 1) / 2;
  }
}

}  // namespace tarvella
