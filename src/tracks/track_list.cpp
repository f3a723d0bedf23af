// SPDX-License-Identifier: GPL-2.0-or-later
#include "tracks/track_list.h"

#include <algorithm>
#include <utility>

#include "platform/file_names.h"

namespace tarvella {

namespace {

constexpr int kFirstSubStream = 0x20;

// A file without its extension, in one case and with one kind of slash:
// paths compare as on the Windows file systems the projects are made for.
std::string FileKey(std::filesystem::path file) {
  return UpperCase(file.replace_extension().make_preferred().string());
}

}  // namespace

TrackSubpictureStream& Track::SubpictureStreamOf(int subStream) {
  const auto found = std::find_if(
      subpictureStreams.begin(), subpictureStreams.end(),
      [subStream](const TrackSubpictureStream& s) { return s.subStream == subStream; });
  if (found != subpictureStreams.end()) {
    return *found;
  }
  if (domain == VobDomain::Titles) {
    const int index = subStream - kFirstSubStream;
    for (int i = static_cast<int>(subpictureStreams.size()); i <= index; ++i) {
      TrackSubpictureStream& slot = subpictureStreams.emplace_back();
      slot.subStream = kFirstSubStream + i;
      slot.streamIndex = i;
    }
    return subpictureStreams[static_cast<std::size_t>(index)];
  }
  TrackSubpictureStream stream;
  stream.subStream = subStream;
  stream.streamIndex = subStream - kFirstSubStream;
  return subpictureStreams.emplace_back(std::move(stream));
}

bool Track::HoldsScene(int sceneVobId, int sceneCellId) const {
  return std::any_of(scenes.begin(), scenes.end(), [&](const TrackScene& scene) {
    return scene.vobId == sceneVobId && scene.cellId == sceneCellId;
  });
}

TSubPictureItem& SubpictureItemList::Add(TSubPictureItem item) {
  byFile_.try_emplace(FileKey(item.file), items_.size());
  byName_.try_emplace(item.name, items_.size());
  return items_.emplace_back(std::move(item));
}

TSubPictureItem* SubpictureItemList::FindByFile(const std::filesystem::path& file) {
  const auto found = byFile_.find(FileKey(file));
  return found == byFile_.end() ? nullptr : &items_[found->second];
}

const TSubPictureItem* SubpictureItemList::FindByFile(const std::filesystem::path& file) const {
  return const_cast<SubpictureItemList*>(this)->FindByFile(file);
}

TSubPictureItem* SubpictureItemList::FindByName(std::string_view name) {
  const auto found = byName_.find(std::string(name));
  return found == byName_.end() ? nullptr : &items_[found->second];
}

const TSubPictureItem* SubpictureItemList::FindByName(std::string_view name) const {
  return const_cast<SubpictureItemList*>(this)->FindByName(name);
}

void SubpictureItemList::Clear() {
  items_.clear();
  byFile_.clear();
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
  items_.Clear();
}

}  // namespace tarvella
