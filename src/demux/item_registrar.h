// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>
#include <filesystem>

#include "ifo/audio_attributes.h"
#include "ifo/vob_domain.h"
#include "media/timecode.h"

namespace tarvella {

// What the demultiplexer knows about a video file it has just created.
struct VideoFileRecord {
  std::filesystem::path file;  // full path of the ".m2v" file
  VobDomain domain = VobDomain::Titles;
  int titleSetNumber = 0;             // 0 for the video manager, n for VTS_nn
  std::uint16_t videoAttributes = 0;  // attribute word of the domain's video
  std::int64_t bitRate = 0;           // bits per second from the sequence header
  int aspectRatioCode = 0;            // aspect_ratio_information of the sequence header
  int width = 0;                      // frame size of the sequence header; 0 when unknown
  int height = 0;
  int vobId = 0;  // the segment's VobID
  // Playback time of the cell, or of all distinct cells of the VobID when
  // the cells are merged into one file (CellID −1).
  TTimeCode playbackTime;
  int cellId = 0;
  TTimeCode startTime;  // start of the segment at the default frame rate
  int angle = 0;        // 0 outside angle blocks
  int navVobId = 0;     // for angle VobIDs: the navigation pack's VobID and CellID
  int navCellId = 0;
  int kind = 1;            // 1 video, 2 infinite still (still time 255)
  bool dropFrame = false;  // the file's drop flag as the demultiplexer recorded it
};

// The private header of an LPCM stream, as the demultiplexer read it.
struct LpcmHeader {
  int bitsPerSample = 0;  // 16, 20, 24, or 0 when unknown
  int sampleRate = 0;     // 48000, 96000, or 0 when unknown
  int channels = 0;
  bool emphasis = false;
  bool mute = false;
  int dynamicRangeX = 0;
  int dynamicRangeY = 0;
};

// What the demultiplexer knows about an audio file it has just created.
struct AudioFileRecord {
  std::filesystem::path file;  // full path of the ".ac3", ".dts", ".pcm" or ".mpa" file
  VobDomain domain = VobDomain::Titles;
  int titleSetNumber = 0;
  std::uint16_t videoAttributes = 0;  // attribute word of the domain's video (TV system)
  int streamId = 0;                   // 0xBD or 0xC0-0xC7
  int subStream = 0;                  // 0x80-0xAF for private stream 1
  AudioAttributes attributes;         // the matching IFO audio stream
  LpcmHeader lpcm;                    // LPCM streams only
  TTimeCode startTime;                // first audio PTS relative to the segment start
};

// Where the demultiplexer registers every new stream file as a data item of
// the project. Both calls return whether an item was made (a file that does
// not exist makes none).
class ItemRegistrar {
 public:
  virtual ~ItemRegistrar() = default;

  virtual bool AddVideoItem(const VideoFileRecord& record) = 0;
  virtual bool AddAudioItem(const AudioFileRecord& record) = 0;
};

}  // namespace tarvella
