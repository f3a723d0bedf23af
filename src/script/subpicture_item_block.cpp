// SPDX-License-Identifier: GPL-2.0-or-later
#include "script/subpicture_item_block.h"

#include <array>
#include <cmath>
#include <string>

#include "script/picture_size_code.h"
#include "script/script_types.h"
#include "script/script_values.h"
#include "subpic/subpicture_time.h"

namespace tarvella {

namespace {

using T = ScriptTypes;

// How long the display start lasts, and where a fade or scroll given at time 0 is moved to.
constexpr TTimeCode kOneFrame{0, 0, 0, 1};
// How long a display stop item lasts.
constexpr TTimeCode kOneSecond{0, 0, 1, 0};

// The keys of the colour and contrast blocks, in the order E2, E1, P, Bg of
// an item's colours and contrasts.
constexpr std::array<std::string_view, 4> kColourKeys = {T::kColor1E2, T::kColor2E1, T::kColor3P,
                                                         T::kColor4Bg};

// A key name and the RGB value its pixels are drawn in, each component 0..255.
struct KeyColour {
  std::string_view key;
  int red;
  int green;
  int blue;
};

// The colours the bitmaps are drawn in, Bg first.
constexpr std::array<KeyColour, 4> kKeyColours = {{
    {T::kColor4Bg, 255, 255, 255},
    {T::kColor3P, 0, 0, 0},
    {T::kColor2E1, 255, 0, 0},
    {T::kColor1E2, 0, 0, 255},
}};

// Writes the key=type line, then opens the block whose contents follow at depth + 1; every caller
// closes it with CloseBlock at the same depth.
void OpenCompound(TFileStrings& writer, int depth, std::string_view key,
                  std::string_view typeName) {
  WriteValue(writer, depth, key, typeName);
  OpenBlock(writer, depth);
}

void WriteScreenSize(TFileStrings& writer, int depth, const TSubPictureItem& item) {
  OpenCompound(writer, depth, T::kScreenSize, T::kSizeBlock);
  WriteInteger(writer, depth + 1, T::kX, item.width);
  WriteInteger(writer, depth + 1, T::kY, item.height);
  CloseBlock(writer, depth);
}

void WriteConversionRule(TFileStrings& writer, int depth) {
  OpenCompound(writer, depth, T::kConversionRule, T::kConversionRuleBlock);
  const int colourDepth = depth + 1;
  // Each colour block gets three Red/Green/Blue lines with the equals value, then an RGB sub-block
  // with the colour's own numbers two levels deeper.
  for (const KeyColour& colour : kKeyColours) {
    OpenCompound(writer, colourDepth, colour.key, T::kConversionBlock);
    const int inside = colourDepth + 1;
    WriteValue(writer, inside, T::kRed, T::kEqualsValue);
    WriteValue(writer, inside, T::kGreen, T::kEqualsValue);
    WriteValue(writer, inside, T::kBlue, T::kEqualsValue);
    OpenCompound(writer, inside, T::kRgbColor, T::kRgbBlock);
    WriteInteger(writer, inside + 1, T::kRed, colour.red);
    WriteInteger(writer, inside + 1, T::kGreen, colour.green);
    WriteInteger(writer, inside + 1, T::kBlue, colour.blue);
    CloseBlock(writer, inside);
    CloseBlock(writer, colourDepth);
  }
  CloseBlock(writer, depth);
}

void WriteRectangle(TFileStrings& writer, int depth, std::string_view key,
                    std::string_view typeName, const SubpictureRectangle& area) {
  OpenCompound(writer, depth, key, typeName);
  WriteInteger(writer, depth + 1, T::kX1, area.x1);
  WriteInteger(writer, depth + 1, T::kY1, area.y1);
  WriteInteger(writer, depth + 1, T::kX2, area.x2);
  WriteInteger(writer, depth + 1, T::kY2, area.y2);
  CloseBlock(writer, depth);
}

// Image and display rectangles first, then the pixel area's top and bottom; the display start and
// every scroll share this order.
void WriteAreas(TFileStrings& writer, int depth, const SubpictureItemAreas& areas) {
  WriteRectangle(writer, depth, T::kImageArea, T::kImageAreaBlock, areas.image);
  WriteRectangle(writer, depth, T::kDisplayArea, T::kDisplayAreaBlock, areas.display);
  OpenCompound(writer, depth, T::kPixelArea, T::kPixelAreaBlock);
  WriteInteger(writer, depth + 1, T::kTop, areas.pixel.top);
  WriteInteger(writer, depth + 1, T::kBottom, areas.pixel.bottom);
  CloseBlock(writer, depth);
}

// Four values under the colour keys, E2 first.
void WriteColourValues(TFileStrings& writer, int depth, std::string_view key,
                       std::string_view typeName, const std::array<std::string, 4>& values) {
  OpenCompound(writer, depth, key, typeName);
  // values[i] goes under kColourKeys[i], so callers must order their four values E2, E1, P, Bg.
  for (std::size_t index = 0; index < kColourKeys.size(); ++index) {
    WriteValue(writer, depth + 1, kColourKeys[index], values[index]);
  }
  CloseBlock(writer, depth);
}

std::string PercentText(int percent) {
  return IntegerText(percent) + std::string(T::kPercentSuffix);
}

// A contrast word holds the nibbles E2, E1, P, Bg from the top.
std::array<std::string, 4> ContrastWordTexts(std::uint16_t word) {
  std::array<std::string, 4> texts;
  for (std::size_t index = 0; index < texts.size(); ++index) {
    // Shifts of 12, 8, 4 and 0: word 0xF0A0 gives nibbles E2 15, E1 0, P 10, Bg 0, written as the
    // percents 100, 0, 67 and 0.
    const int shift = 12 - 4 * static_cast<int>(index);
    texts[index] = PercentText(ContrastPercent(word >> shift & 0x0F));
  }
  return texts;
}

// The first lines of every item of the display control stream. Fades and
// scrolls name the item's own TV system: their times count its frames.
void WriteControlIntro(TFileStrings& writer, int depth, TTimeCode startToVideo,
                       std::string_view resolution, std::string_view dropType) {
  // Every control item begins with these five lines in this order; the start time inside the item
  // is always zero, and its place comes from the start time to video.
  WriteValue(writer, depth, T::kData, {});
  WriteTime(writer, depth, T::kStartTimeToVideo, startToVideo);
  WriteValue(writer, depth, T::kResolution, resolution);
  WriteValue(writer, depth, T::kDropType, dropType);
  WriteTime(writer, depth, T::kStartTime, TTimeCode{});
}

void WriteDisplayStart(TFileStrings& writer, int depth, const ItemStyle& style,
                       const TSubPictureItem& item, const SubpictureItemAreas& areas) {
  OpenItem(writer, depth, T::kDisplayStartItem);
  const int inside = depth + 1;
  // Only the display start switches to frame-rate words under WritesFrameRates; fades, scrolls and
  // the stop always write the TV system words.
  const std::string_view resolution =
      WritesFrameRates(style) ? FrameRateText(item.resolution) : ResolutionText(item.resolution);
  WriteControlIntro(writer, inside, TTimeCode{}, resolution, DropTypeText(item.dropType));
  WriteTime(writer, inside, T::kDuration, kOneFrame);
  WriteFlag(writer, inside, T::kForcedStart, item.forced);
  WriteAreas(writer, inside, areas);
  std::array<std::string, 4> colours;
  std::array<std::string, 4> contrasts;
  // Colours are written as plain integers and contrasts with the percent suffix, index for index,
  // so both blocks keep the item's E2-first order.
  for (std::size_t index = 0; index < colours.size(); ++index) {
    colours[index] = IntegerText(item.colours[index]);
    contrasts[index] = PercentText(item.contrasts[index]);
  }
  WriteColourValues(writer, inside, T::kColor, T::kColorBlock, colours);
  WriteColourValues(writer, inside, T::kContrast, T::kContrastBlock, contrasts);
  CloseBlock(writer, depth);
}

void WriteFade(TFileStrings& writer, int depth, const ItemStyle& style, const TSubPictureItem& item,
               const TFadeEntry& fade) {
  OpenItem(writer, depth, T::kFadeItem);
  const int inside = depth + 1;
  // A fade at 0 ms starts at one frame so it never falls on the display start's first frame.
  WriteControlIntro(writer, inside, EffectStartTime(fade.startMs, style.frameRate),
                    ResolutionText(item.resolution), DropTypeText(item.dropType));
  WriteTime(writer, inside, T::kDuration, SubpictureMsToTimeCode(fade.durationMs, style.frameRate));
  // The start and stop contrasts are packed words, unpacked nibble by nibble into percent.
  WriteColourValues(writer, inside, T::kStartContrast, T::kContrastBlock,
                    ContrastWordTexts(fade.startContrast));
  WriteColourValues(writer, inside, T::kStopContrast, T::kContrastBlock,
                    ContrastWordTexts(fade.endContrast));
  CloseBlock(writer, depth);
}

std::string_view ScrollTypeText(ScrollType type) {
  switch (type) {
    case ScrollType::DownIn:
      return T::kScrollDownIn;
    case ScrollType::DownOut:
      return T::kScrollDownOut;
    case ScrollType::UpIn:
      return T::kScrollUpIn;
    case ScrollType::UpOut:
      return T::kScrollUpOut;
  }
  // Reached only for a value outside the four named ones; the Type line is then written empty.
  return {};
}

void WriteScroll(TFileStrings& writer, int depth, const ItemStyle& style,
                 const TSubPictureItem& item, const SubpictureItemAreas& areas,
                 const TScrollEntry& scroll) {
  OpenItem(writer, depth, T::kScrollItem);
  const int inside = depth + 1;
  WriteControlIntro(writer, inside, EffectStartTime(scroll.startMs, style.frameRate),
                    ResolutionText(item.resolution), DropTypeText(item.dropType));
  WriteTime(writer, inside, T::kDuration,
            SubpictureMsToTimeCode(scroll.durationMs, style.frameRate));
  WriteValue(writer, inside, T::kType, ScrollTypeText(scroll.type));
  WriteAreas(writer, inside, areas);
  WriteColourValues(writer, inside, T::kContrast, T::kContrastBlock,
                    ContrastWordTexts(scroll.contrastWord));
  CloseBlock(writer, depth);
}

// A stand-in's stop keeps the drop type empty, the form the authoring
// program has always been given.
void WriteDisplayStop(TFileStrings& writer, int depth, const TSubPictureItem& item) {
  OpenItem(writer, depth, T::kDisplayStopItem);
  const int inside = depth + 1;
  // The stop sits at the item's end time and lasts one second.
  WriteControlIntro(writer, inside, item.endTime, ResolutionText(item.resolution), {});
  WriteTime(writer, inside, T::kDuration, kOneSecond);
  CloseBlock(writer, depth);
}

void WriteControlStream(TFileStrings& writer, int depth, const ItemStyle& style,
                        const TSubPictureItem& item) {
  // Areas are computed once and shared by the display start and every scroll.
  const SubpictureItemAreas areas = ItemAreasOf(item, style.frameRate);
  // This block wraps every control item; each item opens its own block one level deeper.
  OpenCompound(writer, depth, T::kDataStream, T::kDcsStreamBlock);
  const int inside = depth + 1;
  WriteDisplayStart(writer, inside, style, item, areas);
  // All fades are written before any scroll, whatever their start times.
  for (const TFadeEntry& fade : item.fades) {
    WriteFade(writer, inside, style, item, fade);
  }
  for (const TScrollEntry& scroll : item.scrolls) {
    WriteScroll(writer, inside, style, item, areas, scroll);
  }
  // Only an item with displayStop set gets a stop item; the others end with their last effect.
  if (item.displayStop) {
    WriteDisplayStop(writer, inside, item);
  }
  CloseBlock(writer, depth);
}

}  // namespace

TTimeCode EffectStartTime(std::uint32_t ms, double frameRate) {
  const TTimeCode start = SubpictureMsToTimeCode(ms, frameRate);
  // Only an exact zero is moved: 0 ms becomes 00:00:00:01, and any other converted time is
  // returned unchanged.
  return start == TTimeCode{} ? kOneFrame : start;
}

int ContrastPercent(int nibble) {
  // Rounded to nearest: 15 gives 100, 10 gives 67, 1 gives 7 (from 6.67) and 0 gives 0; each
  // percent made here converts back to the same nibble in subtitle_lists' ContrastStep.
  return static_cast<int>(std::lround(nibble * 100.0 / 15.0));
}

void WriteSubPictureItem(TFileStrings& writer, int depth, const ItemStyle& style,
                         const TSubPictureItem& item) {
  // Lines follow in a fixed order: intro, drop type, data times, file, size, encoded flag, screen
  // size, the optional depth lines, conversion rule, control stream and the closing type lines.
  OpenItem(writer, depth, T::kSubPictureItem);
  const int inside = depth + 1;
  // A subpicture's times live in its display control stream; only an item
  // with a display stop (its unit's own stop time, or a stand-in that took
  // one) spans its data up to that stop.
  const TTimeCode dataStart = item.displayStop ? item.dataStartTime : TTimeCode{};
  const TTimeCode dataEnd = item.displayStop ? item.endTime : TTimeCode{};
  WriteItemIntro(writer, inside, style, false, item.name, item.resolution, true);
  WriteValue(writer, inside, T::kDropType, DropTypeText(item.dropType));
  WriteTime(writer, inside, T::kDataStartTime, dataStart);
  WriteTime(writer, inside, T::kDataEndTime, dataEnd);
  WriteValue(writer, inside, T::kFile, ScriptFileValue(style, item.file));
  WriteInteger(writer, inside, T::kWidth, item.width);
  WriteInteger(writer, inside, T::kHeight, item.height);
  WriteFlag(writer, inside, T::kIsEncoded, false);
  WriteScreenSize(writer, inside, item);
  // Pixel depth and an empty layer map appear only under WritesFrameRates, between the screen size
  // and the conversion rule.
  if (WritesFrameRates(style)) {
    WriteValue(writer, inside, T::kPixelDepth, T::kTwoBitsPerPixel);
    WriteEmptyBlock(writer, inside, T::kLayerMap, {});
  }
  WriteConversionRule(writer, inside);
  WriteControlStream(writer, inside, style, item);
  // The size word comes from the bitmap's width and height via its size code; an unknown code
  // gives the first entry.
  WriteValue(writer, inside, T::kSizeType,
             PictureSizeText(PictureSizeCode(item.width, item.height)));
  // Type and image type are fixed to the words SubPictureTypeText(1) and ImageTypeText(1) return.
  WriteValue(writer, inside, T::kType, T::kMenu);
  WriteValue(writer, inside, T::kImageType, T::kImage);
  CloseBlock(writer, depth);
}

}  // namespace tarvella
