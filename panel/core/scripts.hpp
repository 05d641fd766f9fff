#pragma once

// The shell script bodies of the panel's actions. Each builder only makes
// text; the task machinery runs it. Every inserted path is quoted for the
// place it stands in.

#include <string>
#include <string_view>

namespace vokra::panel {

// The text to put between single quotes: ' becomes '\''.
std::string для_одинарных_кавычек(std::string_view текст);
// The text to put between double quotes: \ before ", $, ` and \.
std::string для_двойных_кавычек(std::string_view текст);
// The text between single quotes, as one shell word.
std::string в_одинарных_кавычках(std::string_view текст);

// The shell function `st GNU_FORMAT BSD_FORMAT FILE`: what stat tells of
// the file itself (a link is not followed), asked in GNU's words, else in
// BSD's.
inline constexpr std::string_view ФУНКЦИЯ_STAT =
    "st() { LC_ALL=C stat -c \"$1\" -- \"$3\" 2>/dev/null || "
    "LC_ALL=C stat -f \"$2\" -- \"$3\" 2>/dev/null; }\n";

// A folder whose PATH line can be written safely: no control character and
// none of ", $, ` and \, nor the colon that would split it into other
// (possibly relative) PATH entries.
bool папка_годится_для_path(std::string_view папка);

// Lines that set PANEL_DIR to the folder of the running panel program when
// it is known (`глобальная_папка_программы`); else to the folder of a
// running panel process found by name, else ".".
std::string определить_папку_панели();

// The install copies the programs, the example and the standard library
// only from folders that no other user can change, the same rule as
// `путь_в_руках_пользователя` applies to the installation, and writes to
// descriptor 5 when the PATH line is in a start-up file at its end.
std::string тело_установки(std::string_view папка);
std::string тело_удаления(std::string_view папка);
std::string тело_сборки(std::string_view папка);
std::string тело_пакетов(std::string_view папка);
// Fetches the latest release's JSON into the file `json`.
std::string тело_обновлений(std::string_view json);
// The same for the running task's json file.
std::string тело_обновлений();
// Finds the README under the same rule as the install's sources and writes
// its path, with a line feed, to descriptor 5; the panel opens it.
std::string тело_документации();
// The picker prints the chosen folder to descriptor 5, up to the bound of a
// reply, and its warnings to the log.
std::string тело_выбора_папки();

// The web page of the latest release.
std::string страница_релиза();

// The shell line that opens its first argument, a file or a web address,
// in the background: `open` where there is one (macOS), else `xdg-open`.
std::string_view строка_открытия();

}  // namespace vokra::panel
