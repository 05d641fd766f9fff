/*
 * Checks the names, addresses, branches and versions of package lines before any of them reach the
 * file system or git, and looks at what stands at the packages folder's path. A record passes only
 * if its name, then its address, then each of its two optional references passes, and the first
 * failure is returned. A list of records stops at its first bad record. Both folder checks read
 * the path's own type without following a link.
 */
#include "вокра_пакеты/package_names.hpp"

#include <fmt/core.h>
#include <unicode/uchar.h>

#include <algorithm>

#include "unicode/unicode.hpp"
#include "вокра_пакеты/git.hpp"
#include "вокра_пакеты/messages.hpp"
#include "вокра_пакеты/text.hpp"

namespace vokra::пакеты {

namespace {

// File names of the common file systems stop at 255 bytes.
constexpr std::size_t наибольшая_длина_имени = 255;

// Every Bidi_Control character is of the class Cf as well.
bool невидимый_символ(char32_t символ) {
    // The Unicode general category decides the format and separator cases; control and
    // bidirectional characters are left to `управляющий_символ`.
    const auto класс = u_charType(static_cast<UChar32>(символ));
    return управляющий_символ(символ) || класс == U_FORMAT_CHAR || класс == U_LINE_SEPARATOR ||
           класс == U_PARAGRAPH_SEPARATOR;
}

bool есть_невидимые_символы(std::string_view имя) {
    // Decoded to code points so that each character's class is checked, not its separate UTF-8
    // bytes.
    const std::u32string символы = vokra::unicode::декодировать(имя);
    return std::any_of(символы.begin(), символы.end(), невидимый_символ);
}

}  // namespace

fs::path папка_пакетов() {
    return fs::path(тексты::папка_пакетов);
}

Итог проверить_имя_пакета(std::string_view имя) {
    // The size counts bytes, not characters: a Cyrillic letter takes two bytes, so 127 of them
    // (254 bytes) pass and 128 fail. The decoding check runs last, after the cheap ones.
    if (имя.empty() || имя.front() == '.' || имя.size() > наибольшая_длина_имени ||
        имя.find_first_of("/,=") != std::string_view::npos || есть_невидимые_символы(имя))
        return неудача(fmt::format(тексты::недопустимое_имя, цитата(имя)));
    return {};
}

Итог проверить_запись(const Зависимость& запись) {
    if (auto имя = проверить_имя_пакета(запись.имя); !имя)
        return имя;
    if (auto адрес = проверить_адрес(запись.url); !адрес)
        return адрес;
    for (const auto& ссылка : {запись.ветка, запись.версия})
        if (ссылка && есть_управляющий_символ(*ссылка))
            return неудача(fmt::format(тексты::недопустимая_ветка_или_версия, цитата(*ссылка),
                                       цитата(запись.имя)));
    return {};
}

Итог проверить_записи(const std::vector<Зависимость>& записи) {
    for (const auto& зависимость : записи)
        if (auto запись = проверить_запись(зависимость); !запись)
            return запись;
    return {};
}

bool служебная_папка(std::string_view имя) {
    return имя.starts_with(тексты::префикс_новой_папки) ||
           имя.starts_with(тексты::префикс_старой_папки);
}

namespace {

fs::file_type вид_папки_пакетов() {
    std::error_code ошибка;
    // symlink_status looks at the link itself rather than its target, and the error code keeps it
    // from throwing.
    return fs::symlink_status(папка_пакетов(), ошибка).type();
}

}  // namespace

Итог проверить_что_пакеты_не_ссылка() {
    if (вид_папки_пакетов() == fs::file_type::symlink)
        return неудача(тексты::пакеты_не_папка);
    return {};
}

Итог проверить_папку_пакетов() {
    const auto вид = вид_папки_пакетов();
    // A missing folder passes so that the install can create it.
    if (вид != fs::file_type::not_found && вид != fs::file_type::directory)
        return неудача(тексты::пакеты_не_папка);
    return {};
}

}  // namespace vokra::пакеты
