// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QColor>
#include <QStringList>
#include <QWidget>
#include <filesystem>
#include <string>
#include <vector>

namespace tarvella::gui {

// The VOB files of a source folder as the chart shows them, lower case, in
// the disc's order: VIDEO_TS.VOB, each title set's menu VOB, then each title
// set's title VOBs up to the first one missing. Names are matched in any
// case, as copies of discs do not always keep them upper case.
std::vector<std::string> ChartVobFiles(const std::filesystem::path& sourceFolder);

// A pie of one equal slice per VOB file of the source; the files a run has
// read are drawn in the processed colour.
class VobPieChart final : public QWidget {
  Q_OBJECT

 public:
  static constexpr QRgb kIdleColour = 0x40C0FF;       // Windows 0xFFC040
  static constexpr QRgb kProcessedColour = 0x0064FF;  // Windows 0xFF6400

  explicit VobPieChart(QWidget* parent = nullptr);

  void SetFiles(const std::vector<std::string>& files);
  const std::vector<std::string>& Files() const { return files_; }
  // Draws the file's slice in the processed colour (name compared in lower
  // case); an unknown name changes nothing.
  void Highlight(const QString& fileName);
  bool IsHighlighted(const std::string& file) const;
  // Every slice back to the idle colour.
  void ResetColours();

  QSize sizeHint() const override { return {150, 150}; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::vector<std::string> files_;
  std::vector<bool> processed_;
};

}  // namespace tarvella::gui
