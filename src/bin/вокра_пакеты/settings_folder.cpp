/*
 * Finds the settings folder under the home directory, and, when that folder lies inside the
 * current directory, checks each path leading to it and to its index entries with
 * проверить_путь_в_проекте.
 */
#include "вокра_пакеты/settings_folder.hpp"

#include <fmt/core.h>

#include <cstdlib>
#include <vector>

#include "вокра_пакеты/messages.hpp"
#include "вокра_пакеты/text.hpp"

namespace vokra::пакеты {

ИтогС<fs::path> папка_настроек_вокры() {
    // HOME is tried before USERPROFILE; an unset or ill-formed value passes on to the next.
    for (const char* переменная : {"HOME", "USERPROFILE"}) {
        const char* значение = std::getenv(переменная);
        if (значение == nullptr || !верный_utf8(значение))
            continue;
        const fs::path папка = fs::path(значение) / тексты::папка_настроек;
        std::error_code ошибка;
        const fs::path полная = fs::absolute(папка, ошибка);
        // When absolute fails, the joined path is still normalised and returned.
        return (ошибка ? папка : полная).lexically_normal();
    }
    return неудача(тексты::нет_домашней_папки);
}

Итог проверить_ссылки_настроек(const fs::path& папка) {
    std::error_code ошибка;
    const fs::path проект = fs::current_path(ошибка);
    const fs::path внутри = папка.lexically_relative(проект);
    // A folder outside the current directory, on another root, or with no readable current
    // directory needs no check.
    if (ошибка || внутри.empty() || *внутри.begin() == "..")
        return {};
    std::vector<fs::path> пути;
    fs::path путь = проект;
    // Each prefix from the project down: for a/b, project/a then project/a/b.
    for (const auto& часть : внутри)
        пути.push_back(путь /= часть);
    пути.push_back(папка / тексты::файл_адреса_индекса);
    пути.push_back(папка / тексты::папка_индекса);
    // The first failing path's error is returned.
    for (const auto& п : пути)
        if (auto внутри = проверить_путь_в_проекте(п); !внутри)
            return внутри;
    return {};
}

}  // namespace vokra::пакеты
