// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace tarvella {

// What the frame-count rules remember of a picture.
struct PictureFlags {
  std::uint32_t type = 0;  // picture_coding_type: 1 I, 2 P, 3 B
  bool topFieldFirst = false;
  bool repeatFirstField = false;
};

// Counts the frames and fields of a walk, picture by picture.
//
// MPEG-2 pictures count by their picture coding extension: a frame picture is one frame and two
// fields (three with repeat_first_field), a field picture half a frame and one field. MPEG-1
// pictures have no fields of their own, so each counts two fields, and a frame only the first time
// its absolute picture number (temporal_reference + pictures before its GOP) is met: a table marks
// the numbers already counted.
class FrameCounter {
 public:
  // Absolute picture numbers from here on are not marked.
  static constexpr std::uint32_t kMarkedPictures = 2'000'000;

  void Reset();

  void AddMpeg2Picture(const PictureFlags& flags, std::uint32_t pictureStructure);
  void AddMpeg1Picture(std::uint32_t type, std::uint64_t absoluteNumber);

  double Frames() const { return frames_; }
  std::uint64_t Fields() const { return fields_; }
  std::uint32_t HighestFrameCount() const { return highest_; }
  // Pictures met whose MPEG-1 picture number equalled the one marked last.
  std::uint32_t Repeats() const { return repeats_; }
  // Some picture carried top_field_first or repeat_first_field.
  bool FieldFlagsSeen() const { return fieldFlagsSeen_; }

  // The last three pictures, the last one first.
  const std::array<PictureFlags, 3>& LastPictures() const { return last_; }

 private:
  void Remember(const PictureFlags& flags);
  bool Marked(std::int64_t number) const;
  void Mark(std::size_t number);

  // Grows to the highest number marked: MPEG-2 walks never need it.
  std::vector<bool> marked_;
  std::int64_t lastMarked_ = -1;
  double frames_ = 0;
  std::uint64_t fields_ = 0;
  std::uint32_t highest_ = 0;
  std::uint32_t repeats_ = 0;
  bool fieldFlagsSeen_ = false;
  std::array<PictureFlags, 3> last_{};
};

// Rounds to the nearest integer, ties to even, as the time code functions do.
std::uint64_t RoundCount(double value);

// The frame count from the field count at a rate other than 25: fields div 2 or (fields + 1)
// div 2, chosen by the flags of the last three pictures (soft pulldown leaves an odd field over
// at the end of some patterns). `pulldown` chooses the rule the patterns start from.
std::uint64_t FramesFromFields(std::uint64_t fields, const std::array<PictureFlags, 3>& last,
                               bool pulldown);

// The number of the rule of the table that decided, for tests and the log: 0..16.
int FrameCountRule(const std::array<PictureFlags, 3>& last, bool pulldown);

}  // namespace tarvella
