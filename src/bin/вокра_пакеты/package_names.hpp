// Package names become folder names inside `пакеты/`; the addresses,
// branches and versions of package lines reach git.
#pragma once

#include <string_view>
#include <vector>

#include "вокра_пакеты/files.hpp"
#include "вокра_пакеты/package_line.hpp"
#include "вокра_пакеты/result.hpp"

namespace vokra::пакеты {

// The project's packages folder, relative to the current folder.
fs::path папка_пакетов();

// A name that is empty, begins with '.' (".", "..", ".метаданные", ".git",
// the folders the program makes for itself), is 256 bytes or longer, or holds
// '/' would name no package folder of its own, one outside `пакеты/`, or one
// that tools pass over; one that holds ',' or '=' would not read back from the
// metadata as it was written. One that holds a control or bidirectional
// formatting character (see `управляющий_символ`), any other invisible
// formatting character (Unicode's class Cf) or a line or paragraph separator
// would look like another name in listings and terminals, or break a line of
// the metadata. Such a name is refused before anything is created or removed.
Итог проверить_имя_пакета(std::string_view имя);

// Names become folders, and addresses, branches and versions reach git: each
// must be used exactly as it is written. What the install refuses, nothing
// writes into a manifest either.
Итог проверить_запись(const Зависимость& запись);

// The same for every line of a manifest.
Итог проверить_записи(const std::vector<Зависимость>& записи);

// The folders a command makes beside a folder it replaces, a package inside
// `пакеты/` or the index clone in the settings folder (`.вокра_новый_…`,
// `.вокра_старый_…`). They are never packages; one that an interrupted
// command left behind is removed by the next one that works there.
bool служебная_папка(std::string_view имя);

// Commands that write into `пакеты/` never work through a link: it would
// take their writes and removals elsewhere. A missing folder passes, and so
// does a file, which the install meets when it makes the folder.
Итог проверить_что_пакеты_не_ссылка();

// The same, and anything but a folder is refused as well.
Итог проверить_папку_пакетов();

}  // namespace vokra::пакеты
