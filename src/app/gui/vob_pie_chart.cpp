// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/gui/vob_pie_chart.h"

#include <fmt/format.h>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cctype>
#include <map>

#include "platform/source_files.h"

namespace tarvella::gui {

namespace {

// The cast to unsigned char keeps std::tolower defined for bytes above 127 in names that are not
// plain ASCII.
std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// The folder's regular files by their lower-case names (the folder may be
// the VIDEO_TS folder of an image).
std::map<std::string, bool> LowerCaseFiles(const std::filesystem::path& folder) {
  // The map serves as a set of names; only entries the platform reports as regular files count, so
  // a folder named like a VOB is left out.
  std::map<std::string, bool> files;
  for (const std::filesystem::path& entry : ListSourceFolder(folder)) {
    if (SourceEntryKindOf(entry) == SourceEntryKind::File) {
      files[Lower(entry.filename().string())] = true;
    }
  }
  return files;
}

}  // namespace

std::vector<std::string> ChartVobFiles(const std::filesystem::path& sourceFolder) {
  const std::map<std::string, bool> present = LowerCaseFiles(sourceFolder);
  const auto has = [&present](const std::string& name) { return present.contains(name); };
  std::vector<std::string> files;
  // Only lower-case names are listed, so Highlight and IsHighlighted lower their argument before
  // searching.
  if (has("video_ts.vob")) {
    files.emplace_back("video_ts.vob");
  }
  // Menu VOBs are looked up for all 99 sets independently, so a gap in the set numbers does not
  // end the search.
  for (int set = 1; set <= 99; ++set) {
    if (const std::string menu = fmt::format("vts_{:02}_0.vob", set); has(menu)) {
      files.push_back(menu);
    }
  }
  for (int set = 1; set <= 99; ++set) {
    // Title parts stop at the first missing one: with vts_01_1, vts_01_2 and vts_01_4 present,
    // only the first two are charted.
    for (int part = 1; part <= 9; ++part) {
      const std::string title = fmt::format("vts_{:02}_{}.vob", set, part);
      if (!has(title)) {
        break;
      }
      files.push_back(title);
    }
  }
  return files;
}

VobPieChart::VobPieChart(QWidget* parent) : QWidget(parent) {
  setObjectName("DVDDisk");
}

void VobPieChart::SetFiles(const std::vector<std::string>& files) {
  files_ = files;
  // processed_ stays parallel to files_, one flag per slice, and a new list clears every
  // highlight.
  processed_.assign(files_.size(), false);
  update();
}

void VobPieChart::Highlight(const QString& fileName) {
  const std::string name = Lower(fileName.toStdString());
  const auto found = std::find(files_.begin(), files_.end(), name);
  // The widget is redrawn only when a slice changes; when a name is listed twice, only its first
  // slice is marked.
  if (found != files_.end() && !processed_[static_cast<std::size_t>(found - files_.begin())]) {
    processed_[static_cast<std::size_t>(found - files_.begin())] = true;
    update();
  }
}

bool VobPieChart::IsHighlighted(const std::string& file) const {
  const auto found = std::find(files_.begin(), files_.end(), Lower(file));
  return found != files_.end() && processed_[static_cast<std::size_t>(found - files_.begin())];
}

void VobPieChart::ResetColours() {
  std::fill(processed_.begin(), processed_.end(), false);
  update();
}

void VobPieChart::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // Eight pixels less than the shorter side leaves a margin around the centred disc.
  const int side = std::min(width(), height()) - 8;
  const QRectF disc((width() - side) / 2.0, (height() - side) / 2.0, side, side);
  painter.setPen(QPen(palette().color(QPalette::WindowText), 1));
  if (files_.empty()) {
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(disc);
    return;
  }
  // Slices run clockwise from twelve o'clock in the disc's order.
  const double span = 360.0 / static_cast<double>(files_.size());
  for (std::size_t i = 0; i < files_.size(); ++i) {
    painter.setBrush(QColor(processed_[i] ? kProcessedColour : kIdleColour));
    // drawPie counts counter-clockwise from three o'clock in sixteenths of a degree, so slice i
    // spans 90 - span*(i+1) to 90 - span*i degrees; with four files, slice 0 covers twelve to
    // three o'clock.
    const double start = 90.0 - span * static_cast<double>(i + 1);
    // A lone file fills the whole disc as an ellipse, without the edge lines a pie draws from the
    // centre.
    if (files_.size() == 1) {
      painter.drawEllipse(disc);
    } else {
      painter.drawPie(disc, static_cast<int>(start * 16), static_cast<int>(span * 16));
    }
  }
  // The hole of the disc.
  const double hole = side * 0.12;
  // The hole is painted in the window colour, so it looks like the background behind the disc.
  painter.setBrush(palette().color(QPalette::Window));
  painter.drawEllipse(disc.center(), hole, hole);
}

}  // namespace tarvella::gui
