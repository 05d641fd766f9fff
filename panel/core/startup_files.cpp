#include "panel/core/startup_files.hpp"

#include <fmt/format.h>

#include "panel/core/paths.hpp"
#include "panel/core/scripts.hpp"

namespace vokra::panel {

namespace {

// Shell functions over one start-up file; $LINE is the PATH line and $RE a
// line that is the PATH line in any spelling.
//
// grep works on bytes (a NUL or a byte that is not UTF-8 would make it take
// the file for binary under a UTF-8 locale and drop lines), and `size`
// gives a file's size in z.
//
// `mine` follows the links of a start-up file to the file r that holds its
// text (at most 40, as the system does) and accepts it only as the user's
// own regular file that the name still leads to.
//
// A run killed while writing r in place leaves r's old text whole beside it
// in r.vokra_old, which `restore` puts back when r still holds what that run
// left there: the start of the old text or of the new one, whose copy is
// r.vokra_tmp.*. A text that r got since is the user's and stays, and so
// does the old one beside it. The copies of a killed run go.
//
// `put` puts the text of the copy $t in place of r's. When r has no other
// name and the copy could be given r's group and mode, the copy is renamed
// over it, so that a reader sees the old text or the new one; otherwise the
// new text is written into r itself, so that every name of r sees it, once
// the old one stands whole beside it.
//
// `cut_out` makes r without its bytes from $1 to $2, when r still has the
// size $3 that they were found in.
constexpr std::string_view функции_файла = R"sh(bgrep() { LC_ALL=C grep -a "$@"; }
size() { z=$(wc -c < "$1") && z=$((z + 0)); }
mine() {
  r=$1 hop=0
  while [ -L "$r" ] && [ $hop -lt 40 ]; do
    l=$(readlink "$r") || break
    case $l in /*) r=$l ;; *) r=$(dirname "$r")/$l ;; esac
    hop=$((hop + 1))
  done
  case $r in /*) ;; *) r=./$r ;; esac
  [ -f "$r" ] && [ ! -L "$r" ] && [ "$r" -ef "$1" ] && [ -O "$r" ]
}
restore() {
  if [ -f "$r.vokra_old" ] && [ ! -L "$r.vokra_old" ] && [ -O "$r.vokra_old" ] && size "$r"; then
    for v in "$r.vokra_old" "$r".vokra_tmp.??????; do
      if [ -f "$v" ] && head -c "$z" "$v" | cmp -s - "$r"; then
        cat "$r.vokra_old" > "$r" && rm -f "$r.vokra_old"
        break
      fi
    done
  fi
  rm -f "$r".vokra_tmp.??????
}
put() {
  if [ "$(st %h %l "$r")" = 1 ] && chgrp -- "$(st %g %g "$r")" "$t" 2>/dev/null &&
    chmod -- "$(st %a %Mp%Lp "$r")" "$t" && mv -f -- "$t" "$r"; then
    return 0
  fi
  if [ ! -e "$r.vokra_old" ] && [ ! -L "$r.vokra_old" ] && b=$(mktemp "$r.vokra_tmp.XXXXXX"); then
    if cat "$r" > "$b" && size "$b" && [ "$z" -eq "$s" ] && mv -f -- "$b" "$r.vokra_old"; then
      if cat "$t" > "$r"; then rm -f "$r.vokra_old"; else restore; fi
    fi
    rm -f "$b"
  fi
  rm -f "$t"
}
cut_out() {
  t=$(mktemp "$r.vokra_tmp.XXXXXX") || return 0
  if { head -c "$1" "$r"; tail -c +$(($2 + 1)) "$r"; } > "$t" && size "$t" &&
    [ "$z" -eq $(($3 - $2 + $1)) ] && size "$r" && [ "$z" -eq "$3" ]; then
    put
  else
    rm -f "$t"
  fi
}
)sh";

// The install's side. A file that already names the folder (in any
// spelling, anywhere) is left alone; a missing one is made; the user's own
// regular file that its mode lets them write gets the line at its end, after
// a line feed when its last line has none. What is done is recorded before
// it is done, so that a kill in between leaves a record the uninstall finds
// nothing for rather than a line without a record; the line goes in with
// one write.
constexpr std::string_view добавить_в_файлы = R"sh(set_path=''
for n in .profile .zshrc; do
  f=$HOME_DIR/$n
  if mine "$f"; then restore; fi
  if [ -f "$f" ] && bgrep -q -e "$FOLDER" "$f" 2>/dev/null; then
    set_path=1
  elif [ ! -e "$f" ]; then
    printf '%s 0 new\n' "$n" >> "$REC" && printf '%s\n' "$LINE" >> "$f" && set_path=1
  elif mine "$f" && [ -r "$r" ] && m=$(st %a %Lp "$r") && case $m in ''|*[!0-7]*) false ;; esac &&
    [ $((0$m & 128)) -ne 0 ] && size "$r"; then
    if [ "$z" -gt 0 ] && [ "$(tail -c 1 "$r" | wc -l)" -eq 0 ]; then
      printf '%s %s lf\n' "$n" "$z" >> "$REC" && printf '\n%s\n' "$LINE" >> "$f" && set_path=1
    else
      printf '%s %s plain\n' "$n" "$z" >> "$REC" && printf '%s\n' "$LINE" >> "$f" && set_path=1
    fi
  fi
done
if [ -n "$set_path" ]; then echo PATH >&5; fi
)sh";

// The uninstall's side, from the record: the line is looked for first where
// the install appended it ($2, after its own line feed when $3 is lf), as
// the PATH line for the folder in any spelling, through links too (a home
// reached by another name: the folder is still there to compare); then,
// when the text before it changed, as the one line that is the PATH line:
// if the user wrote that line too (in an if and fi of their own, say),
// nothing tells the two apart and both stay. The line feed before it goes
// too when the install put it there and the line is still the last; and a
// file the install made ($3 new) goes when it is empty again. At most a few
// short records are read, each naming one of the two files by its name
// alone: a damaged record without line feeds is not read on to its end.
constexpr std::string_view убрать_по_записи = R"sh(ours_at() {
  tail -c +$(($1 + 1)) "$r" | head -n 1 | bgrep -qx -e "$RE" && return 0
  pl=$(tail -c +$(($1 + 1)) "$r" | head -n 1 | head -c 8192)
  case $pl in 'export PATH="/'*':$PATH"') ;; *) return 1 ;; esac
  pl=${pl#'export PATH="'}
  pl=${pl%':$PATH"'}
  [ -d "$BIN" ] && [ "$pl" -ef "$BIN" ]
}
drop_empty() {
  if [ -f "$r" ] && [ ! -L "$r" ] && [ ! -s "$r" ] && [ "$(st %h %l "$r")" = 1 ]; then rm -f "$r"; fi
}
take_out() {
  mine "$1" || return 0
  restore
  size "$r" || return 0
  s=$z a=$2
  if [ "$3" = lf ]; then a=$((a + 1)); fi
  if [ "$a" -lt "$s" ] && { [ "$a" -eq 0 ] || [ "$(tail -c +"$a" "$r" | head -c 1 | wc -l)" -eq 1 ]; } &&
    ours_at "$a"; then
    e=$(tail -c +$((a + 1)) "$r" | head -n 1 | wc -c) && e=$((a + e))
    if [ "$3" = lf ] && [ "$e" -eq "$s" ]; then a=$((a - 1)); fi
  else
    k=''
    if [ "$(bgrep -cx -e "$RE" "$r")" = 1 ]; then k=$(bgrep -nx -e "$RE" "$r"); k=${k%%:*}; fi
    if [ -z "$k" ]; then
      if [ "$3" = new ]; then drop_empty; fi
      return 0
    fi
    a=$(head -n $((k - 1)) "$r" | wc -c) && a=$((a + 0)) &&
      e=$(head -n "$k" "$r" | wc -c) && e=$((e + 0)) || return 0
  fi
  cut_out "$a" "$e" "$s"
  if [ "$3" = new ]; then drop_empty; fi
  return 0
}
if [ -f "$REC" ] && [ ! -L "$REC" ] && [ -O "$REC" ]; then
  head -c 1024 "$REC" | head -n 8 | while read -r n o w; do
    case $n in .profile|.zshrc) ;; *) continue ;; esac
    case $o in ''|*[!0-9]*|????????????*) continue ;; esac
    take_out "$HOME_DIR/$n" "$o" "$w"
  done
else
  for n in .profile .zshrc; do take_out_all "$HOME_DIR/$n"; done
fi
true
)sh";

// Without a record: every line that is the PATH line goes and every other
// byte stays. grep ends each line it prints with a line feed, so a kept last
// line that had none loses it again; the copy must have the file's size less
// the lines taken out (each with its line feed but for a last one without).
constexpr std::string_view убрать_без_записи = R"sh(take_out_all() {
  mine "$1" || return 0
  restore
  bgrep -qx -e "$RE" "$r" 2>/dev/null || return 0
  t=$(mktemp "$r.vokra_tmp.XXXXXX") || return 0
  if size "$r" && s=$z && e=$(bgrep -x -e "$RE" "$r" | wc -c) && e=$((s - e)) &&
    { bgrep -vx -e "$RE" "$r" > "$t"; [ $? -le 1 ]; } &&
    if [ "$(tail -c 1 "$r" | wc -l)" -eq 0 ]; then
      if tail -n 1 "$r" | bgrep -qx -e "$RE"; then e=$((e + 1));
      else dd if=/dev/null of="$t" bs=1 seek="$e" 2>/dev/null; fi
    fi &&
    size "$t" && [ "$z" -eq "$e" ] && size "$r" && [ "$z" -eq "$s" ]; then
    put
  else
    rm -f "$t"
  fi
}
)sh";

// The variables the functions read: the home folder, the record, the
// folder, the line and the two patterns.
std::string переменные(std::string_view папка, std::string_view bin) {
    const std::string свой_bin = нормализовать_папку(bin);
    const std::string папка_re = папка_в_регулярном(свой_bin);
    return fmt::format("HOME_DIR=\"{}\"\nREC={}\nBIN={}\nLINE={}\nFOLDER={}\nRE={}\n",
                       для_двойных_кавычек(домашняя_папка()),
                       в_одинарных_кавычках(путь_записи_файлов_запуска(папка)),
                       в_одинарных_кавычках(свой_bin), в_одинарных_кавычках(строка_path(свой_bin)),
                       в_одинарных_кавычках(папка_re),
                       в_одинарных_кавычках("export PATH=\"" + папка_re + "/*:[$]PATH\""));
}

}  // namespace

std::string строка_path(std::string_view bin) {
    return "export PATH=\"" + для_двойных_кавычек(нормализовать_папку(bin)) + ":$PATH\"";
}

std::string папка_в_регулярном(std::string_view папка) {
    std::string итог;
    for (const char c : нормализовать_папку(папка)) {
        switch (c) {
            case '/':
                итог += "/\\{1,\\}";
                break;
            case '.':
            case '*':
            case '[':
            case ']':
            case '$':
            case '\\':
                итог += '[';
                итог += c;
                итог += ']';
                break;
            default:
                итог += c;
        }
    }
    return итог;
}

std::string путь_записи_файлов_запуска(std::string_view папка) {
    return std::string(папка) + "/share/startup_changes.txt";
}

std::string команда_добавить_в_path(std::string_view папка, std::string_view bin) {
    return переменные(папка, bin) + std::string(ФУНКЦИЯ_STAT) + std::string(функции_файла) +
           std::string(добавить_в_файлы);
}

std::string команда_убрать_из_path(std::string_view папка, std::string_view bin) {
    return переменные(папка, bin) + std::string(ФУНКЦИЯ_STAT) + std::string(функции_файла) +
           std::string(убрать_без_записи) + std::string(убрать_по_записи);
}

}  // namespace vokra::panel
