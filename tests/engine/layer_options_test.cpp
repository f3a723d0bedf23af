#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/demux_mode_refusal.h"
#include "engine/host_ports.h"
#include "engine/layer_options.h"
#include "support/recording_host.h"

namespace tarvella {
namespace {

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
    EXPECT_EQ(DemuxModeOf(c.option), c.mode) << c.option;
  }
  // Auto Main only presets the Main mode boxes: the pass works by VobID.
  EXPECT_EQ(WorkingMode(DemuxMode::AutoMain), DemuxMode::VobId);
  EXPECT_EQ(WorkingMode(DemuxMode::CellId), DemuxMode::CellId);
}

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

struct RefusedMode {
  int menuMode;
  int titleMode;
  bool mainModeFlag;
  const char* named;  // the option the refusal names; empty when accepted
};

TEST(UnsupportedDemuxModeTest, ThePtsAndMainModesAreRefusedByName) {
  const RefusedMode cases[] = {
      {0, 0, false, ""},
      {1, 1, false, ""},
      {1, 3, false, ""},
      {4, 1, false, "MenuMode 4"},
      {1, 4, false, "TitleMode 4"},
      {1, 2, false, "TitleMode 2"},
      {1, 1, true, "Main mode"},
  };
  for (const RefusedMode& mode : cases) {
    SettingsRecord settings;
    settings.MenuMode = mode.menuMode;
    settings.TitleMode = mode.titleMode;
    const std::optional<std::string> refused = UnsupportedDemuxMode(settings, mode.mainModeFlag);
    SCOPED_TRACE(std::to_string(mode.menuMode) + "/" + std::to_string(mode.titleMode));
    if (*mode.named == '\0') {
      EXPECT_FALSE(refused.has_value());
    } else {
      ASSERT_TRUE(refused.has_value());
      EXPECT_NE(refused->find(mode.named), std::string::npos) << *refused;
    }
  }
}

}  // namespace
}  // namespace tarvella
