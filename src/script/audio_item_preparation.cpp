// SPDX-License-Identifier: GPL-2.0-or-later
#include "script/audio_item_preparation.h"

#include <algorithm>
#include <optional>

#include "audio/ac3_frames.h"
#include "audio/dts_frames.h"
#include "audio/mpa_file.h"
#include "audio/wav_attributes.h"
#include "media/parser_exceptions.h"
#include "media/timecode_text.h"
#include "platform/file_names.h"

namespace tarvella {

namespace {

// What an audio file says of itself.
struct AudioFacts {
  AudioItemType type = AudioItemType::Unknown;
  TTimeCode duration;
  std::string channelText;
};

// These names go into the log; the format line in PrepareAudioItem writes MPEG as "MPA".
const char* TypeName(AudioItemType type) {
  switch (type) {
    case AudioItemType::Ac3:
      return "AC3";
    case AudioItemType::Mpeg:
      return "MPEG";
    case AudioItemType::Pcm:
      return "PCM";
    case AudioItemType::Dts:
      return "DTS";
    case AudioItemType::Unknown:
      break;
  }
  return "Unknown";
}

void WarnDifference(LogSink& log, const TAudioItem& item, const std::string& what,
                    const std::string& file, const std::string& stated) {
  log.LogMessage(LogCategory::Warning,
                 "Audio " + item.file.string() + ": the file's " + what + " is " + file + ", not " +
                     stated + " as the disc says; the script lists the file's.",
                 colours::kRed);
}

// An attribute the file states: it wins over the one the item had.
void TakeFileValue(TAudioItem& item, int& field, int value, const std::string& what, LogSink& log) {
  // Only a differing value is logged. Example: the item says 6 channels and the file 2, so the
  // warning reads "channel count is 2, not 6" and `channels` becomes 2.
  if (value != field) {
    WarnDifference(log, item, what, std::to_string(value), std::to_string(field));
    field = value;
  }
}

AudioFacts PrepareAc3(TAudioItem& item, const DataPreparationOptions& options,
                      DataPreparationPorts& ports) {
  // The header is corrected before the attributes are read, so they come from the corrected file.
  if (options.correctAC3Header && CorrectAC3Header(item.file)) {
    const std::string line = "Correct AC3 Header for file: " + item.file.string();
    ports.log.LogMessage(LogCategory::Warning, line, colours::kRed);
  }
  const AC3Attributes ac3 = ReadAC3Attributes(item.file);
  // `channels` takes the coding mode here, not a count; ChannelText in the block writer turns it
  // back into mode text.
  item.channels = static_cast<int>(ac3.channelMode);
  item.bitRate = ac3.bitRate;
  item.bsmod = static_cast<int>(ac3.bsMode);
  item.lfeOn = ac3.lfeOn != 0;
  return {AudioItemType::Ac3, AudioDuration(ac3.samples, ac3.sampleRate, options.frameRate),
          std::string(AC3ChannelModeText(ac3.channelMode))};
}

AudioFacts PrepareDts(TAudioItem& item, const DataPreparationOptions& options, LogSink& log) {
  const DTSAttributes dts = ReadDTSAttributes(item.file);
  // `bsmod` carries the DTS channel arrangement, which the block writer writes as kAcmod.
  item.bsmod = static_cast<int>(dts.channelArrangement);
  item.bitRate = dts.bitRate;
  item.lfeOn = dts.lfeOn != 0;
  // A zero count from the file is treated as unstated, and the item keeps its own.
  if (dts.channels != 0) {
    TakeFileValue(item, item.channels, static_cast<int>(dts.channels), "channel count", log);
  }
  return {AudioItemType::Dts, AudioDuration(dts.samples, dts.sampleRate, options.frameRate),
          std::string(dts.channelText)};
}

AudioFacts PrepareWav(TAudioItem& item, const DataPreparationOptions& options, LogSink& log) {
  const WavAttributes wav = ReadWAVAttributes(item.file);
  const WavHeader& header = wav.header;
  // Bytes per second times 8. Example: 48000 Hz, 2 channels, 16 bits gives a byteRate of 192000
  // and 1536000 bit/s.
  item.bitRate = static_cast<std::int64_t>(header.byteRate) * 8;
  if (header.channels != 0) {
    TakeFileValue(item, item.channels, header.channels, "channel count", log);
  }
  // The conversion itself writes 20-bit samples as 24-bit ones: no contradiction.
  if (item.quantization == 20 && header.bitsPerSample == 24) {
    item.quantization = 24;
  } else if (header.bitsPerSample != 0) {
    TakeFileValue(item, item.quantization, header.bitsPerSample, "bits per sample", log);
  }
  if (header.sampleRate != 0) {
    // Hz are integer-divided to kHz: 48000 gives 48 and 44100 gives 44, which is then compared
    // with the item's value.
    TakeFileValue(item, item.samplingRate, static_cast<int>(header.sampleRate / 1000),
                  "sampling rate in kHz", log);
  }
  return {AudioItemType::Pcm, AudioDuration(wav.samples, header.sampleRate, options.frameRate),
          std::to_string(item.channels)};
}

AudioFacts PrepareMpa(TAudioItem& item, const DataPreparationOptions& options, LogSink& log) {
  const MPAInfo mpa = AnalyseMPA(item.file, true);
  // MPAInfo's rate is scaled by 1000 to match the bit/s the other formats store.
  item.bitRate = static_cast<std::int64_t>(mpa.bitRate) * 1000;
  // The channel count is taken only when at least one frame was found.
  if (mpa.frameCount != 0) {
    TakeFileValue(item, item.channels, MPAChannelCount(mpa.channelMode), "channel count", log);
  }
  return {AudioItemType::Mpeg, AudioDuration(mpa.totalSamples, mpa.sampleRate, options.frameRate),
          std::to_string(item.channels)};
}

// The file's facts by its extension; nothing for a file of another kind.
std::optional<AudioFacts> PrepareByExtension(TAudioItem& item,
                                             const DataPreparationOptions& options,
                                             DataPreparationPorts& ports) {
  // The extension is compared in upper case, so ".ac3" and ".AC3" match alike; any other extension
  // gives nullopt.
  const std::string extension = UpperCase(item.file.extension().string());
  if (extension == ".AC3") {
    return PrepareAc3(item, options, ports);
  }
  if (extension == ".DTS") {
    return PrepareDts(item, options, ports.log);
  }
  if (extension == ".WAV") {
    return PrepareWav(item, options, ports.log);
  }
  if (extension == ".MPA") {
    return PrepareMpa(item, options, ports.log);
  }
  return std::nullopt;
}

void PrepareAudioItem(TAudioItem& item, const DataPreparationOptions& options,
                      DataPreparationPorts& ports) {
  ports.progress.SetStatus(StatusField::Activity, "Import data from file: " + item.file.string());
  ports.log.LogMessage(LogCategory::Info, "Prepare data for file: " + item.file.string());
  std::optional<AudioFacts> facts;
  // Only EParserFileException is caught here; it is logged and leaves `facts` empty. Other
  // exceptions propagate.
  try {
    facts = PrepareByExtension(item, options, ports);
  } catch (const EParserFileException& error) {
    ports.log.LogMessage(LogCategory::Warning, item.file.string() + ": " + error.Detail(),
                         colours::kRed);
  }
  // With no facts the item keeps zero length (end equals start) and no format line is logged.
  if (!facts) {
    item.endTime = item.startTime;
    return;
  }
  // The format measured from the file replaces the one the IFO gave.
  if (facts->type != item.audioType) {
    WarnDifference(ports.log, item, "format", TypeName(facts->type), TypeName(item.audioType));
    item.audioType = facts->type;
  }
  const std::string type = facts->type == AudioItemType::Mpeg ? "MPA" : TypeName(facts->type);
  ports.log.LogMessage(LogCategory::Info,
                       AudioFormatLine(type, facts->duration, facts->channelText, item.bitRate));
  item.endTime = item.startTime;
  // A zero duration leaves the end at the start.
  if (facts->duration != TTimeCode{}) {
    // The end time is that of the last frame the audio covers.
    item.endTime = AddTimeCodes(item.startTime, facts->duration, options.frameRate);
    DecTimeCode(item.endTime, options.frameRate);
  }
}

}  // namespace

TTimeCode AudioDuration(std::uint64_t samples, std::uint32_t sampleRate, double frameRate) {
  if (samples == 0 || sampleRate == 0) {
    return {};
  }
  // SizeToTimeCode's result is moved on by one frame to give the duration.
  TTimeCode last = SizeToTimeCode(false, frameRate, sampleRate, static_cast<std::int64_t>(samples));
  IncTimeCode(last, frameRate);
  return last;
}

std::string AudioFormatLine(std::string_view type, TTimeCode duration, std::string_view channels,
                            std::int64_t bitRate) {
  // The bit rate is integer-divided by 1000: 192000 gives 192, and 191999 gives 191.
  return "Type: " + std::string(type) + " / Time: " + TimeCodeToText(duration) +
         " / Channels: " + std::string(channels) +
         " / Bit rate: " + std::to_string(bitRate / 1000) + " Kbps";
}

bool PrepareAudioItems(DataItemStore& items, const DataPreparationOptions& options,
                       DataPreparationPorts& ports) {
  std::vector<TAudioItem>& audio = items.AudioItems();
  for (std::size_t index = 0; index < audio.size(); ++index) {
    // Cancel is checked before each item, so an item once begun is finished; items after the stop
    // stay unprepared.
    if (ports.Cancelled()) {
      return false;
    }
    PrepareAudioItem(audio[index], options, ports);
    ports.FileDone(audio[index].file);
    // The bar shows items done out of the total, e.g. 3 of 8 after the third.
    ports.progress.SetPosition(static_cast<std::int64_t>(index + 1),
                               static_cast<std::int64_t>(audio.size()));
    ports.progress.Pump();
  }
  return true;
}

}  // namespace tarvella
