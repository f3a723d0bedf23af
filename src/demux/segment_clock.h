// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <array>

#include "demux/audio_kind.h"

namespace tarvella {

// The start times of a segment in milliseconds of the presentation clock:
// where its VobID starts, where its video and each audio kind begin, and
// the base of its subpicture units. The first video PTS of a segment moves
// the VobID's start to it; audio and subpicture times count from the video.
class SegmentClock {
 public:
  // A segment begins: its video and audio are still to come.
  void ClearAudio() {
    videoPtsMet_ = false;
    videoStartMs_ = 0.0;
    audioStartMs_.fill(0.0);
  }
  // Before the first segment of the pass.
  void ClearAll() {
    ClearAudio();
    vobIdStartMs_ = 0.0;
    subpicBaseMs_ = 0.0;
  }
  void StartVobIdAt(double ms) { vobIdStartMs_ = ms; }

  bool VideoPtsMet() const { return videoPtsMet_; }
  // The first video PTS of the segment; `videoStartMs` is where the video
  // starts on the navigation clock.
  void MeetVideoPts(double ptsMs, double videoStartMs) {
    videoPtsMet_ = true;
    vobIdStartMs_ = ptsMs;
    videoStartMs_ = videoStartMs;
  }
  void MeetSubpicturePts(double ptsMs) {
    if (ptsMs != 0.0) {
      subpicBaseMs_ = ptsMs - videoStartMs_;
    }
  }
  // Audio before the segment's first video counts from the navigation pack
  // when `fromNavigation` asks for it.
  void MeetAudioPts(AudioKind kind, double ptsMs, double navStartMs, bool fromNavigation) {
    if (ptsMs == 0.0) {
      return;
    }
    const bool navigationBase = fromNavigation && !videoPtsMet_;
    audioStartMs_[kind] = ptsMs - (navigationBase ? navStartMs : videoStartMs_);
  }

  double VobIdStartMs() const { return vobIdStartMs_; }
  double SubpictureBaseMs() const { return subpicBaseMs_; }
  double AudioStartMs(AudioKind kind) const { return audioStartMs_[kind]; }

 private:
  double vobIdStartMs_ = 0.0;
  bool videoPtsMet_ = false;
  double videoStartMs_ = 0.0;
  double subpicBaseMs_ = 0.0;
  std::array<double, kAudioKinds> audioStartMs_{};
};

}  // namespace tarvella
