#include "вокра_пакеты/leftovers.hpp"

#include <fmt/core.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string_view>
#include <vector>

#include "вокра_пакеты/files.hpp"
#include "вокра_пакеты/messages.hpp"
#include "вокра_пакеты/package_names.hpp"

namespace vokra::пакеты {

namespace {

// Whether a name is "вокра_пакет_<pid>.XXXXXX".
bool временная_папка_этой_программы(std::string_view имя) {
    const std::string начало = fmt::format(тексты::временная_папка_клона, "");
    if (!имя.starts_with(начало))
        return false;
    имя.remove_prefix(начало.size());
    const auto точка = имя.find('.');
    return точка != std::string_view::npos && точка > 0 &&
           std::all_of(имя.begin(), имя.begin() + static_cast<std::ptrdiff_t>(точка),
                       [](char c) { return c >= '0' && c <= '9'; }) &&
           случайный_хвост(имя.substr(точка + 1));
}

// Entries of a folder whose names pass the test; none when it cannot be read.
template <typename Проверка>
std::vector<fs::path> записи(const fs::path& папка, Проверка&& подходит) {
    std::vector<fs::path> итог;
    std::error_code ошибка;
    for (fs::directory_iterator запись(папка, ошибка), конец; !ошибка && запись != конец;
         запись.increment(ошибка))
        if (подходит(запись->path().filename().string()))
            итог.push_back(запись->path());
    return итог;
}

}  // namespace

std::string префикс_временной_папки() {
    return fmt::format(тексты::временная_папка_клона, ::getpid()) + ".";
}

void убрать_брошенные_временные_папки() {
    const auto папки = записи(папка_временных_файлов(), [](const std::string& имя) {
        return временная_папка_этой_программы(имя);
    });
    for (const auto& папка : папки) {
        // In a shared temporary folder only the owner may remove or rename
        // an entry, so one that is this user's folder now stays so.
        struct stat сведения {};
        if (::lstat(папка.c_str(), &сведения) == 0 && S_ISDIR(сведения.st_mode) &&
            сведения.st_uid == ::geteuid())
            убрать_если_свободна(папка);
    }
}

void убрать_брошенные_служебные_папки(const fs::path& где) {
    for (const auto& остаток : записи(где, служебная_папка)) {
        std::error_code ошибка;
        if (fs::symlink_status(остаток, ошибка).type() == fs::file_type::directory) {
            убрать_если_свободна(остаток);
        } else if (!ошибка) {
            fs::remove(остаток, ошибка);
            отметить_шаг();
        }
    }
}

}  // namespace vokra::пакеты
