#include "tracks/track_list.h"

#include <algorithm>
#include <utility>

namespace tarvella {

namespace {

std::string WithoutExtension(std::filesystem::path file) {
  return file.replace_extension().string();
}

}  // namespace

TrackSubpictureStream& Track::SubpictureStreamOf(int subStream) {
  const auto found = std::find_if(
      subpictureStreams.begin(), subpictureStreams.end(),
      [subStream](const TrackSubpictureStream& s) { return s.subStream == subStream; });
  if (found != subpictureStreams.end()) {
    return *found;
  }
  TrackSubpictureStream stream;
  stream.subStream = subStream;
  stream.streamIndex = subStream - 32;
  return subpictureStreams.emplace_back(std::move(stream));
}

bool Track::HoldsScene(int sceneVobId, int sceneCellId) const {
  return std::any_of(scenes.begin(), scenes.end(), [&](const TrackScene& scene) {
    return scene.vobId == sceneVobId && scene.cellId == sceneCellId;
  });
}

void SubpictureUnitList::Add(const SubpictureUnitFile& unit) {
  byName_.try_emplace(WithoutExtension(unit.file), units_.size());
  units_.push_back(unit);
}

const SubpictureUnitFile* SubpictureUnitList::Find(const std::filesystem::path& file) const {
  return const_cast<SubpictureUnitList*>(this)->Find(file);
}

SubpictureUnitFile* SubpictureUnitList::Find(const std::filesystem::path& file) {
  const auto found = byName_.find(WithoutExtension(file));
  return found == byName_.end() ? nullptr : &units_[found->second];
}

void SubpictureUnitList::Clear() {
  units_.clear();
  byName_.clear();
}

Track* TrackList::Find(std::string_view name) {
  const auto found = std::find_if(tracks_.begin(), tracks_.end(),
                                  [name](const Track& track) { return track.name == name; });
  return found == tracks_.end() ? nullptr : &*found;
}

const Track* TrackList::Find(std::string_view name) const {
  return const_cast<TrackList*>(this)->Find(name);
}

Track& TrackList::Append(Track track) {
  return tracks_.emplace_back(std::move(track));
}

void TrackList::Clear() {
  tracks_.clear();
  units_.Clear();
}

}  // namespace tarvella
