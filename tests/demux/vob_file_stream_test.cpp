// SPDX-License-Identifier: GPL-2.0-or-later
#include "demux/vob_file_stream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "ifo/recording_log.h"
#include "support/scratch_folder.h"

namespace tarvella {
namespace {

namespace fs = std::filesystem;

std::vector<std::uint8_t> Bytes(const std::string& text) {
  return std::vector<std::uint8_t>(text.begin(), text.end());
}

// Reads the whole file back in binary mode, byte for byte, for comparison with what the test
// wrote.
std::string Content(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Opens with truncation, so any earlier content is gone; the temporary stream flushes and closes
// at the end of the statement.
void WriteFile(const fs::path& file, const std::string& content) {
  std::ofstream(file, std::ios::binary) << content;
}

// Members are built in declaration order: failures takes log and owner takes failures, so these
// three must keep this order. Each test gets a fresh scratch folder.
class StreamFileTest : public ::testing::Test {
 protected:
  fs::path In(const std::string& name) const { return scratch.path() / name; }

  testing::ScratchFolder scratch;
  testing::RecordingLog log;
  OutputFailures failures{log};
  StreamFileOwner owner{failures, {}};
};

// A before that holds an empty string still writes an empty file, and the stream then reports
// Existed, as the Empty case expects.
struct AppendCase {
  const char* name;
  std::optional<std::string> before;  // no file when empty
  bool existed;
  std::string after;
};

class CreateAppendTest : public StreamFileTest, public ::testing::WithParamInterface<AppendCase> {};

// Trace for WithContent: the old file has 8 bytes, so BytesWritten starts at 8 and after "NEW"
// reaches 11, the size of "OLD DATANEW".
TEST_P(CreateAppendTest, AppendsToWhatIsThereAndCountsFromItsSize) {
  const AppendCase& test = GetParam();
  const fs::path file = In("t01_v001c001_80.ac3");
  if (test.before) {
    WriteFile(file, *test.before);
  }
  auto stream = TVobFileStream::CreateAppend(file, owner, 1);
  EXPECT_EQ(stream->Existed(), test.existed);
  EXPECT_EQ(stream->BytesWritten(), test.before ? test.before->size() : 0u);
  stream->Write(Bytes("NEW"));
  EXPECT_EQ(stream->BytesWritten(), test.after.size());
  // Close comes before the file is read back, because written bytes may still sit in the stream's
  // buffer.
  stream->Close();
  EXPECT_EQ(Content(file), test.after);
  EXPECT_FALSE(failures.Any());
}

INSTANTIATE_TEST_SUITE_P(Files, CreateAppendTest,
                         ::testing::Values(AppendCase{"Missing", std::nullopt, false, "NEW"},
                                           AppendCase{"Empty", std::string(), true, "NEW"},
                                           AppendCase{"WithContent", std::string("OLD DATA"), true,
                                                      "OLD DATANEW"}),
                         [](const ::testing::TestParamInfo<AppendCase>& param) {
                           return std::string(param.param.name);
                         });

// Create does not truncate: "abc" overwrites the first three of ten bytes, giving "abc3456789".
// Existed stays false although the file was there.
TEST_F(StreamFileTest, CreateWritesOverAnExistingFileFromItsStartAndKeepsTheRest) {
  const fs::path file = In("v.m2v.vnf");
  WriteFile(file, "0123456789");
  auto stream = TVobFileStream::Create(file, owner, true);
  EXPECT_EQ(stream->BufferSize(), TVobFileStream::kCreateBufferSize);
  EXPECT_FALSE(stream->Existed());
  stream->Write(Bytes("abc"));
  stream->Close();
  EXPECT_EQ(Content(file), "abc3456789");
}

struct BufferCase {
  int memoryManager;
  std::size_t bufferSize;
};

class StreamBufferTest : public StreamFileTest, public ::testing::WithParamInterface<BufferCase> {};

// Pack payloads are written one after another; the bytes must reach the file
// in order however often the buffer fills up.
TEST_P(StreamBufferTest, PayloadsPastTheBufferReachTheFileInOrder) {
  const fs::path file = In("t01_v001c001.m2v");
  auto stream = TVobFileStream::CreateAppend(file, owner, GetParam().memoryManager);
  EXPECT_EQ(stream->BufferSize(), GetParam().bufferSize);

  std::string expected;
  std::vector<std::uint8_t> payload(2041);
  // Trace: manager 1 gives 3 * 0x40000 / 2041 = 385 writes and manager 2 gives 3 * 0x8000 / 2041 =
  // 48. Since 2041 divides neither buffer size, payloads straddle buffer boundaries.
  const std::size_t writes = 3 * GetParam().bufferSize / payload.size();
  for (std::size_t index = 0; index < writes; ++index) {
    for (std::size_t byte = 0; byte < payload.size(); ++byte) {
      // Each payload gets different bytes, so a payload that is lost, repeated or reordered
      // changes the file content.
      payload[byte] = static_cast<std::uint8_t>(index * 7 + byte);
    }
    stream->Write(payload);
    expected.append(payload.begin(), payload.end());
  }
  stream->Close();
  EXPECT_EQ(stream->BytesWritten(), expected.size());
  EXPECT_EQ(Content(file), expected);
}

INSTANTIATE_TEST_SUITE_P(MemoryManager, StreamBufferTest,
                         ::testing::Values(BufferCase{1, 0x40000}, BufferCase{2, 0x8000}));

// The folder does not exist, so the open fails. Forty writes of 2000 bytes, 80,000 in all, exceed
// the 0x8000 buffer of manager 2, yet exactly one warning line must appear.
TEST_F(StreamFileTest, AFileThatCannotBeCreatedIsReportedOnceAndRemembered) {
  const fs::path file = In("no such folder") / "t01_v001c001_80.ac3";
  auto stream = TVobFileStream::CreateAppend(file, owner, 2);
  for (int write = 0; write < 40; ++write) {
    stream->Write(std::vector<std::uint8_t>(2000, 1));
  }
  stream->Close();

  EXPECT_TRUE(stream->Failed());
  EXPECT_TRUE(failures.Any());
  EXPECT_EQ(failures.Files(), std::vector<fs::path>{file});
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_EQ(log.lines[0].category, LogCategory::Warning);
  EXPECT_EQ(log.lines[0].colour, colours::kRed);
  // rfind with position 0 returns 0 only when the text starts with the given prefix, so this
  // checks a prefix, not a match anywhere in the line.
  EXPECT_EQ(log.lines[0].text.rfind("Cannot create file: " + file.string(), 0), 0u)
      << log.lines[0].text;

  // Opening the same file again for the next VOB file adds no second line.
  TVobFileStream::CreateAppend(file, owner, 2)->Close();
  EXPECT_EQ(log.lines.size(), 1u);
}

// /dev/full accepts the open and refuses every write with "no space": the
// failure of a full disk shows when the buffer is written out.
TEST_F(StreamFileTest, AWriteThatFailsIsReportedOnceAndRemembered) {
  const fs::path full = "/dev/full";
  if (!fs::exists(full)) {
    GTEST_SKIP() << "no /dev/full on this system";
  }
  auto stream = TVobFileStream::CreateAppend(full, owner, 2);
  // 80,000 bytes against a 0x8000-byte buffer force several write-outs before Close, and each one
  // fails. The single warning shows that later failures are not logged again.
  for (int write = 0; write < 40; ++write) {
    stream->Write(std::vector<std::uint8_t>(2000, 1));
  }
  stream->Close();

  EXPECT_TRUE(stream->Failed());
  EXPECT_EQ(failures.Files(), std::vector<fs::path>{full});
  ASSERT_EQ(log.Warnings().size(), 1u);
  EXPECT_EQ(log.Warnings()[0].rfind("Cannot write file: /dev/full", 0), 0u) << log.Warnings()[0];
}

// A title's video file passes 4 GiB. A sparse file stands in for one, so
// the test writes a few bytes, not gigabytes.
TEST_F(StreamFileTest, SizesPast4GiBAreCountedInFull) {
  const fs::path file = In("t01_v001x004.m2v");
  // 5 GiB + 3 is 5,368,709,123 bytes. Kept in 32 bits this would read 1,073,741,827, so the exact
  // checks below catch any truncated count.
  const std::uint64_t size = (std::uint64_t{5} << 30) + 3;
  WriteFile(file, "");
  std::error_code error;
  // The error_code form of resize_file reports failure instead of throwing, so a file system
  // without sparse files skips the test rather than failing it.
  fs::resize_file(file, size, error);
  if (error) {
    GTEST_SKIP() << "cannot make a sparse file here: " << error.message();
  }
  auto stream = TVobFileStream::CreateAppend(file, owner, 1);
  EXPECT_EQ(stream->BytesWritten(), size);
  stream->Write(Bytes("tail"));
  stream->Close();
  EXPECT_EQ(stream->BytesWritten(), size + 4);
  EXPECT_EQ(fs::file_size(file), size + 4);
  std::ifstream in(file, std::ios::binary);
  // Seeking to the old size reads only the four appended bytes, past the sparse region.
  in.seekg(static_cast<std::streamoff>(size));
  std::string tail(4, '\0');
  in.read(tail.data(), 4);
  EXPECT_EQ(tail, "tail");
}

// Each stream gets both flags; supHook and pcmHook decide whether the owner has a hook at all. The
// last two fields are the expected calls over all three files.
struct ConversionCase {
  const char* name;
  bool supFlag;
  bool pcmFlag;
  bool supHook;
  bool pcmHook;
  int supCalls;
  int pcmCalls;
};

class CloseConversionTest : public StreamFileTest,
                            public ::testing::WithParamInterface<ConversionCase> {};

// Every stream file of a pass carries both flags; only a .sup file is
// decoded and only a .pcm file becomes a WAV, and an empty hook converts
// nothing.
TEST_P(CloseConversionTest, RunsTheHookOfTheFileKindWhenItsFlagIsSet) {
  const ConversionCase& test = GetParam();
  int supCalls = 0;
  int pcmCalls = 0;
  std::vector<ClosedStreamFile> seen;
  if (test.supHook) {
    owner.closeHooks.convertSup = [&](const ClosedStreamFile& closed) {
      ++supCalls;
      seen.push_back(closed);
    };
  }
  if (test.pcmHook) {
    owner.closeHooks.convertPcm = [&](const ClosedStreamFile& closed) {
      ++pcmCalls;
      seen.push_back(closed);
    };
  }
  // Per the expected counts, the upper-case .PCM name counts as a PCM file, and .m2v triggers
  // neither hook.
  for (const char* name : {"t01_v001c001_a0.PCM", "t01_v001c001_20.sup", "t01_v001c001.m2v"}) {
    auto stream = TVobFileStream::CreateAppend(In(name), owner, 1);
    stream->SetConvertSupOnClose(test.supFlag);
    stream->SetConvertPcmOnClose(test.pcmFlag);
    stream->SetPictureSize({720, 576});
    stream->SetLpcmFormat({24, 2, 96000});
    stream->Write(Bytes("x"));
    stream->Close();
    stream->Close();  // a second Close converts nothing more
    EXPECT_EQ(Content(In(name)), "x") << name;
  }
  EXPECT_EQ(supCalls, test.supCalls);
  EXPECT_EQ(pcmCalls, test.pcmCalls);
  for (const ClosedStreamFile& closed : seen) {
    // The picture size and LPCM format set on the stream before Close reach the hook inside
    // ClosedStreamFile.
    EXPECT_EQ(closed.pictureSize, (PictureSize{720, 576}));
    EXPECT_EQ(closed.lpcmFormat, (LpcmFormat{24, 2, 96000}));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Flags, CloseConversionTest,
    ::testing::Values(ConversionCase{"BothFlagsBothHooks", true, true, true, true, 1, 1},
                      ConversionCase{"NoFlags", false, false, true, true, 0, 0},
                      ConversionCase{"SupOnly", true, false, true, true, 1, 0},
                      ConversionCase{"PcmOnly", false, true, true, true, 0, 1},
                      ConversionCase{"EmptyHooks", true, true, false, false, 0, 0}),
    [](const ::testing::TestParamInfo<ConversionCase>& param) {
      return std::string(param.param.name);
    });

// The parent folder "missing" does not exist, so no file is created and the hook is not called
// even though the flag is set.
TEST_F(StreamFileTest, AFileThatWasNeverCreatedIsNotConverted) {
  int calls = 0;
  owner.closeHooks.convertPcm = [&](const ClosedStreamFile&) { ++calls; };
  auto stream = TVobFileStream::CreateAppend(In("missing") / "a_a0.pcm", owner, 1);
  stream->SetConvertPcmOnClose(true);
  stream->Close();
  EXPECT_EQ(calls, 0);
}

// A reachable file is created by the first call and appended to by the second. The unreachable one
// fails twice but is listed once and logged once.
TEST_F(StreamFileTest, AppendToFileCreatesThenAppends) {
  const fs::path file = In("t01_v001c001_21.sup");
  EXPECT_TRUE(AppendToFile(file, Bytes("one"), failures));
  EXPECT_TRUE(AppendToFile(file, Bytes("two"), failures));
  EXPECT_EQ(Content(file), "onetwo");

  const fs::path unreachable = In("no such folder") / "x.sup";
  EXPECT_FALSE(AppendToFile(unreachable, Bytes("one"), failures));
  EXPECT_FALSE(AppendToFile(unreachable, Bytes("two"), failures));
  EXPECT_EQ(failures.Files(), std::vector<fs::path>{unreachable});
  EXPECT_EQ(log.Warnings().size(), 1u);
}

}  // namespace
}  // namespace tarvella
