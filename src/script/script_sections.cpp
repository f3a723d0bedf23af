// SPDX-License-Identifier: GPL-2.0-or-later
#include "script/script_sections.h"

#include <string_view>

#include "script/script_types.h"

namespace tarvella {
namespace {

using T = ScriptTypes;

// Versions above 3 take the HD numbers whole. Versions 2 and 3 copy the classic numbers and set
// only the data format, and any other value keeps the classic block's empty data format.
ScriptVersionNumbers NumbersOf(int scenaristVersion) {
  if (scenaristVersion > 3) {
    return kHdVersionNumbers;
  }
  ScriptVersionNumbers numbers = kClassicVersionNumbers;
  if (scenaristVersion == 2) {
    numbers.dataFormat = kVersion2DataFormat;
  } else if (scenaristVersion == 3) {
    numbers.dataFormat = kVersion3DataFormat;
  }
  return numbers;
}

}  // namespace

void WriteVersionBlock(TFileStrings& writer, int scenaristVersion) {
  const ScriptVersionNumbers numbers = NumbersOf(scenaristVersion);
  WriteValue(writer, 0, T::kObject, T::kVersionObject);
  OpenBlock(writer, 0);
  WriteName(writer, 1, T::kModifierVersion);
  WriteValue(writer, 1, T::kMajorVersion, numbers.major);
  WriteValue(writer, 1, T::kMinorVersion, numbers.minor);
  WriteValue(writer, 1, T::kBugFixVersion, numbers.bugFix);
  // The classic numbers carry an empty data format, so a version such as 1 or 0 writes no such
  // line.
  if (!numbers.dataFormat.empty()) {
    WriteValue(writer, 1, T::kDataFormatVersion, numbers.dataFormat);
  }
  WriteValue(writer, 1, T::kBuildVersion, numbers.build);
  WriteValue(writer, 1, T::kEditionVersion, numbers.edition);
  CloseBlock(writer, 0);
}

void WriteDataFolderSection(TFileStrings& writer, const DataFolderContents& contents) {
  WriteValue(writer, 0, T::kObject, T::kDataFolderObject);
  OpenBlock(writer, 0);
  WriteName(writer, 1, T::kDataFolderName);
  WriteValue(writer, 1, T::kData, T::kListBlock);
  OpenBlock(writer, 1);
  // An empty function still writes the list block's open and close at depth 1, so the section's
  // list comes out empty rather than missing.
  if (contents) {
    contents(writer, 2);
  }
  CloseBlock(writer, 1);
  CloseBlock(writer, 0);
}

}  // namespace tarvella
