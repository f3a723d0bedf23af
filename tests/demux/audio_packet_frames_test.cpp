// SPDX-License-Identifier: GPL-2.0-or-later
// The frames an audio packet's payload holds, where a cut can fall: found
// after the tail of the frame before, counted whole or partial, and refused
// when a header's codes give no size or no rate to time them by.

#include "demux/audio_packet_frames.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "audio/ac3_frames.h"

namespace tarvella {
namespace {

// An AC-3 frame of the size its codes give: sync word, CRC, codes, zeros.
std::vector<std::uint8_t> Ac3Frame(unsigned fscod, unsigned frmsizecod, std::size_t size) {
  std::vector<std::uint8_t> frame(std::max<std::size_t>(size, 8), 0);
  frame[0] = 0x0B;
  frame[1] = 0x77;
  frame[4] = static_cast<std::uint8_t>(fscod << 6 | frmsizecod);
  return frame;
}

// A DTS core frame header with the given FSIZE and SFREQ, padded to its size.
std::vector<std::uint8_t> DtsFrame(unsigned fsize, unsigned sfreq) {
  std::vector<std::uint8_t> frame(fsize + 1, 0);
  const auto put = [&frame](unsigned first, unsigned count, std::uint32_t value) {
    for (unsigned bit = 0; bit < count; ++bit) {
      if (value >> (count - 1 - bit) & 1U) {
        frame[(first + bit) / 8] |= static_cast<std::uint8_t>(0x80 >> ((first + bit) % 8));
      }
    }
  };
  put(0, 32, 0x7FFE8001);
  put(32, 1, 1);       // FTYPE: normal frame
  put(33, 5, 31);      // SHORT
  put(39, 7, 15);      // NBLKS: 16 blocks
  put(46, 14, fsize);  // FSIZE
  put(60, 6, 9);       // AMODE
  put(66, 4, sfreq);   // SFREQ
  return frame;
}

// An MPEG-1 Layer II frame header (48 kHz, stereo) with `bitRateIndex`,
// padded to the frame's length.
std::vector<std::uint8_t> Mp2Frame(unsigned bitRateIndex) {
  const std::uint8_t third = static_cast<std::uint8_t>(bitRateIndex << 4 | 0x04);  // 48 kHz
  std::vector<std::uint8_t> frame = {0xFF, 0xFD, third, 0x00};
  // 144 × bit rate / sample rate bytes: 576 at 192 kbit/s.
  frame.resize(bitRateIndex == 10 ? 576 : 4, 0);
  return frame;
}

std::vector<std::uint8_t> Joined(std::initializer_list<std::vector<std::uint8_t>> parts) {
  std::vector<std::uint8_t> bytes;
  for (const auto& part : parts) {
    bytes.insert(bytes.end(), part.begin(), part.end());
  }
  return bytes;
}

TEST(AudioPacketFramesTest, Ac3FramesAreFoundAfterTheTailOfTheFrameBefore) {
  const std::size_t size = AC3FrameSize(0, 10);  // 48 kHz, 192 kbit/s
  ASSERT_GT(size, 0u);
  std::vector<std::uint8_t> partial = Ac3Frame(0, 10, size);
  partial.resize(200);  // the packet ends inside the second frame
  const auto payload =
      Joined({std::vector<std::uint8_t>(100, 0x55), Ac3Frame(0, 10, size), partial});
  const auto frames = Ac3PacketFrames(payload);
  ASSERT_TRUE(frames);
  EXPECT_EQ(frames->offsets, (std::vector<std::size_t>{100, 100 + size}));
  EXPECT_EQ(frames->completeFrames, 1u);
  EXPECT_EQ(frames->sampleRate, 48000u);
  EXPECT_EQ(frames->samplesPerFrame, 1536u);
}

// Frame data may hold the sync word: the first frame is where the private
// header points, or else the first sync word the next frame follows.
TEST(AudioPacketFramesTest, ASyncWordInsideTheFrameBeforeIsNoFrame) {
  const std::size_t size = AC3FrameSize(0, 10);
  std::vector<std::uint8_t> tail(100, 0x55);
  tail[10] = 0x0B;  // a sync word and codes that look like a frame's
  tail[11] = 0x77;
  tail[14] = 10;
  const auto payload = Joined({tail, Ac3Frame(0, 10, size), Ac3Frame(0, 10, size)});
  for (const std::optional<std::size_t> pointed : {std::optional<std::size_t>{}, {100}}) {
    const auto frames = Ac3PacketFrames(payload, pointed);
    ASSERT_TRUE(frames);
    EXPECT_EQ(frames->offsets, (std::vector<std::size_t>{100, 100 + size}));
  }
  // Frame count 2, pointer 101: the frame starts at the payload's byte 100.
  const std::uint8_t header[] = {2, 0, 101};
  EXPECT_EQ(FirstAccessUnit(header), 100u);
  const std::uint8_t noFrame[] = {0, 0, 0};
  EXPECT_FALSE(FirstAccessUnit(noFrame));
}

TEST(AudioPacketFramesTest, HeadersThatGiveNoSizeOrRateCannotBeTimed) {
  EXPECT_FALSE(Ac3PacketFrames(Ac3Frame(3, 10, 768)));  // reserved sample rate code
  EXPECT_FALSE(Ac3PacketFrames(Ac3Frame(0, 38, 768)));  // frame size code outside the table
  EXPECT_FALSE(DtsPacketFrames(DtsFrame(2011, 0)));     // SFREQ 0
  EXPECT_FALSE(MpaPacketFrames(Mp2Frame(0)));           // free format: no length
  // A payload without any frame header has no frames, and that is no error.
  const auto none = Ac3PacketFrames(std::vector<std::uint8_t>(300, 0x55));
  ASSERT_TRUE(none);
  EXPECT_TRUE(none->offsets.empty());
}

TEST(AudioPacketFramesTest, DtsFramesAreFsizePlusOneBytesLong) {
  const auto payload = Joined({DtsFrame(2011, 13), DtsFrame(2011, 13)});
  const auto frames = DtsPacketFrames(payload);
  ASSERT_TRUE(frames);
  EXPECT_EQ(frames->offsets, (std::vector<std::size_t>{0, 2012}));
  EXPECT_EQ(frames->completeFrames, 2u);
  EXPECT_EQ(frames->sampleRate, 48000u);
  EXPECT_EQ(frames->samplesPerFrame, 512u);
}

TEST(AudioPacketFramesTest, MpegAudioFramesTakeLengthAndSamplesFromTheirHeaders) {
  std::vector<std::uint8_t> partial = Mp2Frame(10);
  partial.resize(100);
  const auto payload = Joined({std::vector<std::uint8_t>(30, 0x00), Mp2Frame(10), partial});
  const auto frames = MpaPacketFrames(payload);
  ASSERT_TRUE(frames);
  EXPECT_EQ(frames->offsets, (std::vector<std::size_t>{30, 606}));
  EXPECT_EQ(frames->completeFrames, 1u);
  EXPECT_EQ(frames->sampleRate, 48000u);
  EXPECT_EQ(frames->samplesPerFrame, 1152u);
}

}  // namespace
}  // namespace tarvella
