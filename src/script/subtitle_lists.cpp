// SPDX-License-Identifier: GPL-2.0-or-later
#include "script/subtitle_lists.h"

#include <fmt/format.h>

#include <array>
#include <cerrno>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "media/frame_rate.h"
#include "media/timecode_text.h"
#include "platform/native_path.h"
#include "subpic/bmp_layout.h"
#include "tracks/subpicture_item.h"
#include "tracks/subpicture_stream_timing.h"

namespace tarvella {

namespace {

// The bitmap's "_nnnn.bmp": the counter of the unit in its stream.
constexpr std::size_t kBitmapCounterLength = 9;
// The width of the '#' rule lines around the column heading.
constexpr std::size_t kRuleLength = 61;

// Where the pixel values' key colours stand in the bitmap's colour table.
enum KeyColour : std::size_t { kBackground = 0, kPattern = 1, kEmphasis1 = 2, kEmphasis2 = 3 };

// The lines of a list, each ended with CR LF as the authoring program
// (a Windows program) reads them.
class ListText {
 public:
  void Line(std::string_view line) {
    text_ += line;
    text_ += "\r\n";
  }
  const std::string& Text() const { return text_; }

 private:
  std::string text_;
};

std::filesystem::path ListFileOf(const TSubPictureItem& first) {
  const std::string bitmap = first.file.string();
  const std::size_t kept =
      bitmap.size() > kBitmapCounterLength ? bitmap.size() - kBitmapCounterLength : 0;
  return bitmap.substr(0, kept) + ".sst";
}

std::string KeyColourText(std::string_view key, KeyColour index) {
  const bmp::Colour colour = bmp::kKeyColours[index];
  // Key padded to 16 columns, then its RGB from the shared bitmap colour table and three dashes.
  return fmt::format("{:<16}({} {} {} - - - )", key, colour.red, colour.green, colour.blue);
}

void WriteHeader(ListText& list, const TSubPictureItem& first, int subStream,
                 const std::filesystem::path& folder, double frameRate) {
  const SubpictureItemAreas areas = ItemAreasOf(first, frameRate);
  list.Line("st_format       2");
  list.Line("Display_Start   non_forced");
  // Resolution 1 writes PAL; 0 and any other value write NTSC.
  list.Line(std::string("TV_Type         ") + (first.resolution == 1 ? "PAL" : "NTSC"));
  list.Line(fmt::format("Pixel_Area      ({} {})", areas.pixel.top, areas.pixel.bottom));
  list.Line(fmt::format("Display_Area    ({} {} {} {})", areas.display.x1, areas.display.y1,
                        areas.display.x2, areas.display.y2));
  // Key colours are listed PA, E1, E2, BG, the index naming each one's slot in the bitmap's table.
  list.Line(KeyColourText("PA", kPattern));
  list.Line(KeyColourText("E1", kEmphasis1));
  list.Line(KeyColourText("E2", kEmphasis2));
  list.Line(KeyColourText("BG", kBackground));
  // Four upper-case hex digits: sub-stream 33 is written 0021.
  list.Line(fmt::format("SubTitle        {:04X}", subStream));
  // The folder of the list file itself, which is also the first bitmap's folder.
  list.Line("Directory       " + WithTrailingSeparator(folder.string()));
  list.Line(std::string(kRuleLength, '#'));
  list.Line("SP_NUMBER     START        END       FILE_NAME");
  list.Line(std::string(kRuleLength, '#'));
}

std::string ColourLine(const std::array<int, 4>& colours) {
  return fmt::format("Color      ({} {} {} {})", colours[0], colours[1], colours[2], colours[3]);
}

// The list counts contrasts in the sixteen steps of the disc, 0..15; the
// item holds them in percent. Halves round to even.
int ContrastStep(int percent) {
  // percent * 3 / 20 is percent * 15 / 100: 100 gives 15, 10 gives 1.5 and rounds to 2, and 30
  // gives 4.5 and rounds to 4.
  return static_cast<int>(std::nearbyint(percent * 3 / 20.0));
}

std::string ContrastLine(const std::array<int, 4>& contrasts) {
  return fmt::format("Contrast   ({} {} {} {})", ContrastStep(contrasts[0]),
                     ContrastStep(contrasts[1]), ContrastStep(contrasts[2]),
                     ContrastStep(contrasts[3]));
}

// As the authoring script writes times: the frames after ';' at 25 frames
// per second, after ':' otherwise.
std::string ListTime(TTimeCode time, double frameRate) {
  // The separator is chosen from the frame rate, not the item's resolution: ';' only when
  // IsPalRate holds.
  return TimeCodeToSepText(time, IsPalRate(frameRate) ? ';' : ':');
}

// The entries with their items; the colour and contrast lines stand before
// the first entry and wherever they change.
void WriteEntries(ListText& list, const TrackSubpictureStream& stream,
                  const SubpictureItemList& items, double frameRate) {
  // Empty at first, so the first listed entry always gets both lines.
  std::optional<std::array<int, 4>> colours;
  std::optional<std::array<int, 4>> contrasts;
  int number = 0;
  for (const SubpictureTrackEntry& entry : stream.entries) {
    const TSubPictureItem* item = items.FindByName(entry.name);
    if (item == nullptr) {
      // An entry without an item is skipped and takes no number, so the numbers stay consecutive.
      continue;
    }
    if (colours != item->colours) {
      colours = item->colours;
      list.Line(ColourLine(*colours));
    }
    if (contrasts != item->contrasts) {
      contrasts = item->contrasts;
      list.Line(ContrastLine(*contrasts));
    }
    // The number is zero-padded to four digits from 0001; the end column is the entry's last
    // frame, not the time after it, and the file is the bitmap's name without its folder.
    list.Line(fmt::format("{:04}       {}  {}  {}", ++number, ListTime(entry.startTime, frameRate),
                          ListTime(SubpictureEntryLastFrame(entry, frameRate), frameRate),
                          item->file.filename().string()));
  }
}

bool WriteListFile(const std::filesystem::path& file, const std::string& text,
                   OutputFailures& failures) {
  // Binary mode keeps the CR LF endings as written, and trunc replaces an earlier list.
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  if (!out) {
    failures.Report(file, OutputFailures::Kind::Create,
                    std::error_code(errno, std::generic_category()));
    return false;
  }
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  // Closing flushes, so a failed flush is caught by the check that follows.
  out.close();
  if (!out) {
    failures.Report(file, OutputFailures::Kind::Write,
                    std::error_code(errno, std::generic_category()));
    return false;
  }
  return true;
}

bool WriteStreamList(const TrackSubpictureStream& stream, const SubpictureItemList& items,
                     double frameRate, OutputFailures& failures) {
  // The caller skips empty streams, so front() has an entry; the list is named and laid out after
  // the first entry's item.
  const TSubPictureItem* first = items.FindByName(stream.entries.front().name);
  if (first == nullptr) {
    // No item for the first entry means no list and no failure.
    return true;
  }
  const std::filesystem::path file = ListFileOf(*first);
  ListText list;
  WriteHeader(list, *first, stream.subStream, file.parent_path(), frameRate);
  WriteEntries(list, stream, items, frameRate);
  return WriteListFile(file, list.Text(), failures);
}

}  // namespace

bool WriteSubtitleLists(const TrackList& tracks, double frameRate, OutputFailures& failures) {
  bool written = true;
  for (const Track& track : tracks.Tracks()) {
    // Only title-domain tracks get lists; menu tracks are skipped.
    if (track.domain != VobDomain::Titles) {
      continue;
    }
    for (const TrackSubpictureStream& stream : track.subpictureStreams) {
      if (!stream.entries.empty()) {
        // The call comes first so every stream is still written after a failure; the result is
        // false if any one of them failed.
        written = WriteStreamList(stream, tracks.SubpictureItems(), frameRate, failures) && written;
      }
    }
  }
  return written;
}

}  // namespace tarvella
