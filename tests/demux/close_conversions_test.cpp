// SPDX-License-Identifier: GPL-2.0-or-later
#include "demux/close_conversions.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/host_ports.h"
#include "ifo/recording_log.h"
#include "support/recording_host.h"
#include "support/scratch_folder.h"

namespace tarvella {
namespace {

namespace fs = std::filesystem;

// Gives each test a scratch folder, a recording log and host, and a failure tracker that reports
// into the same log.
class CloseConversionsTest : public ::testing::Test {
 protected:
  // Writes a small non-empty file into the scratch folder and returns its path, so the conversion
  // step has a real file it can delete.
  fs::path Touch(const std::string& name) {
    std::ofstream(scratch.path() / name) << "data";
    return scratch.path() / name;
  }

  // Default steps: PCM deletion on, both converters empty, status texts collected in statuses, and
  // 720 x 480 as the current video size to fall back on; each test fills in the converter it
  // exercises.
  CloseConversionSteps Steps() {
    return CloseConversionSteps{
        .log = log,
        .messages = HostDemuxMessages(host),
        .deletePcm = true,
        .showStatus = [this](std::string_view text) { statuses.emplace_back(text); },
        .currentVideoSize =
            [] {
              return PictureSize{720, 480};
            },
        .supToBitmaps = {},
        .pcmToWav = {},
        .failures = &failures,
    };
  }

  testing::ScratchFolder scratch;
  testing::RecordingLog log;
  testing::RecordingHost host;
  // Built from log, so log must be declared above it; a failed conversion marks the run incomplete
  // here and writes its line into log.
  OutputFailures failures{log};
  std::vector<std::string> statuses;
};

struct PcmCase {
  const char* name;
  bool wavExists;
  bool deletePcm;
  bool converted;  // what the converter reports
  bool pcmKept;
  // When set, the WAV target names the existing WAV file and the conversion appends to it instead
  // of replacing it.
  bool append = false;  // the target is the end of the WAV file
};

class PcmConversionTest : public CloseConversionsTest,
                          public ::testing::WithParamInterface<PcmCase> {};

TEST_P(PcmConversionTest, ReportsConvertsAndDeletesOnlyAConvertedFile) {
  const PcmCase& test = GetParam();
  const fs::path pcm = Touch("t01_v001c001_a0.pcm");
  if (test.wavExists) {
    Touch("t01_v001c001_a0.wav");
  }
  CloseConversionSteps steps = Steps();
  steps.deletePcm = test.deletePcm;
  // Without append the target is an empty path with no offset, and the converter must receive
  // exactly this value.
  const WavTarget target{test.append ? scratch.path() / "t01_v001c001_a0.wav" : fs::path{},
                         test.append, test.append ? 4u : 0u};
  std::vector<LpcmFormat> formats;
  // Checks that the PCM path and the target arrive unchanged, records the format and reports
  // success or failure as the case says.
  steps.pcmToWav = [&](const fs::path& file, const LpcmFormat& format, const WavTarget& to) {
    EXPECT_EQ(file, pcm);
    EXPECT_EQ(to, target);
    formats.push_back(format);
    return test.converted;
  };
  // The file is 16-bit stereo at 48 kHz; the check below confirms this format reaches the
  // converter once and unchanged.
  MakeCloseConversions(steps).convertPcm({pcm, {}, {16, 2, 48000}, target});

  EXPECT_EQ(formats, (std::vector<LpcmFormat>{LpcmFormat{16, 2, 48000}}));
  // A WAV file that is replaced is said in a message box and in the log; one
  // that is appended to is not replaced.
  const bool replaced = test.wavExists && !test.append;
  std::vector<std::string> expectedLog;
  if (replaced) {
    expectedLog.push_back("File t01_v001c001_a0.pcm exists!");
  }
  expectedLog.push_back("Convert file t01_v001c001_a0.pcm from pcm to wav.");
  // A failed conversion adds a write error that names the WAV path, not the PCM path.
  if (!test.converted) {
    expectedLog.push_back("Cannot write file: " +
                          (scratch.path() / "t01_v001c001_a0.wav").string());
  }
  EXPECT_EQ(log.Texts(), expectedLog);
  // Only the first line's category is checked: a warning when an existing WAV is replaced, info
  // otherwise.
  EXPECT_EQ(log.lines[0].category, replaced ? LogCategory::Warning : LogCategory::Info);
  EXPECT_EQ(failures.Any(), !test.converted) << "a failed conversion leaves the run incomplete";
  if (replaced) {
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, "File t01_v001c001_a0.pcm exists!");
  } else {
    EXPECT_TRUE(host.messages.empty());
  }
  // The PCM file is removed only when the conversion succeeded and deletePcm is on; WavReplaced
  // and AppendedToTheWav show that an existing WAV does not stop the deletion.
  EXPECT_EQ(fs::exists(pcm), test.pcmKept);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PcmConversionTest,
    ::testing::Values(PcmCase{"ConvertedAndDeleted", false, true, true, false},
                      PcmCase{"WavReplaced", true, true, true, false},
                      PcmCase{"DeletePcmOff", false, false, true, true},
                      PcmCase{"FailedConversionKeepsThePcm", false, true, false, true},
                      PcmCase{"AppendedToTheWav", true, true, true, false, true},
                      PcmCase{"FailedAppendKeepsThePcm", true, true, false, true, true}),
    [](const ::testing::TestParamInfo<PcmCase>& param) { return std::string(param.param.name); });

struct SupCase {
  const char* name;
  PictureSize written;
  PictureSize decoded;
  bool decoderSucceeds;
};

class SupConversionTest : public CloseConversionsTest,
                          public ::testing::WithParamInterface<SupCase> {};

// A size with either dimension zero counts as unknown and the decoder then gets currentVideoSize,
// here 720 x 480; HeightMissing shows that a width of 720 alone is not enough.
TEST_P(SupConversionTest, DecodesWithTheKnownSizeElseThePassVideoSize) {
  const SupCase& test = GetParam();
  const fs::path sup = Touch("vmg_v001c001_20_02.sup");
  CloseConversionSteps steps = Steps();
  std::vector<PictureSize> sizes;
  steps.supToBitmaps = [&](const fs::path& file, PictureSize size) {
    EXPECT_EQ(file, sup);
    sizes.push_back(size);
    return test.decoderSucceeds;
  };
  MakeCloseConversions(steps).convertSup({sup, test.written, {}, {}});

  // One status line is shown, naming the bitmap file after a leading space, even when decoding
  // fails.
  EXPECT_EQ(statuses, std::vector<std::string>{" Create vmg_v001c001_20_02.bmp"});
  EXPECT_EQ(sizes, std::vector<PictureSize>{test.decoded});
  // The SUP file is removed after a successful decode and kept when the decoder reports failure.
  EXPECT_EQ(fs::exists(sup), !test.decoderSucceeds);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SupConversionTest,
    ::testing::Values(SupCase{"SizeKnown", {720, 576}, {720, 576}, true},
                      SupCase{"NoSize", {0, 0}, {720, 480}, true},
                      SupCase{"HeightMissing", {720, 0}, {720, 480}, true},
                      SupCase{"DecoderFailedKeepsTheSup", {720, 576}, {720, 576}, false}),
    [](const ::testing::TestParamInfo<SupCase>& param) { return std::string(param.param.name); });

// With no converter set, MakeCloseConversions leaves both hooks empty rather than wrapping an
// empty function.
TEST_F(CloseConversionsTest, WithoutConvertersTheHooksStayEmpty) {
  const StreamCloseHooks hooks = MakeCloseConversions(Steps());
  EXPECT_FALSE(hooks.convertSup);
  EXPECT_FALSE(hooks.convertPcm);
}

}  // namespace
}  // namespace tarvella
