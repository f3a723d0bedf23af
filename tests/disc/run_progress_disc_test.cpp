// SPDX-License-Identifier: GPL-2.0-or-later
// The total progress bar of whole runs on the test discs: it rises from
// empty to full without going back, moves all through the demultiplexing,
// and stands at the share of VOB bytes read when each VOB file is opened.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/data_preparation_step.h"
#include "engine/engine.h"
#include "engine/processing_run.h"
#include "engine/subpicture_conversion_step.h"
#include "platform/memory_settings_store.h"
#include "support/fake_drive_roots.h"
#include "support/scratch_folder.h"
#include "test_discs.h"
#include "vob/vob_scanner.h"

namespace tarvella::testing {
namespace {

namespace fs = std::filesystem;

// Keeps every position of the total bar, and where it stood when each VOB
// file was opened for demultiplexing.
class TotalBarHost final : public Host {
 public:
  struct Opening {
    std::string file;
    double fraction;
  };

  std::vector<std::int64_t> positions;
  std::int64_t maximum = 0;
  std::vector<Opening> openings;

  double Fraction() const {
    return positions.empty() || maximum == 0
               ? 0.0
               : static_cast<double>(positions.back()) / static_cast<double>(maximum);
  }

  void SetProgress(ProgressBar bar, std::int64_t position, std::int64_t barMaximum) override {
    if (bar == ProgressBar::Total) {
      positions.push_back(position);
      maximum = barMaximum;
    }
  }
  void SetStatus(int panel, std::string_view text) override {
    constexpr std::string_view kOpen = "Open VOB file: ";
    if (panel == 0 && text.starts_with(kOpen)) {
      openings.push_back({std::string(text.substr(kOpen.size())), Fraction()});
    }
  }
  AskAnswer Ask(std::string_view, std::string_view, AskButtons, MessageIcon) override {
    return AskAnswer::Ok;
  }
  void ShowLogLine(const LogLine&) override {}
  void Pump() override {}
  void ShowSource(std::string_view) override {}
  void ShowDestination(std::string_view) override {}
  void ShowMessage(std::string_view, std::string_view, MessageIcon) override {}
};

std::uintmax_t VobBytes(const fs::path& videoTs, const std::string& onlyFile = {}) {
  std::uintmax_t bytes = 0;
  for (const auto& entry : fs::directory_iterator(videoTs)) {
    const std::string name = entry.path().filename().string();
    if (entry.path().extension() == ".VOB" && (onlyFile.empty() || name == onlyFile)) {
      bytes += entry.file_size();
    }
  }
  return bytes;
}

struct ProgressCase {
  const char* disc;
  bool fullScan;
};

class RunProgressDiscTest : public ::testing::TestWithParam<ProgressCase> {
 protected:
  ScratchFolder scratch;
  TotalBarHost host;
  MemorySettingsStore store;
  FakeDriveRoots roots;
  Engine engine{host, store, roots, {}};
};

TEST_P(RunProgressDiscTest, TheTotalBarFollowsTheBytesReadFromEmptyToFull) {
  const ProgressCase& test = GetParam();
  const fs::path videoTs = TestDiscFolder(test.disc);
  engine.LoadSettings();
  ASSERT_TRUE(engine.OpenDisc(videoTs / "VIDEO_TS.IFO"));
  engine.Settings().SetFolder = 0;
  engine.Settings().LastOpenProjectPath = (scratch.path() / "out").string();
  engine.Settings().FullScan = test.fullScan;
  ASSERT_TRUE(RunProcessing(engine));

  ASSERT_FALSE(host.positions.empty());
  EXPECT_EQ(host.positions.front(), 0);
  EXPECT_EQ(host.positions.back(), host.maximum);
  EXPECT_TRUE(std::is_sorted(host.positions.begin(), host.positions.end()));
  // The bar moves while the packs are read, not only between the passes.
  EXPECT_GT(host.positions.size(), 20u);

  // Opening a file, the bar stands at the share of the bytes read before:
  // the VOB files opened before it, and the scan of its own pass, which
  // counts every byte when it reads every sector and an eighth of them when
  // it jumps from one navigation pack to the next.
  ASSERT_FALSE(host.openings.empty());
  const double scanShare = test.fullScan ? 1.0 : 1.0 / kQuickScanCostDivisor;
  // The subpicture conversion after the title passes and the script have
  // their shares too.
  const double total = static_cast<double>(VobBytes(videoTs)) *
                       (1.0 + scanShare + kSubpictureCostPerVobByte + kScriptCostPerVobByte);
  double before = 0;
  for (const TotalBarHost::Opening& opening : host.openings) {
    const double file = static_cast<double>(VobBytes(videoTs, opening.file));
    EXPECT_NEAR(opening.fraction, (before + file * scanShare) / total, 2.0 / RunProgress::kMaximum)
        << opening.file;
    before += file * (1.0 + scanShare);
  }
}

INSTANTIATE_TEST_SUITE_P(Discs, RunProgressDiscTest,
                         ::testing::Values(ProgressCase{"pal_4x3", false},
                                           ProgressCase{"pal_4x3", true},
                                           ProgressCase{"audio_formats", false}),
                         [](const ::testing::TestParamInfo<ProgressCase>& param) {
                           return std::string(param.param.disc) +
                                  (param.param.fullScan ? "_full_scan" : "_quick_scan");
                         });

}  // namespace
}  // namespace tarvella::testing
