// Replacing a folder (an installed package, the index clone) so that its
// name always holds the whole old folder or the whole new one, whenever the
// command is killed; what a kill leaves aside lies under a service name that
// the next command clears.
#pragma once

#include <optional>
#include <string>

#include "вокра_пакеты/files.hpp"
#include "вокра_пакеты/result.hpp"

namespace vokra::пакеты {

// Moves the entry, in one step, into a new service folder beside it and
// gives that folder; the entry then lies at its path joined with the entry's
// name. The error is the system's text.
ИтогС<ВременнаяПапка> отодвинуть(const fs::path& цель);

struct ОтказЗамены {
    bool старая_не_отодвинута = false;  // else the new folder did not take the place
    std::string текст;                  // the system's error text
};

// An old folder that has left its name but could not be removed: where it
// stays, and why.
struct ОстатокЗамены {
    fs::path путь;
    std::string ошибка;
};

// Removes the entry: moved aside in one step, then removed from there, so
// that whenever the command is killed the name holds the whole entry or
// nothing, and what lies aside the next command clears. A link is moved, not
// followed. Once the entry has left its name, a removal that fails is given
// back as what stays, not as a failure.
tl::expected<std::optional<ОстатокЗамены>, std::string> убрать_папку(const fs::path& цель);

// Puts the new folder in the place of `цель`: renamed there when the place
// is free, else exchanged with the old one in one step (moved aside first
// where the file system cannot exchange) and the old one removed. On
// failure the old folder is where it was.
tl::expected<std::optional<ОстатокЗамены>, ОтказЗамены> заменить_папку(ВременнаяПапка& новая,
                                                                       const fs::path& цель);

}  // namespace vokra::пакеты
