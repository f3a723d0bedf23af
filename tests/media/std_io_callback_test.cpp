// SPDX-License-Identifier: GPL-2.0-or-later
#include "media/std_io_callback.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "media/parser_exceptions.h"

namespace tarvella {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// The exact texts raised by a failed seek and a failed position query; ExpectGeneralException
// compares what() against them character for character.
constexpr const char* kSeekFailed = "Failed to seek file.";
constexpr const char* kTellFailed = "Can not tell the current file pointer position.";

// Each test gets a fresh 100-byte file whose byte at offset n holds the value n, so one byte read
// after a seek tells where the stream stands.
class StdIOCallbackTest : public testing::Test {
 protected:
  void SetUp() override {
    const auto* test = testing::UnitTest::GetInstance()->current_test_info();
    // The test name and a random number keep this file apart from other tests and from concurrent
    // runs of the same binary, so no run reads or removes another's file.
    file_ = fs::temp_directory_path() / ("tarvella-sio-" + std::string(test->name()) + "-" +
                                         std::to_string(std::random_device{}()) + ".mpa");
    Bytes hundred(100);
    for (std::size_t i = 0; i < hundred.size(); ++i) {
      hundred[i] = static_cast<std::uint8_t>(i);
    }
    // The temporary stream is flushed and closed at the end of this statement, so the file is
    // complete before the test body opens it.
    std::ofstream(file_, std::ios::binary)
        .write(reinterpret_cast<const char*>(hundred.data()),
               static_cast<std::streamsize>(hundred.size()));
  }
  void TearDown() override { fs::remove(file_); }

  // Reads the file back from disk; the tests close their stream in an inner scope before calling
  // this, so its writes have reached the file.
  Bytes Contents() const {
    std::ifstream in(file_, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  // The general exception with exactly this text, and nothing more specific.
  template <typename Action>
  static void ExpectGeneralException(Action action, const std::string& text) {
    // Passes only if the action raises the general exception with the given text; returning
    // normally or raising the file exception each add a failure. Handlers are tried in order, so
    // the file exception is caught first to keep it out of the general handler.
    try {
      action();
      ADD_FAILURE() << "no exception, expected \"" << text << "\"";
    } catch (const EParserFileException& error) {
      ADD_FAILURE() << "file exception " << error.Detail();
    } catch (const Exception& error) {
      EXPECT_EQ(error.what(), text);
    }
  }

  fs::path file_;  // 100 bytes 00 01 02 ... 63
};

// Every case starts from a stream that has consumed 10 bytes, so a failed seek can be seen to
// leave the position at 10 instead of moving it. Example: Current by -10 lands on 0 and succeeds,
// while -11 would reach -1 and raises.
TEST_F(StdIOCallbackTest, SeekFromTenMovesOrRaises) {
  const struct {
    const char* name;
    SeekOrigin origin;
    std::int64_t offset;
    bool strict;
    std::int64_t expected_position;  // -1: raises "Failed to seek file." and stays at 10
  } cases[] = {
      {"from start", SeekOrigin::Begin, 20, false, 20},
      {"forward", SeekOrigin::Current, 5, true, 15},
      {"backward", SeekOrigin::Current, -5, false, 5},
      // A seek that lands on the first byte is a success, strict or not.
      {"back to the first byte", SeekOrigin::Current, -10, false, 0},
      {"strict rewind", SeekOrigin::Begin, 0, true, 0},
      {"non-strict rewind", SeekOrigin::Begin, 0, false, 0},
      {"past the end is allowed", SeekOrigin::Begin, 150, true, 150},
      {"from the end does nothing", SeekOrigin::End, -4, true, 10},
      {"from the end by zero", SeekOrigin::End, 0, false, 10},
      {"before the first byte", SeekOrigin::Current, -11, false, -1},
      {"negative from start", SeekOrigin::Begin, -1, true, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TStdIOCallback stream(file_, FileAccess::Read);
    std::array<std::uint8_t, 10> skipped{};
    ASSERT_EQ(stream.Read(skipped), 10u);
    if (c.expected_position < 0) {
      ExpectGeneralException([&] { stream.SeekTo(c.origin, c.offset, c.strict); }, kSeekFailed);
      EXPECT_EQ(stream.Tell(), 10);
      continue;
    }
    stream.SeekTo(c.origin, c.offset, c.strict);
    EXPECT_EQ(stream.Tell(), c.expected_position);
    std::array<std::uint8_t, 1> next{};
    // At or past the end of the 100-byte file a read transfers nothing instead of raising; the
    // seek to 150 shows that a position beyond the end is kept as given.
    if (c.expected_position < 100) {
      ASSERT_EQ(stream.Read(next), 1u);
      EXPECT_EQ(next[0], c.expected_position);
    } else {
      EXPECT_EQ(stream.Read(next), 0u);
    }
  }
}

// Each case yields a stream that failed to open; reads and writes then return 0 and seeks and
// position queries raise the general exceptions.
TEST_F(StdIOCallbackTest, UnopenedStreamTransfersNothingAndCannotTell) {
  const fs::path missing = file_.parent_path() / (file_.filename().string() + ".missing");
  const struct {
    const char* name;
    fs::path path;
    FileAccess access;
  } cases[] = {
      {"missing file", missing, FileAccess::Read},
      {"missing file for writing is not created", missing, FileAccess::Write},
      {"empty name", fs::path(), FileAccess::Read},
      {"unknown access kind", file_, static_cast<FileAccess>(3)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TStdIOCallback stream(c.path, c.access);
    EXPECT_FALSE(stream.IsOpen());
    std::array<std::uint8_t, 4> buffer{1, 2, 3, 4};
    EXPECT_EQ(stream.Read(buffer), 0u);
    EXPECT_EQ(stream.Write(buffer), 0u);
    // Only a non-strict seek by 0 may fail quietly.
    stream.SeekTo(SeekOrigin::Begin, 0, false);
    ExpectGeneralException([&] { stream.SeekTo(SeekOrigin::Begin, 0, true); }, kSeekFailed);
    ExpectGeneralException([&] { stream.SeekTo(SeekOrigin::Current, 6, false); }, kSeekFailed);
    ExpectGeneralException([&] { stream.Tell(); }, kTellFailed);
  }
  // Checked after the loop: the Write case must not have left a new file at the missing path.
  EXPECT_FALSE(fs::exists(missing));
}

// Opening succeeds but the read fails; the failure comes back as 0 bytes, with no exception.
TEST_F(StdIOCallbackTest, ReadErrorTransfersNothing) {
  // A folder opens like a file on POSIX; the first read fails.
  TStdIOCallback stream(file_.parent_path(), FileAccess::Read);
  std::array<std::uint8_t, 4> buffer{};
  EXPECT_EQ(stream.Read(buffer), 0u);
}

// Writes to /dev/full fail for lack of space, so a write that cannot be stored is counted as 0
// bytes rather than the 4 requested.
TEST_F(StdIOCallbackTest, WriteToAFullDiskCountsNothing) {
  const fs::path full_device = "/dev/full";
  if (!fs::exists(full_device)) {
    GTEST_SKIP() << "no /dev/full on this system";
  }
  TStdIOCallback stream(full_device, FileAccess::Write);
  ASSERT_TRUE(stream.IsOpen());
  const std::array<std::uint8_t, 4> data{1, 2, 3, 4};
  EXPECT_EQ(stream.Write(data), 0u);
}

// Each access kind opens the same file; a read or write the kind does not allow returns 0 without
// raising, and the seek to 50 works in every kind.
TEST_F(StdIOCallbackTest, AccessKindDecidesWhatMayBeReadAndWritten) {
  const std::array<std::uint8_t, 2> patch{0xEE, 0xFF};
  const struct {
    FileAccess access;
    bool reads;
    bool writes;
  } cases[] = {
      {FileAccess::Read, true, false},
      {FileAccess::Write, false, true},
      {FileAccess::ReadWrite, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.access));
    // Taken fresh each round, since an earlier writing round has already patched bytes 50 and 51.
    Bytes expected = Contents();
    {
      // The stream lives in this inner scope so it is closed before Contents() reads the file
      // back.
      TStdIOCallback stream(file_, c.access);
      ASSERT_TRUE(stream.IsOpen());
      std::array<std::uint8_t, 3> head{};
      EXPECT_EQ(stream.Read(head), c.reads ? 3u : 0u);
      stream.SeekTo(SeekOrigin::Begin, 50, true);
      EXPECT_EQ(stream.Write(patch), c.writes ? 2u : 0u);
    }
    if (c.writes) {
      expected[50] = patch[0];
      expected[51] = patch[1];
    }
    // Opening never truncates; a write lands where the seek put it.
    EXPECT_EQ(Contents(), expected);
  }
}

// The target, 4 GiB + 7, does not fit in 32 bits; a position cut to 32 bits would land on byte 7
// instead.
TEST_F(StdIOCallbackTest, OffsetsBeyondFourGiBReachTheirBytes) {
  constexpr std::int64_t kTarget = (std::int64_t{4} << 30) + 7;
  // Sparse, so it costs nothing.
  fs::resize_file(file_, static_cast<std::uintmax_t>(kTarget) + 1);
  {
    TStdIOCallback stream(file_, FileAccess::ReadWrite);
    stream.SeekTo(SeekOrigin::Begin, kTarget, true);
    const std::array<std::uint8_t, 1> mark{0x5A};
    ASSERT_EQ(stream.Write(mark), 1u);
  }
  TStdIOCallback stream(file_, FileAccess::Read);
  // Reaching the target by an absolute seek and then a relative one checks that both forms carry
  // 64-bit offsets.
  stream.SeekTo(SeekOrigin::Begin, kTarget - 1, true);
  stream.SeekTo(SeekOrigin::Current, 1, true);
  EXPECT_EQ(stream.Tell(), kTarget);
  std::array<std::uint8_t, 2> tail{0xFF, 0xFF};
  // The file ends right after the mark, so asking for 2 bytes gets 1 and leaves tail[1] at 0xFF.
  EXPECT_EQ(stream.Read(tail), 1u);
  EXPECT_EQ(tail[0], 0x5A);
}

}  // namespace
}  // namespace tarvella
