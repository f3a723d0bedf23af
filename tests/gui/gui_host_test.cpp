// SPDX-License-Identifier: GPL-2.0-or-later
// The desktop host lets the window handle its events and repaint its bars at
// its own pace, however often the engine calls it, and never loses the
// position a bar ends at.

#include "app/gui/gui_host.h"

#include <gtest/gtest.h>

#include <QTimer>
#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace tarvella::gui {
namespace {

// Each of 200,000 calls reports a new Total position. The number of repaints may not exceed one
// per repaint interval of the elapsed time plus two, and the last one shown must be the final
// position.
TEST(GuiHostTest, ProgressPerPackRepaintsAtTheHostsPace) {
  GuiHost host;
  std::vector<qint64> shown;
  QObject::connect(&host, &GuiHost::progressChanged, [&](int bar, qint64 position, qint64) {
    if (bar == static_cast<int>(ProgressBar::Total)) {
      shown.push_back(position);
    }
  });
  constexpr std::int64_t kPacks = 200'000;
  const auto start = std::chrono::steady_clock::now();
  for (std::int64_t pack = 1; pack <= kPacks; ++pack) {
    host.SetProgress(ProgressBar::Total, pack, kPacks);
  }
  const auto elapsed = std::chrono::steady_clock::now() - start;
  // One repaint per repaint interval at most, plus the first and the last.
  const auto intervals = elapsed / GuiHost::kRepaintInterval + 2;
  EXPECT_LE(static_cast<long long>(shown.size()), static_cast<long long>(intervals));
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.back(), kPacks);
}

// A zero-interval timer is pending at once, so the first Pump must handle it. An immediate second
// Pump must not, and one after the pump interval plus 5 ms margin must.
TEST(GuiHostTest, PumpHandlesPendingEventsAtMostOncePerInterval) {
  GuiHost host;
  int fired = 0;
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] { ++fired; });
  timer.start(0);
  host.Pump();
  const int afterFirst = fired;
  EXPECT_GE(afterFirst, 1);
  host.Pump();  // within the interval: nothing handled
  EXPECT_EQ(fired, afterFirst);
  std::this_thread::sleep_for(GuiHost::kPumpInterval + std::chrono::milliseconds(5));
  host.Pump();
  EXPECT_GT(fired, afterFirst);
}

// Flush sends the held-back position, so a bar never stays short of its last value.
TEST(GuiHostTest, AHeldBackPositionIsShownWhenFlushed) {
  GuiHost host;
  qint64 last = -1;
  QObject::connect(&host, &GuiHost::progressChanged,
                   [&](int, qint64 position, qint64) { last = position; });
  host.SetProgress(ProgressBar::Current, 1, 100);
  host.SetProgress(ProgressBar::Current, 2, 100);  // held back: within the interval
  host.Flush();
  EXPECT_EQ(last, 2);
}

// A status text is sent only when it differs from the last one for its panel, so 1000 repeats give
// one signal each. The change to "CELL ID: 2" and the empty text are sent too.
TEST(GuiHostTest, AStatusTextRepeatedAtEveryPackReachesTheWindowOnce) {
  GuiHost host;
  std::vector<QString> shown;
  QObject::connect(&host, &GuiHost::statusChanged, [&](int panel, const QString& text) {
    shown.push_back(QString::number(panel) + text);
  });
  for (int pack = 0; pack < 1000; ++pack) {
    host.SetStatus(1, "VOB ID: 1");
    host.SetStatus(2, pack < 500 ? "CELL ID: 1" : "CELL ID: 2");
  }
  host.SetStatus(1, "");
  EXPECT_EQ(shown, (std::vector<QString>{"1VOB ID: 1", "2CELL ID: 1", "2CELL ID: 2", "1"}));
}

// From a run's thread, status texts are paced. Each "VTS 1" and open-VOB text must still arrive
// exactly once, and after Flush the last text shown must be the last one set.
TEST(GuiHostTest, FromARunsThreadStatusTextsKeepTheHostsPaceButNoMilestoneIsDropped) {
  GuiHost host;
  std::vector<QString> shown;
  // No receiver object: the texts are collected on the run's thread.
  QObject::connect(&host, &GuiHost::statusChanged,
                   [&](int, const QString& text) { shown.push_back(text); });
  constexpr int kUnits = 100'000;
  std::chrono::steady_clock::duration elapsed{};
  std::thread run([&] {
    const auto start = std::chrono::steady_clock::now();
    host.SetStatus(0, "VTS 1");
    host.SetStatus(0, std::string(kOpenVobStatus) + "VTS_01_1.VOB");
    for (int unit = 0; unit < kUnits; ++unit) {
      host.SetStatus(0, " Create unit_" + std::to_string(unit) + ".bmp");
      if (unit == kUnits / 2) {
        host.SetStatus(0, std::string(kOpenVobStatus) + "VTS_01_2.VOB");
      }
    }
    host.Flush();
    elapsed = std::chrono::steady_clock::now() - start;
  });
  run.join();

  // Four texts beyond the paced count are allowed, while the three milestone texts and the final
  // one must all be among those shown.
  const auto intervals = elapsed / GuiHost::kRepaintInterval + 4;
  EXPECT_LE(static_cast<long long>(shown.size()), static_cast<long long>(intervals));
  EXPECT_EQ(std::count(shown.begin(), shown.end(),
                       QString::fromStdString(std::string(kOpenVobStatus) + "VTS_01_1.VOB")),
            1);
  EXPECT_EQ(std::count(shown.begin(), shown.end(),
                       QString::fromStdString(std::string(kOpenVobStatus) + "VTS_01_2.VOB")),
            1);
  EXPECT_EQ(std::count(shown.begin(), shown.end(), "VTS 1"), 1);
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.back(), QString(" Create unit_%1.bmp").arg(kUnits - 1));
}

// From a run's thread, log lines arrive in batches no more often than the repaint pace allows,
// plus two. Every line must arrive in order, none dropped.
TEST(GuiHostTest, FromARunsThreadLogLinesReachTheWindowInBatchesAndInOrder) {
  GuiHost host;
  int batches = 0;
  QStringList shown;
  QObject::connect(&host, &GuiHost::linesShown, [&](const QStringList& captions) {
    ++batches;
    shown.append(captions);
  });
  constexpr int kLines = 50'000;
  std::chrono::steady_clock::duration elapsed{};
  std::thread run([&] {
    const auto start = std::chrono::steady_clock::now();
    for (int line = 0; line < kLines; ++line) {
      host.ShowLogLine({LogCategory::Plain, "line " + std::to_string(line), 0});
    }
    host.Flush();
    elapsed = std::chrono::steady_clock::now() - start;
  });
  run.join();

  EXPECT_LE(batches, elapsed / GuiHost::kRepaintInterval + 2);
  ASSERT_EQ(shown.size(), kLines);
  for (int line = 0; line < kLines; line += 9'999) {
    EXPECT_EQ(shown[line], QString("line %1").arg(line));
  }
}

}  // namespace
}  // namespace tarvella::gui
