// SPDX-License-Identifier: GPL-2.0-or-later
#include "video/video_problems.h"

#include "video/m2v_stream.h"

namespace tarvella {

namespace {

constexpr std::uint32_t kHighestMpeg2AspectCode = 4;
constexpr std::uint32_t kHighestMpeg1AspectCode = 14;

// The walk takes the first code of a sequence header that it accepts; 0 when none gave one.
void CheckAspectCode(const VideoInfoRecord& record, std::vector<std::string>& problems) {
  const std::uint32_t highest =
      record.mpegVersion == 2 ? kHighestMpeg2AspectCode : kHighestMpeg1AspectCode;
  if (record.aspectCode == 0) {
    problems.emplace_back("no sequence header gives a valid aspect ratio code");
  } else if (record.aspectCode > highest) {
    problems.push_back("aspect ratio code " + std::to_string(record.aspectCode) +
                       " is reserved in MPEG-" + std::to_string(record.mpegVersion) + " video");
  }
}

void CheckFrameRateCode(const VideoInfoRecord& record, std::vector<std::string>& problems) {
  if (record.frameRateCode == 0) {
    problems.emplace_back("no sequence header gives a valid frame rate code");
  } else if (RoundedFrameRate(record.frameRateCode) == 0) {
    problems.push_back("frame rate code " + std::to_string(record.frameRateCode) +
                       " is reserved: no frame rate");
  }
}

}  // namespace

std::vector<std::string> VideoInfoProblems(const VideoInfoRecord& record) {
  std::vector<std::string> problems;
  if (record.width == 0 || record.height == 0) {
    problems.emplace_back("no sequence header gives a picture size");
  }
  CheckAspectCode(record, problems);
  CheckFrameRateCode(record, problems);
  return problems;
}

}  // namespace tarvella
