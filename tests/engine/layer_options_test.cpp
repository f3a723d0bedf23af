// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/host_ports.h"
#include "engine/layer_options.h"
#include "support/recording_host.h"

namespace tarvella {
namespace {

// Tests the small adapters between the demux layer and the host. The first test covers how stored
// demux options map to DemuxMode and how a mode maps to the mode a pass works in. The others cover
// HostProgress, which forwards status texts and the current bar, and the message callbacks that
// HostDemuxMessages builds. Each host-facing test uses a RecordingHost and checks exactly what it
// recorded.
TEST(DemuxModeOfTest, EveryStoredValueHasItsMode) {
  const struct {
    int option;
    DemuxMode mode;
  } cases[] = {
      {0, DemuxMode::CellId},
      {1, DemuxMode::VobId},
      {2, DemuxMode::Main},
      {3, DemuxMode::AutoMain},
      {4, DemuxMode::Pts},
      // Values no dialog stores keep the cells of a VobID together, as any
      // value but 0 does.
      {5, DemuxMode::VobId},
      {-1, DemuxMode::VobId},
  };
  for (const auto& c : cases) {
    // Streaming the option names the failing case; 5 and -1 show that values outside 0 to 4 map
    // like any other non-zero value.
    EXPECT_EQ(DemuxModeOf(c.option), c.mode) << c.option;
  }
  // Auto Main only presets the Main mode boxes: the pass works by VobID.
  EXPECT_EQ(WorkingMode(DemuxMode::AutoMain), DemuxMode::VobId);
  EXPECT_EQ(WorkingMode(DemuxMode::CellId), DemuxMode::CellId);
}

// The four fields land in panels 0 to 3 in the order Activity, VobId, CellId, FileSize. The
// position reaches the Current bar as 3 of 7, and one Pump reaches the host once.
TEST(HostProgressTest, StatusFieldsFillTheirPanelsAndTheBarIsTheCurrentOne) {
  testing::RecordingHost host;
  HostProgress progress(host);
  progress.SetStatus(StatusField::Activity, "activity");
  progress.SetStatus(StatusField::VobId, "vob");
  progress.SetStatus(StatusField::CellId, "cell");
  progress.SetStatus(StatusField::FileSize, "size");
  progress.SetPosition(3, 7);
  progress.Pump();
  ASSERT_EQ(host.statuses.size(), 4u);
  const char* texts[] = {"activity", "vob", "cell", "size"};
  for (int panel = 0; panel < 4; ++panel) {
    EXPECT_EQ(host.statuses[panel].panel, panel);
    EXPECT_EQ(host.statuses[panel].text, texts[panel]);
  }
  ASSERT_EQ(host.progress.size(), 1u);
  EXPECT_EQ(host.progress[0].bar, ProgressBar::Current);
  EXPECT_EQ(host.progress[0].position, 3);
  EXPECT_EQ(host.progress[0].maximum, 7);
  EXPECT_EQ(host.pump_count, 1);
}

// Only errors carry the "Error!" caption; warnings and notes share kPlainMessageCaption and differ
// only by icon.
TEST(HostDemuxMessagesTest, EachKindKeepsItsCaptionAndIcon) {
  testing::RecordingHost host;
  const DemuxMessages messages = HostDemuxMessages(host);
  messages.error("e");
  messages.warning("w");
  messages.note("n");
  ASSERT_EQ(host.messages.size(), 3u);
  EXPECT_EQ(host.messages[0].caption, "Error!");
  EXPECT_EQ(host.messages[0].icon, MessageIcon::Error);
  EXPECT_EQ(host.messages[1].caption, kPlainMessageCaption);
  EXPECT_EQ(host.messages[1].icon, MessageIcon::Warning);
  EXPECT_EQ(host.messages[2].caption, kPlainMessageCaption);
  EXPECT_EQ(host.messages[2].icon, MessageIcon::None);
}

}  // namespace
}  // namespace tarvella
