// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/cli/run_result.h"

#include <string_view>

#include "engine/damage_summary.h"
#include "engine/engine.h"

namespace tarvella {

namespace {

using json = nlohmann::ordered_json;

std::string_view KindName(DamageKind kind) {
  switch (kind) {
    case DamageKind::UnparsableSectors:
      return "unparsableSectors";
    case DamageKind::MissingSectors:
      return "missingSectors";
    case DamageKind::CellsNotFound:
      return "cellsNotFound";
    case DamageKind::CellsNotDescribed:
      return "cellsNotDescribed";
    case DamageKind::MissingFile:
      return "missingFile";
    case DamageKind::UnreadableFile:
      return "unreadableFile";
    case DamageKind::IfoFromBackup:
      return "ifoFromBackup";
    case DamageKind::IfoDamaged:
      return "ifoDamaged";
    case DamageKind::TitleSetNotLoaded:
      return "titleSetNotLoaded";
    case DamageKind::SegmentMetAgain:
      return "segmentMetAgain";
    case DamageKind::IfoTableDamage:
      return "ifoTableDamage";
    case DamageKind::SubpictureUnitDamaged:
      return "subpictureUnitDamaged";
    case DamageKind::UnreadSectors:
      return "unreadSectors";
  }
  return "";
}

json SegmentJson(const DamagedSegment& segment) {
  return {{"entry", segment.entry},
          {"domain", segment.domain == VobDomain::Menus ? "menus" : "titles"},
          {"vobId", segment.vobId},
          {"cellId", segment.cellId}};
}

}  // namespace

json DamageItemJson(const DamageItem& item) {
  json object = {{"kind", KindName(item.kind)}, {"file", item.file.string()}};
  if (item.sectors) {
    object["firstSector"] = item.sectors->first;
    object["lastSector"] = item.sectors->second;
  }
  if (!item.segments.empty()) {
    json segments = json::array();
    for (const DamagedSegment& segment : item.segments) {
      segments.push_back(SegmentJson(segment));
    }
    object["segments"] = std::move(segments);
  }
  object["text"] = DamageItemText(item);
  return object;
}

json RunResultJson(const RunSummary& summary, const Engine& engine) {
  json damage = json::array();
  for (const DamageItem& item : DamageSummary(engine.Ifo(), engine.Damage())) {
    damage.push_back(DamageItemJson(item));
  }
  json unwritten = json::array();
  for (const std::filesystem::path& file : engine.Failures().Files()) {
    unwritten.push_back(file.string());
  }
  json files = json::object();
  for (const OutputKind kind : {OutputKind::Video, OutputKind::Audio, OutputKind::Wav,
                                OutputKind::Subpicture, OutputKind::Other}) {
    files[std::string(OutputKindName(kind))] = summary.written.Of(kind);
  }
  return {{"result",
           {{"exitStatus", summary.exitStatus},
            {"sourceDamaged", summary.sourceDamaged},
            {"damage", std::move(damage)},
            {"unwrittenFiles", std::move(unwritten)},
            {"outcome", summary.outcome},
            {"projectFolder", summary.projectFolder.string()},
            {"files", std::move(files)},
            {"filesWritten", summary.written.Count()},
            {"bytes", summary.written.bytes},
            {"elapsedSeconds", static_cast<double>(summary.elapsed.count()) / 1000.0},
            {"warnings", summary.warnings}}}};
}

}  // namespace tarvella
