// SPDX-License-Identifier: GPL-2.0-or-later
#include "audio/dts_frames.h"

#include <array>
#include <cctype>
#include <string>

#include "audio/file_bytes.h"
#include "media/bit_stream.h"
#include "media/byte_reader.h"

namespace tarvella {

namespace {

// The 32 sync bits and the 43 bits of FTYPE through RATE end inside byte 9, at bit 75 of these 80.
constexpr std::size_t kHeaderBytes = 10;  // sync word through RATE
constexpr std::size_t kSyncBytes = 4;
// LFF ends at bit 55 of the bits after the sync word, well inside these 88.
constexpr std::size_t kBitReaderBytes = 11;  // the header bytes after the sync word
// Frames counted when the first frame's size does not lead to a second frame.
constexpr std::uint64_t kFallbackFrameSize = 2048;

// Indexed by SFREQ itself, not by DtsHeader::sampleRateIndex (SFREQ - 1): code 13 gives 48000,
// code 0 gives 0.
constexpr std::array<std::uint32_t, 16> kSampleRates = {0,     8000,  16000, 32000, 64000,  128000,
                                                        11025, 22050, 44100, 88200, 176400, 12000,
                                                        24000, 48000, 96000, 192000};

// Index 15 is 754.5 kbit/s and index 24 1509.75 kbit/s: the rates the frames really carry.
constexpr std::array<std::uint32_t, 29> kBitRates = {
    32000,   56000,   64000,   96000,   112000,  128000,  192000,  224000,  256000,  320000,
    384000,  448000,  512000,  576000,  640000,  754500,  896000,  1024000, 1152000, 1280000,
    1344000, 1408000, 1411200, 1472000, 1509750, 1920000, 2048000, 3072000, 3840000};

struct Arrangement {
  std::string_view text;
  unsigned channels;
};

// Indexed by AMODE, a 6-bit field, so codes 15 to 63 have no entry and callers must bounds-check.
constexpr std::array<Arrangement, 15> kArrangements = {{
    {"A", 1},
    {"A + B (dual mono)", 2},
    {"A + B (stereo)", 2},
    {"(L + R), (L - R) (sum-difference)", 2},
    {"Lt + Rt (total)", 2},
    {"L + R + C", 3},
    {"L + R + S", 3},
    {"L + R + C + S", 4},
    {"L + R + SL + SR", 4},
    {"C + L + R + SL + SR", 5},
    {"L + R + CL + CR + SL + SR", 6},
    {"Lf + Rf + Cf + Cr + Lr + Rr", 6},
    {"L + CL + C + CR + R + SL + SR", 7},
    {"L + CL + CR + R + SL1 + SL2 + SR1 + SR2", 8},
    {"L + CL + C + CR + R + SL + S + SR", 8},
}};

// The fields of the first ten header bytes as they stand in the frame.
struct CoreFields {
  // Raw field values as they stand in the bits, before the + 1 that SHORT, NBLKS and FSIZE get in
  // DtsHeader.
  std::uint32_t sync = 0;
  unsigned ftype = 0;
  unsigned shortCount = 0;
  unsigned nblks = 0;
  unsigned fsize = 0;
  unsigned amode = 0;
  unsigned sfreq = 0;
  unsigned rate = 0;
};

std::uint32_t SyncOf(std::span<const std::uint8_t> bytes) {
  return ByteReader(bytes).U32();
}

CoreFields ParseCoreFields(std::span<const std::uint8_t, kHeaderBytes> bytes) {
  CoreFields fields;
  fields.sync = SyncOf(bytes);
  // Byte 4 holds FTYPE (bit 7), SHORT (bits 6-2), CPF (bit 1, not kept) and the top bit of NBLKS
  // (bit 0).
  fields.ftype = bytes[4] >> 7;
  fields.shortCount = (bytes[4] >> 2) & 0x1F;
  fields.nblks = (bytes[4] & 0x01u) << 6 | bytes[5] >> 2;
  // FSIZE spans three bytes: with byte 5 ending in 00, byte 6 = 0x7F and byte 7 = 0xF?, it is 2032
  // + 15 = 2047, a 2048-byte frame.
  fields.fsize = (bytes[5] & 0x03u) << 12 | unsigned{bytes[6]} << 4 | bytes[7] >> 4;
  // The low four bits of byte 7 and the top two of byte 8.
  fields.amode = (bytes[7] & 0x0Fu) << 2 | bytes[8] >> 6;
  fields.sfreq = (bytes[8] >> 2) & 0x0F;
  // The low two bits of byte 8 and the top three of byte 9.
  fields.rate = (bytes[8] & 0x03u) << 3 | bytes[9] >> 5;
  return fields;
}

// The first frame's fields; a sync of 0 when fewer than ten bytes could be read.
CoreFields ReadCoreFields(const std::filesystem::path& file) {
  std::array<std::uint8_t, kHeaderBytes> bytes{};
  // A short read gives all-zero fields, whose sync never equals kDTSCoreSyncWord, so every caller
  // treats the file as having no frame.
  if (ReadFileBytes(file, 0, bytes) != bytes.size()) {
    return {};
  }
  return ParseCoreFields(bytes);
}

DtsHeader HeaderOf(const CoreFields& fields) {
  DtsHeader header;
  header.sync = fields.sync;
  // Without the sync word only the four bytes as read are kept, so callers can still show what the
  // file starts with.
  if (fields.sync != kDTSCoreSyncWord) {
    return header;
  }
  header.frameType = static_cast<std::uint8_t>(fields.ftype);
  // SHORT 31 gives 32, which the 5-bit mask turns into 0.
  header.deficitSamples = static_cast<std::uint8_t>((fields.shortCount + 1) & 0x1F);
  header.sampleBlocks = static_cast<std::uint16_t>(fields.nblks + 1);
  header.frameSize = fields.fsize + 1;
  header.channelArrangement = static_cast<std::uint16_t>(fields.amode);
  // SFREQ 0 and SFREQ 1 both map to index 0; SFREQ 13 maps to 12.
  header.sampleRateIndex = static_cast<std::uint8_t>(fields.sfreq == 0 ? 0 : fields.sfreq - 1);
  header.bitRateIndex = static_cast<std::uint8_t>(fields.rate);
  return header;
}

// Compared in lower case, so "a.DTS" passes; only the last extension counts, so "a.dts.bak" does
// not.
bool HasDtsExtension(const std::filesystem::path& file) {
  std::string extension = file.extension().string();
  for (char& c : extension) {
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return extension == ".dts";
}

// The size the frames are counted at: the first frame's, unless the bytes after it are not a
// second frame.
std::uint64_t CountedFrameSize(const std::filesystem::path& file, const CoreFields& first) {
  const std::uint64_t frameSize = first.fsize + 1;
  std::array<std::uint8_t, kHeaderBytes> next{};
  // The fallback needs ten whole bytes at the end of the first frame that are not a sync word; a
  // file ending within ten bytes of that point keeps the first frame's size.
  if (ReadFileBytes(file, frameSize, next) == next.size() && SyncOf(next) != kDTSCoreSyncWord) {
    return kFallbackFrameSize;
  }
  return frameSize;
}

std::uint64_t FrameCountOf(const std::filesystem::path& file, const CoreFields& first) {
  if (first.sync != kDTSCoreSyncWord) {
    return 0;
  }
  // Whole frames only: a 10000-byte file counted at 2048 bytes has 4 frames. Neither divisor can
  // be 0, since FSIZE + 1 is at least 1.
  return RegularFileSize(file) / CountedFrameSize(file, first);
}

// SFREQ codes that the core header leaves invalid; the table still gives some of them a rate.
bool IsCoreSampleRateCode(unsigned sfreq) {
  // True for every code except 0, 4, 5, 9 and 10, including 11 to 15; the table still gives code 4
  // 64000 Hz.
  return sfreq != 0 && sfreq != 4 && sfreq != 5 && sfreq != 9 && sfreq != 10;
}

// A first frame whose FSIZE + 1 is below this is reported, not rejected.
constexpr std::uint32_t kSmallestFrameSize = 96;
// A sample block holds 32 samples of each channel.
constexpr unsigned kCountedSampleBlocks = kDTSSamplesPerFrame / 32;

// Only called for a file that starts with the sync word; each check adds its own sentence, in this
// order.
std::vector<std::string> ProblemsOf(const std::filesystem::path& file, const CoreFields& fields) {
  std::vector<std::string> problems;
  if (!IsCoreSampleRateCode(fields.sfreq)) {
    const std::uint32_t rate = DTSSampleRate(fields.sfreq);
    problems.push_back(
        "sample rate code " + std::to_string(fields.sfreq) + " is no core sample rate" +
        (rate == 0 ? ": no sample rate" : " (read as " + std::to_string(rate) + " Hz)"));
  }
  const std::uint32_t frameSize = fields.fsize + 1;
  if (frameSize < kSmallestFrameSize) {
    problems.push_back("frame size " + std::to_string(frameSize) +
                       " bytes is below the smallest frame of 96 bytes");
  }
  if (fields.amode >= kArrangements.size()) {
    problems.push_back("channel arrangement " + std::to_string(fields.amode) +
                       " has no entry: its channels are unknown");
  }
  // NBLKS 7 means 8 blocks, yet samples are still counted at 512 per frame.
  if (fields.nblks + 1 != kCountedSampleBlocks) {
    problems.push_back("frames of " + std::to_string(fields.nblks + 1) +
                       " sample blocks: samples are counted at 16 blocks a frame");
  }
  // Reads the file again; when the first frame is itself 2048 bytes the fallback gives the same
  // size and nothing is reported.
  if (CountedFrameSize(file, fields) != frameSize) {
    problems.push_back("no frame starts at byte " + std::to_string(frameSize) +
                       ", where the first one ends: frames are counted at 2048 bytes");
  }
  return problems;
}

// Takes bytes 4 to 14 whether or not a sync word precedes them; a file shorter than 15 bytes gives
// 0.
unsigned LfeOnOf(const std::filesystem::path& file) {
  std::array<std::uint8_t, kBitReaderBytes> afterSync{};
  if (ReadFileBytes(file, kSyncBytes, afterSync) != afterSync.size()) {
    return 0;
  }
  return DTSLfeOnFromHeader(afterSync);
}

}  // namespace

std::uint32_t DTSSampleRate(unsigned sfreq) {
  return sfreq < kSampleRates.size() ? kSampleRates[sfreq] : 0;
}

std::uint32_t DTSBitRate(unsigned rate) {
  return rate < kBitRates.size() ? kBitRates[rate] : 0;
}

// The texts are string literals with static storage, so the returned view stays valid after the
// call.
std::string_view DTSChannelArrangementText(unsigned amode) {
  return amode < kArrangements.size() ? kArrangements[amode].text : std::string_view();
}

unsigned DTSChannelCount(unsigned amode) {
  return amode < kArrangements.size() ? kArrangements[amode].channels : 0;
}

unsigned DTSLfeOnFromHeader(std::span<const std::uint8_t> afterSync) {
  TBitStream bits(afterSync);
  bits.ReadBits(1);   // FTYPE
  bits.ReadBits(5);   // SHORT
  bits.ReadBits(1);   // CPF: its header CRC comes after HFLAG, so LFF does not move
  bits.ReadBits(7);   // NBLKS
  bits.ReadBits(14);  // FSIZE
  bits.ReadBits(6);   // AMODE
  bits.ReadBits(4);   // SFREQ
  bits.ReadBits(5);   // RATE
  bits.ReadBits(1);   // MIX
  bits.ReadBits(1);   // DYNF
  bits.ReadBits(1);   // TIMEF
  bits.ReadBits(1);   // AUXF
  bits.ReadBits(1);   // HDCD
  bits.ReadBits(3);   // EXT_AUDIO_ID
  bits.ReadBits(1);   // EXT_AUDIO
  bits.ReadBits(1);   // ASPF
  // Any nonzero LFF (1, 2 or 3) counts as on; a reader that ran past the bytes gives 0 whatever it
  // read.
  const std::uint32_t lff = bits.ReadBits(2);
  return lff != 0 && !bits.Overrun() ? 1u : 0u;
}

DtsHeader ReadDTSHeader(const std::filesystem::path& file, bool force) {
  if (!force && !HasDtsExtension(file)) {
    return {};
  }
  // The extension check comes first, so a file of another name is not opened at all unless forced.
  return HeaderOf(ReadCoreFields(file));
}

std::uint64_t GetDTSFrameCount(const std::filesystem::path& file) {
  return FrameCountOf(file, ReadCoreFields(file));
}

std::uint32_t GetDTSSampleRate(const std::filesystem::path& file) {
  const CoreFields fields = ReadCoreFields(file);
  // Needed because ReadCoreFields returns raw fields for any ten bytes, frame or not.
  return fields.sync == kDTSCoreSyncWord ? DTSSampleRate(fields.sfreq) : 0;
}

unsigned GetDTSLfeOn(const std::filesystem::path& file) {
  return LfeOnOf(file);
}

// Opens the file for the header, then again for LFF, the frame count and the problems, each
// through ReadFileBytes.
DTSAttributes ReadDTSAttributes(const std::filesystem::path& file) {
  DTSAttributes attributes;
  const CoreFields fields = ReadCoreFields(file);
  attributes.header = HeaderOf(fields);
  // The header returned here still carries the first four bytes in header.sync.
  if (fields.sync != kDTSCoreSyncWord) {
    return attributes;
  }
  attributes.startsWithSync = true;
  attributes.channelArrangement = fields.amode;
  attributes.channelText = DTSChannelArrangementText(fields.amode);
  attributes.lfeOn = LfeOnOf(file);
  // AMODE 9 has 5 channels; with LFF on, 6.
  attributes.channels = DTSChannelCount(fields.amode) + attributes.lfeOn;
  attributes.sampleRate = DTSSampleRate(fields.sfreq);
  attributes.bitRate = DTSBitRate(fields.rate);
  attributes.frameSize = fields.fsize + 1;
  attributes.frameCount = FrameCountOf(file, fields);
  // Four frames give 2048 samples.
  attributes.samples = attributes.frameCount * kDTSSamplesPerFrame;
  attributes.problems = ProblemsOf(file, fields);
  return attributes;
}

}  // namespace tarvella
