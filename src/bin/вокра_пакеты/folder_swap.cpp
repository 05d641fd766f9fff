#include "вокра_пакеты/folder_swap.hpp"

#include <cerrno>

#include "вокра_пакеты/messages.hpp"

namespace vokra::пакеты {

namespace {

using ИтогЗамены = tl::expected<std::optional<ОстатокЗамены>, ОтказЗамены>;

tl::unexpected<ОтказЗамены> не_заменена(std::string текст) {
    return tl::unexpected(ОтказЗамены{false, std::move(текст)});
}

// The old folder has left the place; a removal that fails no longer fails
// the replacement.
std::optional<ОстатокЗамены> убрать_старую(ВременнаяПапка& старая) {
    std::error_code ошибка;
    fs::remove_all(старая.путь, ошибка);
    fs::path путь = std::move(старая.путь);
    старая.путь.clear();
    if (ошибка)
        return ОстатокЗамены{std::move(путь), текст_ошибки(ошибка)};
    отметить_шаг();
    return std::nullopt;
}

// Where the file system cannot exchange two folders, the old one is moved
// aside first and put back if the new one cannot take its place.
ИтогЗамены заменить_в_два_шага(ВременнаяПапка& новая, const fs::path& цель) {
    auto в_сторону = отодвинуть(цель);
    if (!в_сторону)
        return tl::unexpected(ОтказЗамены{true, в_сторону.error()});
    std::error_code ошибка;
    fs::rename(новая.путь, цель, ошибка);
    if (ошибка) {
        std::error_code пропускаем;
        fs::rename(в_сторону->путь / цель.filename(), цель, пропускаем);
        return не_заменена(текст_ошибки(ошибка));
    }
    отметить_шаг();
    новая.путь.clear();
    return убрать_старую(*в_сторону);
}

}  // namespace

ИтогС<ВременнаяПапка> отодвинуть(const fs::path& цель) {
    const fs::path где = цель.has_parent_path() ? цель.parent_path() : fs::path(".");
    auto в_сторону = создать_временную_папку(где, тексты::префикс_старой_папки);
    if (!в_сторону)
        return в_сторону;
    std::error_code ошибка;
    fs::rename(цель, в_сторону->путь / цель.filename(), ошибка);
    if (ошибка)
        return неудача(текст_ошибки(ошибка));
    отметить_шаг();
    return в_сторону;
}

tl::expected<std::optional<ОстатокЗамены>, std::string> убрать_папку(const fs::path& цель) {
    auto в_сторону = отодвинуть(цель);
    if (!в_сторону)
        return tl::unexpected(в_сторону.error());
    return убрать_старую(*в_сторону);
}

ИтогЗамены заменить_папку(ВременнаяПапка& новая, const fs::path& цель) {
    std::error_code ошибка;
    if (fs::symlink_status(цель, ошибка).type() == fs::file_type::not_found) {
        fs::rename(новая.путь, цель, ошибка);
        if (ошибка)
            return не_заменена(текст_ошибки(ошибка));
        отметить_шаг();
        новая.путь.clear();
        return std::nullopt;
    }
    const auto обмен = обменять(новая.путь, цель);
    if (!обмен && (обмен.error() == EINVAL || обмен.error() == ENOSYS))
        return заменить_в_два_шага(новая, цель);
    if (!обмен)
        return не_заменена(текст_ошибки_ос(обмен.error()));
    // The old folder now has the new one's name; the lock stays with the new.
    return убрать_старую(новая);
}

}  // namespace vokra::пакеты
