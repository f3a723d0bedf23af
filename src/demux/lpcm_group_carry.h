// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <span>
#include <vector>

#include "demux/vob_file_stream.h"
#include "demux/vob_streams.h"
#include "report/log_sink.h"

namespace tarvella {

// Keeps every .pcm file of a pass made of whole sample groups. A cell
// boundary may fall inside a group; the bytes of the unfinished group are
// held back and written in front of the stream's next bytes: in the same
// file when it goes on (into the next VOB file too), or at the start of the
// file of the next segment, so that each file converts on its own and the
// files of a stream, joined, hold every sample. The held bytes outlive the
// stream set's entries, which are forgotten after every VOB file.
class LpcmGroupCarry {
 public:
  using Writer = std::function<void(std::span<const std::uint8_t>)>;

  explicit LpcmGroupCarry(LogSink& log) : log_(log) {}

  // Writes the sample bytes of one packet of `key` into `file` through
  // `write`, whole groups only. `segment` numbers the segments of the pass:
  // held bytes go on only in their own file, or in the file of the segment
  // right after theirs, and only in the same format; otherwise they are left
  // out and the log says so. A format without a known group layout is
  // written as it comes.
  void Write(const TVobStreamKey& key, const LpcmFormat& format, std::uint64_t segment,
             const std::filesystem::path& file, std::span<const std::uint8_t> bytes,
             const Writer& write);

  // The end of the pass: an unfinished group left at the end of a stream
  // cannot be decoded and is left out (as decoders drop it); the log says
  // so.
  void LeaveOutAll();

 private:
  struct Held {
    LpcmFormat format;
    std::uint64_t segment = 0;
    std::filesystem::path file;
    std::vector<std::uint8_t> bytes;
  };

  void LeaveOut(Held& held, std::string_view why);

  LogSink& log_;
  std::map<TVobStreamKey, Held> held_;
};

}  // namespace tarvella
