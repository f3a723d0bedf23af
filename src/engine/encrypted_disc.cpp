// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/encrypted_disc.h"

#include <vector>

#include "platform/source_files.h"
#include "vob/scrambled_packets.h"
#include "vob/vob_set.h"

namespace tarvella {

// Each entry adds the first VOB file of its menu domain and of its title domain, when it has one;
// a disc whose files hold no scrambled first file gives nothing.
std::optional<std::string> EncryptedDiscLine(const IfoSet& ifo,
                                             const std::filesystem::path& sourceFolder) {
  std::vector<std::filesystem::path> vobFiles;
  for (const IfoEntry& entry : ifo.entries) {
    for (const VobDomain domain : {VobDomain::Menus, VobDomain::Titles}) {
      // Each set's first file: where a set is scrambled, its first packs are.
      const std::vector<std::filesystem::path> files = DomainVobFiles(entry.fileName, domain);
      if (!files.empty()) {
        vobFiles.push_back(files.front());
      }
    }
  }
  if (!FirstScrambledVobFile(vobFiles)) {
    return std::nullopt;
  }
  // The line names the image or drive holding the folder when ImageHolding finds one, otherwise
  // the folder itself.
  const std::filesystem::path disc = ImageHolding(sourceFolder).value_or(sourceFolder);
  return disc.string() + " is encrypted; Tarvella reads only unencrypted discs";
}

}  // namespace tarvella
