// Temporary folders of this program, and what a command that was killed
// outright left of them.
#pragma once

#include <string>

#include "вокра_пакеты/files.hpp"
#include "вокра_пакеты/result.hpp"

namespace vokra::пакеты {

// The beginning of the name of every temporary folder this process makes in
// the temporary folder of the system: "вокра_пакет_<pid>.". Six random
// characters follow.
std::string префикс_временной_папки();

// Removes this user's temporary folders that no running command holds (see
// `ВременнаяПапка`). Folders in use, this process's too, and entries that
// are not plain folders stay.
void убрать_брошенные_временные_папки();

// Removes the service folders (see `служебная_папка`) that an interrupted
// command left in `пакеты/` or in the settings folder, unless a running
// command still holds them.
void убрать_брошенные_служебные_папки(const fs::path& где);

}  // namespace vokra::пакеты
