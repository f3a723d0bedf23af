#pragma once

#include <filesystem>
#include <string>

namespace tarvella {

// The user's home folder; empty when the system names none.
std::filesystem::path HomeFolder();

// Where work goes until the user chooses a folder: "C:\Tarvella\" on
// Windows, a folder "Tarvella" in the home folder elsewhere; always with a
// final separator.
std::string DefaultWorkFolder();

}  // namespace tarvella
