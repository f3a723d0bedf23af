// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/cli/stream_probes.h"

#include <cmath>
#include <string>

#include "app/cli/duration_seconds.h"
#include "audio/ac3_frames.h"
#include "audio/dts_frames.h"
#include "audio/mpa_file.h"
#include "audio/mpa_frame.h"
#include "audio/wav_attributes.h"
#include "media/timecode.h"
#include "media/timecode_text.h"
#include "video/video_analysis.h"

namespace tarvella {

namespace {

// The time code after the last video frame that `samples` at `sampleRate`
// cover: the length of the stream counted in frames at `fps`.
std::string DurationText(std::uint64_t samples, std::uint32_t sampleRate, double fps) {
  // SizeToTimeCode turns the sample count into a time code at `fps`; the caller then steps it on
  // so the text names the time code after the last frame the samples reach.
  TTimeCode last = SizeToTimeCode(false, fps, sampleRate, static_cast<std::int64_t>(samples));
  // An empty stream or a zero sample rate skips the step, so the time code from SizeToTimeCode is
  // shown as it is and no frame is added for nothing.
  if (samples > 0 && sampleRate > 0) {
    IncTimeCode(last, fps);
  }
  return TimeCodeToRateText(last, fps);
}

// The time code as the authoring program counts the stream, and beside it
// the real length of its samples.
void AddDurationFields(ProbeReport& report, std::uint64_t samples, std::uint32_t sampleRate,
                       double fps) {
  // Both fields rest on the same sample count: the first as a frame time code at the project's
  // `fps`, the second as seconds of the samples themselves.
  report.Add("duration", "Duration", DurationText(samples, sampleRate, fps));
  report.Add("durationSeconds", "Duration in seconds", CountSeconds(samples, sampleRate), "s");
}

// Used for the framed audio streams (AC-3, DTS, MPEG audio); WAV has no frames, so it adds its
// samples itself and calls AddDurationFields directly.
void AddLengthFields(ProbeReport& report, std::uint64_t frames, std::uint64_t samples,
                     std::uint32_t sampleRate, double fps) {
  report.Add("frames", "Frames", frames);
  report.Add("samples", "Samples", samples);
  AddDurationFields(report, samples, sampleRate, fps);
}

// 1, 2 or 2.5; null for the reserved code.
nlohmann::ordered_json MpaVersionNumber(MPAVersion version) {
  // Every enum value has its own case and there is no default, so the Reserved case falls out of
  // the switch to the null below, which leaves the JSON field present but empty.
  switch (version) {
    case MPAVersion::Mpeg1:
      return 1;
    case MPAVersion::Mpeg2:
      return 2;
    case MPAVersion::Mpeg25:
      return 2.5;
    case MPAVersion::Reserved:
      break;
  }
  return nullptr;
}

// 1, 2 or 3; null for the reserved code.
nlohmann::ordered_json MpaLayerNumber(MPALayer layer) {
  // Same pattern as MpaVersionNumber: Reserved breaks out of the switch to reach the null return.
  switch (layer) {
    case MPALayer::LayerI:
      return 1;
    case MPALayer::LayerII:
      return 2;
    case MPALayer::LayerIII:
      return 3;
    case MPALayer::Reserved:
      break;
  }
  return nullptr;
}

// An exact rational rate, so 29.97 keeps its 30000/1001 form; the default 0/1 marks a code with no
// rate.
struct VideoRate {
  int numerator = 0;
  int denominator = 1;
};

// The frame rates of frame_rate_code 1-8 as MPEG-2 video defines them.
VideoRate RateOfCode(std::uint32_t frameRateCode) {
  // Entry 0 is the 0/1 "no rate" value, so the table is indexed by the code itself; codes 1 to 8
  // pick a rate.
  static constexpr VideoRate kRates[] = {{0, 1},  {24000, 1001}, {24, 1},
                                         {25, 1}, {30000, 1001}, {30, 1},
                                         {50, 1}, {60000, 1001}, {60, 1}};
  // Code 0 and any code of 9 or more give the default VideoRate, whose zero numerator the callers
  // test for.
  return frameRateCode < std::size(kRates) ? kRates[frameRateCode] : VideoRate{};
}

// 25, 29.97, 23.976 …: the rate to three decimals; null for no valid code.
nlohmann::ordered_json FrameRateNumber(std::uint32_t frameRateCode) {
  const VideoRate rate = RateOfCode(frameRateCode);
  // A zero numerator means code 0 or a code outside the table.
  if (rate.numerator == 0) {
    return nullptr;
  }
  // Whole rates go out as JSON integers, so 25 is shown rather than 25.0.
  if (rate.denominator == 1) {
    return rate.numerator;
  }
  // Rounds to three decimals: 30000/1001 gives 29970.03 thousandths, rounded to 29970, shown as
  // 29.97; 24000/1001 gives 23.976 and 60000/1001 gives 59.94.
  return std::round(rate.numerator * 1000.0 / rate.denominator) / 1000.0;
}

// The frames at the exact rate of their code (29.97 is 30000/1001); null
// for no valid code.
nlohmann::ordered_json VideoSeconds(std::uint64_t frames, std::uint32_t frameRateCode) {
  const VideoRate rate = RateOfCode(frameRateCode);
  if (rate.numerator == 0) {
    return nullptr;
  }
  // The exact quotient is passed as frames per second (about 29.97003 for code 4), not the
  // three-decimal figure FrameRateNumber shows.
  return CountSeconds(frames, static_cast<double>(rate.numerator) / rate.denominator);
}

std::string AspectText(std::uint32_t aspectCode) {
  // Entry 0 is empty, so code 0, like any code of 5 or more, gives an empty text.
  static constexpr const char* kAspects[] = {"", "1:1", "4:3", "16:9", "2.21:1"};
  return aspectCode < std::size(kAspects) ? kAspects[aspectCode] : "";
}

}  // namespace

std::optional<ProbeReport> ProbeAc3File(const std::filesystem::path& file, double fps) {
  const AC3Attributes ac3 = ReadAC3Attributes(file);
  // A file that does not begin with an AC-3 sync word is not taken as AC-3, so the caller can try
  // another kind of stream.
  if (!ac3.startsWithSync) {
    return std::nullopt;
  }
  // The reader's problems go into the report as they are, so a damaged stream is still reported
  // along with what was wrong with it.
  ProbeReport report{.format = "AC-3", .fields = {}, .problems = ac3.problems};
  report.Add("sampleRate", "Sample rate", ac3.sampleRate, "Hz");
  report.Add("channels", "Channels", ac3.channels);
  report.Add("channelMode", "Channel mode", std::string(AC3ChannelModeText(ac3.channelMode)));
  // The LFE flag is a number in the attributes; it goes out as a JSON boolean.
  report.Add("lfe", "LFE", ac3.lfeOn != 0);
  report.Add("bitRate", "Bit rate", ac3.bitRate, "bit/s");
  report.Add("service", "Service", std::string(AC3ServiceText(ac3.bsMode)));
  report.Add("frameSize", "Frame size", ac3.frameSize, "bytes");
  AddLengthFields(report, ac3.frameCount, ac3.samples, ac3.sampleRate, fps);
  return report;
}

std::optional<ProbeReport> ProbeDtsFile(const std::filesystem::path& file, double fps) {
  const DTSAttributes dts = ReadDTSAttributes(file);
  // Same test as for AC-3: no DTS sync word at the start means the file is not DTS.
  if (!dts.startsWithSync) {
    return std::nullopt;
  }
  ProbeReport report{.format = "DTS", .fields = {}, .problems = dts.problems};
  report.Add("sampleRate", "Sample rate", dts.sampleRate, "Hz");
  report.Add("channels", "Channels", dts.channels);
  report.Add("channelArrangement", "Channel arrangement", std::string(dts.channelText));
  report.Add("lfe", "LFE", dts.lfeOn != 0);
  report.Add("bitRate", "Bit rate", dts.bitRate, "bit/s");
  report.Add("frameSize", "Frame size", dts.frameSize, "bytes");
  AddLengthFields(report, dts.frameCount, dts.samples, dts.sampleRate, fps);
  return report;
}

std::optional<ProbeReport> ProbeMpaFile(const std::filesystem::path& file, double fps) {
  const MPAInfo mpa = AnalyseMPA(file, true);
  // A file in which not a single MPEG audio frame was found is not MPEG audio.
  if (mpa.frameCount == 0) {
    return std::nullopt;
  }
  ProbeReport report{.format = "MPEG audio", .fields = {}, .problems = mpa.problems};
  report.Add("mpegVersion", "MPEG version", MpaVersionNumber(mpa.version));
  report.Add("layer", "Layer", MpaLayerNumber(mpa.layer));
  report.Add("sampleRate", "Sample rate", mpa.sampleRate, "Hz");
  report.Add("channels", "Channels", MPAChannelCount(mpa.channelMode));
  // Always false for MPEG audio, so these reports carry the same LFE field as the AC-3 and DTS
  // reports.
  report.Add("lfe", "LFE", false);
  // The analysis gives kbit/s: 192 becomes 192000 bit/s, multiplied after widening to 64 bits.
  report.Add("bitRate", "Bit rate", static_cast<std::int64_t>(mpa.bitRate) * 1000, "bit/s");
  AddLengthFields(report, mpa.frameCount, mpa.totalSamples, mpa.sampleRate, fps);
  return report;
}

std::optional<ProbeReport> ProbeWavFile(const std::filesystem::path& file, double fps) {
  const WavAttributes attributes = ReadWAVAttributes(file);
  const WavHeader& wav = attributes.header;
  // Only a header whose WAVE identifier matches counts as WAV.
  if (wav.waveId != ChunkIdOf("WAVE")) {
    return std::nullopt;
  }
  const std::uint64_t samples = attributes.samples;
  ProbeReport report{.format = "WAV", .fields = {}, .problems = attributes.problems};
  report.Add("sampleRate", "Sample rate", wav.sampleRate, "Hz");
  report.Add("channels", "Channels", wav.channels);
  report.Add("bitsPerSample", "Bits per sample", wav.bitsPerSample);
  // Bytes per second times eight, widened first: 192000 bytes/s is 1536000 bit/s.
  report.Add("bitRate", "Bit rate", static_cast<std::uint64_t>(wav.byteRate) * 8, "bit/s");
  report.Add("samples", "Samples", samples);
  AddDurationFields(report, samples, wav.sampleRate, fps);
  return report;
}

// The rate comes from the stream's frame_rate_code, so the project's `fps` plays no part here.
std::optional<ProbeReport> ProbeM2vFile(const std::filesystem::path& file, double /*fps*/) {
  const VideoProbe video = ProbeVideo(file, false);
  const VideoInfoRecord& info = video.info;
  // A stream with pictures but no usable sequence header is a damaged stream, not none.
  if ((info.width == 0 || info.height == 0) && info.framesCounted == 0) {
    return std::nullopt;
  }
  ProbeReport report{.format = "MPEG video", .fields = {}, .problems = video.problems};
  report.Add("mpegVersion", "MPEG version", info.mpegVersion);
  report.Add("width", "Width", info.width);
  report.Add("height", "Height", info.height);
  report.Add("displayWidth", "Display width", info.displayWidth);
  report.Add("displayHeight", "Display height", info.displayHeight);
  report.Add("aspectCode", "Aspect code", info.aspectCode);
  report.Add("aspectRatio", "Aspect ratio", AspectText(info.aspectCode));
  report.Add("frameRateCode", "Frame rate code", info.frameRateCode);
  report.Add("frameRate", "Frame rate", FrameRateNumber(info.frameRateCode), "fps");
  report.Add("frames", "Frames", info.frameCount);
  report.Add("fields", "Fields", info.fields);
  // The analysis's own duration is shown, not one worked out again from the frame count.
  report.Add("duration", "Duration", TimeCodeToText(info.duration));
  report.Add("durationSeconds", "Duration in seconds",
             VideoSeconds(info.frameCount, info.frameRateCode), "s");
  report.Add("firstGopTimeCode", "First GOP time code", TimeCodeToText(info.firstGopTimeCode));
  report.Add("pulldown", "Pulldown", info.pulldown);
  report.Add("vbr", "VBR", info.vbr);
  // The first bit rate found in the stream; the lowest, highest and average follow.
  report.Add("bitRate", "Bit rate", info.firstBitRate, "bit/s");
  report.Add("lowestBitRate", "Lowest bit rate", info.lowestBitRate, "bit/s");
  report.Add("highestBitRate", "Highest bit rate", info.highestBitRate, "bit/s");
  report.Add("averageBitRate", "Average bit rate", info.averageBitRate, "bit/s");
  report.Add("panScan43", "4:3 pan-scan", info.panScan43);
  report.Add("line21Field1", "Line 21 captions, field 1", info.line21Field1);
  report.Add("line21Field2", "Line 21 captions, field 2", info.line21Field2);
  // The still flag belongs to the probe as a whole, not to its info record.
  report.Add("still", "Still", video.still);
  return report;
}

}  // namespace tarvella
