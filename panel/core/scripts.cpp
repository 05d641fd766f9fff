#include "panel/core/scripts.hpp"

#include <fmt/format.h>

#include "panel/core/messages.hpp"
#include "panel/core/paths.hpp"
#include "panel/core/release.hpp"
#include "panel/core/startup_files.hpp"
#include "panel/core/state.hpp"
#include "panel/core/tasks.hpp"

namespace vokra::panel {

namespace {

// The code-hosting service's addresses of the project's latest release: the
// JSON of its REST interface and the web page.
constexpr std::string_view адрес_последнего_релиза =
    "https://api.github.com/repos/vokra-lang/vokra/releases/latest";
constexpr std::string_view страница_последнего_релиза =
    "https://github.com/vokra-lang/vokra/releases/latest";

// The request gives up before the panel does: 3600 frames are at least
// 57.6 s at 16 ms each.
constexpr int секунд_на_запрос_релиза = 50;

// The answer is written up to this many blocks of 512 bytes (16 MiB, four
// times what the panel reads of it), so that no answer can fill the
// temporary folder; past it the write fails instead of ending curl.
constexpr int блоков_ответа_релиза = 32768;

std::string строка(std::string_view текст) {
    return std::string(текст) + "\n";
}

// Shell functions that decide whether a source of the install or the README
// is the user's own: no other user can change what the folder holds.
//
// `closed` accepts one entry that belongs to the user or root and that no
// one else may write into: neither others nor, unless it is the user's own,
// its group. With $2 = 1 a sticky folder may be open to all, since what the
// user or root keeps there cannot be taken away or renamed by others.
//
// `own` walks the path $1 part by part from the root and sets p to the
// folder it leads to, links resolved, when every folder on the way passes
// and every link met is the user's or root's: another user's link, even in
// a sticky folder, could lead anywhere its owner likes, a folder of the
// user's own with someone else's files included. The tasks then use p, in
// which no one else can change anything, rather than the path they were
// given. `own_file` accepts a regular file there (not a link) that passes,
// and `own_tree` a folder under which nothing is another user's or open to
// their writes.
constexpr std::string_view функции_владельца = R"sh(u=$(id -u)
closed() {
  set -- "$(st '%u %a' '%u %Mp%Lp' "$1")" "$2"
  case $1 in *' '*) ;; *) return 1 ;; esac
  o=${1%% *} m=${1#* }
  case $m in ''|*[!0-7]*) return 1 ;; esac
  case $o in "$u"|0) ;; *) return 1 ;; esac
  if [ $((0$m & 2)) -ne 0 ] || { [ $((0$m & 16)) -ne 0 ] && [ "$o" != "$u" ]; }; then
    [ "$2" = 1 ] && [ $((0$m & 512)) -ne 0 ]
  fi
}
own() {
  case $1 in /*) ow=$1 ;; *) ow=$(pwd -P)/$1 || return 1 ;; esac
  p=/ oh=0
  closed / 1 || return 1
  while [ -n "$ow" ]; do
    oc=${ow%%/*}
    ow=${ow#"$oc"}
    ow=${ow#/}
    case $oc in
      ''|.) continue ;;
      ..) p=${p%/*}; p=${p:-/}; continue ;;
    esac
    on=${p%/}/$oc
    if [ -L "$on" ]; then
      oh=$((oh + 1))
      [ $oh -le 40 ] && ol=$(readlink "$on") && [ -n "$ol" ] || return 1
      case $(st %u %u "$on") in "$u"|0) ;; *) return 1 ;; esac
      case $ol in /*) p=/ ;; esac
      ow=$ol/$ow
    elif [ -d "$on" ] && closed "$on" 1; then
      p=$on
    else
      return 1
    fi
  done
  closed "$p" 0
}
own_file() { [ -f "$1" ] && [ ! -L "$1" ] && closed "$1" 0; }
own_tree() {
  [ -z "$(find "$1" \( \( ! -type l \( -perm -0002 -o \( -perm -0020 ! -user "$u" \) \) \) \
    -o \( ! -user "$u" ! -user 0 \) \) -print 2>&1 | head -n 1)" ]
}
)sh";

}  // namespace

std::string для_одинарных_кавычек(std::string_view текст) {
    std::string итог;
    for (const char c : текст) {
        if (c == '\'') {
            итог += "'\\''";
        } else {
            итог += c;
        }
    }
    return итог;
}

std::string для_двойных_кавычек(std::string_view текст) {
    std::string итог;
    for (const char c : текст) {
        if (c == '"' || c == '$' || c == '`' || c == '\\') {
            итог += '\\';
        }
        итог += c;
    }
    return итог;
}

bool папка_годится_для_path(std::string_view папка) {
    for (const char c : папка) {
        const auto байт = static_cast<unsigned char>(c);
        if (байт < 32 || байт == 127 || c == '"' || c == '$' || c == '`' || c == '\\' || c == ':') {
            return false;
        }
    }
    return true;
}

std::string в_одинарных_кавычках(std::string_view текст) {
    return "'" + для_одинарных_кавычек(текст) + "'";
}

std::string определить_папку_панели() {
    if (!глобальная_папка_программы.empty()) {
        // The program's own folder as the system finds it, whatever link
        // the panel was started through.
        const std::string папка = в_одинарных_кавычках(глобальная_папка_программы);
        return строка("PANEL_DIR=$(CDPATH= cd -P -- " + папка +
                      " 2>/dev/null && pwd -P) || PANEL_DIR=" + папка);
    }
    return строка("PANEL_DIR=''") + строка("for n in Vokra-Panel крамина_unix крамина_linux; do") +
           строка("  for p in $(pgrep -u \"$(id -u)\" -x $n 2>/dev/null); do") +
           строка("    x=$(readlink \"/proc/$p/exe\" 2>/dev/null)") +
           строка("    if [ -z \"$x\" ]; then x=$(ps -p \"$p\" -o comm= 2>/dev/null); fi") +
           строка(
               "    if [ -n \"$x\" ] && [ -z \"$PANEL_DIR\" ]; then PANEL_DIR=$(dirname "
               "\"$x\"); fi") +
           строка("  done") + строка("done") +
           строка("if [ -z \"$PANEL_DIR\" ]; then PANEL_DIR='.'; fi");
}

std::string тело_установки(std::string_view папка) {
    const std::string D(папка);
    const std::string дом = домашняя_папка();
    const auto в_папке = [&](std::string_view часть) {
        return в_одинарных_кавычках(D + std::string(часть));
    };
    std::string тело =
        определить_папку_панели() + std::string(ФУНКЦИЯ_STAT) + std::string(функции_владельца);
    тело += строка("SRC=''");
    тело += строка(
        "for d in \"$PANEL_DIR/bin\" \"$PANEL_DIR/../Resources/bin\" "
        "\"$PANEL_DIR/target/release\" \"$PANEL_DIR/../../target/release\" "
        "'/Applications/Панель Вокры.app/Contents/Resources/bin' " +
        в_одинарных_кавычках(дом + "/Applications/Панель Вокры.app/Contents/Resources/bin") + " " +
        в_одинарных_кавычках(дом + "/.vokra/bin") + "; do");
    тело +=
        строка("  if [ -z \"$SRC\" ] && own \"$d\" && own_file \"$p/запустить\"; then SRC=$p; fi");
    тело += строка("done");
    тело += строка("if [ -z \"$SRC\" ]; then echo \"" +
                   std::string(сообщения::НЕ_НАЙДЕН_ЗАПУСТИТЬ) + "$PANEL_DIR\"; exit 1; fi");
    тело += строка("echo \"" + std::string(сообщения::КОПИРУЮ_ИЗ) + "$SRC\"");
    тело += с_проверкой("mkdir -p " + в_папке("/bin") + " " + в_папке("/share") + " " +
                        в_папке("/lib/vokra"));
    // The record of the start-up files stands before the version file, so
    // that every installation that counts as present has one.
    тело += с_проверкой(": >> " + в_одинарных_кавычках(путь_записи_файлов_запуска(D)));
    тело += с_проверкой("cp \"$SRC/запустить\" " + в_папке("/bin/запустить"));
    тело +=
        строка("own_file \"$SRC/вокра_lsp\" && cp \"$SRC/вокра_lsp\" " + в_папке("/bin/вокра_lsp"));
    тело += строка("own_file \"$SRC/вокра_пакеты\" && cp \"$SRC/вокра_пакеты\" " +
                   в_папке("/bin/вокра_пакеты"));
    тело += строка("if own_file \"$SRC/привет.код\"; then cp \"$SRC/привет.код\" " +
                   в_папке("/share/привет.код") +
                   "; elif own \"$SRC/../../examples\" && own_file \"$p/привет.код\"; then cp "
                   "\"$p/привет.код\" " +
                   в_папке("/share/привет.код") + "; fi");
    тело += строка(
        "for l in \"$SRC/../lib/vokra/стандартная_библиотека\" "
        "\"$SRC/../../стандартная_библиотека\" "
        "\"$PANEL_DIR/lib/vokra/стандартная_библиотека\"; do");
    const std::string библиотека = в_папке("/lib/vokra/стандартная_библиотека");
    тело += строка("  if own \"$l\" && own_tree \"$p\"; then rm -rf " + библиотека +
                   "; cp -r \"$p\" " + библиотека + "; break; fi");
    тело += строка("done");
    тело += строка("chmod +x " + в_папке("/bin") + "/*");
    тело += с_проверкой("echo " + в_одинарных_кавычках(текущая_версия()) + " > " +
                        в_папке("/share/version.txt"));
    тело += команда_добавить_в_path(D, D + "/bin");
    тело += строка("echo " + в_одинарных_кавычках(сообщения::ГОТОВО_УСТАНОВКА));
    return тело;
}

std::string тело_удаления(std::string_view папка) {
    return команда_убрать_из_path(папка, std::string(папка) + "/bin") +
           с_проверкой("rm -rf " + в_одинарных_кавычках(папка));
}

std::string тело_сборки(std::string_view папка) {
    const std::string D(папка);
    const std::string W = D + "/work";
    return с_проверкой("mkdir -p " + в_одинарных_кавычках(W)) +
           с_проверкой("cp " + в_одинарных_кавычках(D + "/share/привет.код") + " " +
                       в_одинарных_кавычках(W + "/привет.код")) +
           с_проверкой("cd " + в_одинарных_кавычках(W) + " && " +
                       в_одинарных_кавычках(D + "/bin/запустить") +
                       " привет.код --только-собрать") +
           строка("echo " + в_одинарных_кавычках(fmt::format(сообщения::ГОТОВО_СБОРКА, W, W)));
}

std::string тело_пакетов(std::string_view папка) {
    return с_проверкой(в_одинарных_кавычках(std::string(папка) + "/bin/вокра_пакеты") + " список");
}

std::string тело_обновлений(std::string_view json) {
    return с_проверкой(
        fmt::format("(trap '' XFSZ; ulimit -f {} && exec curl -s -L --max-time {} -H 'Accept: "
                    "application/vnd.github+json' -o {} {})",
                    блоков_ответа_релиза, секунд_на_запрос_релиза, в_одинарных_кавычках(json),
                    в_одинарных_кавычках(адрес_последнего_релиза)));
}

std::string тело_обновлений() {
    return тело_обновлений(файл_задачи("json"));
}

std::string тело_документации() {
    return определить_папку_панели() + std::string(ФУНКЦИЯ_STAT) + std::string(функции_владельца) +
           строка(
               "for d in \"$PANEL_DIR\" \"$PANEL_DIR/../Resources\" \"$PANEL_DIR/../..\" .; do") +
           строка(
               "  if own \"$d\" && own_file \"${p%/}/README.md\"; then printf '%s\\n' "
               "\"${p%/}/README.md\" >&5; exit 0; fi") +
           строка("done") +
           строка("echo " + в_одинарных_кавычках(сообщения::ЗАГОЛОВОК_НЕТ_README)) +
           строка("exit 1");
}

std::string тело_выбора_папки() {
    const std::string заголовок(сообщения::ЗАГОЛОВОК_ВЫБОРА_ПАПКИ);
    const std::string в_ответ = fmt::format(" | head -c {} >&5", НАИБОЛЬШИЙ_ОТВЕТ_ЗАДАЧИ);
    return строка("if command -v osascript >/dev/null 2>&1; then") +
           строка("  osascript -e 'POSIX path of (choose folder with prompt \"" + заголовок +
                  "\")' | sed 's#/*$##'" + в_ответ) +
           строка("elif command -v zenity >/dev/null 2>&1; then") +
           строка("  zenity --file-selection --directory --title=" +
                  в_одинарных_кавычках(заголовок) + в_ответ) +
           строка("elif command -v kdialog >/dev/null 2>&1; then") +
           строка("  kdialog --getexistingdirectory " + в_одинарных_кавычках(домашняя_папка()) +
                  в_ответ) +
           строка("else") +
           строка("  echo " + в_одинарных_кавычках(сообщения::НЕТ_ПРОГРАММЫ_ВЫБОРА) + "; exit 1") +
           строка("fi");
}

std::string_view строка_открытия() {
    return "(open \"$1\" || xdg-open \"$1\") &";
}

std::string страница_релиза() {
    return std::string(страница_последнего_релиза);
}

}  // namespace vokra::panel
