#!/bin/sh
# Installs the build with the README's own install command (its «Use»
# section's sh block) into a home of our own, then runs the installed
# programs from an empty folder, PATH holding only the prefix's bin and the
# system's folders. "programs": the language server answers initialize and
# the package manager prints its help; "panel": the panel opens its window
# on a virtual X server, or the test exits 77 (skipped) when none can start.
# usage: install_test.sh programs|panel README BUILD_FOLDER CMAKE
set -u
part=$1 readme=$2 build=$3 cmake=$4 SKIP=77

work=$(mktemp -d) || exit 1
xvfb_pid='' panel_pid=''
finish() {
    [ -n "$panel_pid" ] && kill "$panel_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
}
trap finish EXIT

fail() {
    echo "FAIL: $*"
    [ -f "$work/panel.log" ] && cat "$work/panel.log"
    exit 1
}

. "$(dirname "$0")/../panel/virtual_display.sh"

command=$(awk '/^## / { use = $0 == "## Use" }
               block && /^```$/ { exit }
               block { print }
               use && /^```sh$/ { block = 1 }' "$readme")
[ -n "$command" ] || fail "no sh block in the section «Use» of $readme"
home="$work/home" prefix="$work/home/.local"
mkdir "$home" "$work/repository" "$work/empty"
ln -s "$build" "$work/repository/build"
(cd "$work/repository" && HOME="$home" PATH="$(dirname "$cmake"):$PATH" sh -ec "$command") \
    > "$work/install.log" 2>&1 || { cat "$work/install.log"; fail "the install command failed: $command"; }
for program in вокра_lsp вокра_пакеты Vokra-Panel; do
    [ -x "$prefix/bin/$program" ] || fail "$program not installed into $prefix/bin"
done
cmp -s "$readme" "$prefix/share/doc/vokra/README.md" || fail "README not installed"
# A library search path into the build tree would keep an installed copy
# working only while the build stands.
if command -v readelf >/dev/null 2>&1; then
    for program in "$prefix"/bin/*; do
        readelf -d "$program" | grep -i 'path' | grep -qF "$build" &&
            fail "$program searches the build tree for libraries"
    done
fi

cd "$work/empty" || exit 1
export HOME="$home" PATH="$prefix/bin:/usr/local/bin:/usr/bin:/bin"

frame() {  # one message of the language server protocol
    printf 'Content-Length: %d\r\n\r\n%s' "$(printf %s "$1" | wc -c)" "$1"
}

programs() {
    {
        frame '{"jsonrpc":"2.0","id":1,"method":"initialize","params":{"capabilities":{}}}'
        frame '{"jsonrpc":"2.0","method":"initialized","params":{}}'
        frame '{"jsonrpc":"2.0","id":2,"method":"shutdown"}'
        frame '{"jsonrpc":"2.0","method":"exit"}'
    } | вокра_lsp > "$work/server.out" 2>&1 || { cat "$work/server.out"; fail "вокра_lsp failed"; }
    grep -q '"result":{"capabilities":{.*"hoverProvider":true' "$work/server.out" ||
        { cat "$work/server.out"; fail "no answer to initialize"; }

    вокра_пакеты > "$work/help.out" 2>&1 || { cat "$work/help.out"; fail "вокра_пакеты failed"; }
    [ "$(head -n 1 "$work/help.out")" = "вокра_пакеты — управление зависимостями языка «Вокра»" ] ||
        { cat "$work/help.out"; fail "вокра_пакеты printed no help"; }
}

# As the panel's own test on a virtual display starts it.
panel() {
    for tool in Xvfb xdotool; do
        command -v "$tool" >/dev/null 2>&1 || { echo "SKIP: $tool is not installed"; exit $SKIP; }
    done
    start_virtual_display
    start_panel "$work/empty" Vokra-Panel
    sleep 1
    kill -0 "$panel_pid" 2>/dev/null || fail "the panel ended"
}

case $part in
    programs) programs ;;
    panel) panel ;;
    *) fail "unknown part $part" ;;
esac
echo "PASS"
