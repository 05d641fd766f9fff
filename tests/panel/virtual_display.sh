# The panel on a virtual X server: what the tests that start it share.
# Sourced after `work` (the test's scratch folder), SKIP and a `fail`
# function are set.

# Waits up to $1 tenths of a second for the rest of the line to succeed.
wait_for() {
    tries=$1
    shift
    for _ in $(seq "$tries"); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}

# Starts Xvfb with a screen of the window's size, so the centred window lies
# at (0, 0), and sets DISPLAY; exits with SKIP when no server starts.
xvfb_pid=''
start_virtual_display() {
    : > "$work/display"
    Xvfb -displayfd 3 -screen 0 720x760x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
    xvfb_pid=$!
    if ! wait_for 50 test -s "$work/display"; then
        echo "SKIP: Xvfb could not start an X server:"
        cat "$work/xvfb.log"
        exit $SKIP
    fi
    export DISPLAY=":$(head -n 1 "$work/display")"
    wait_for 50 xdotool getdisplaygeometry >/dev/null 2>&1
}

panel_pid='' window=''
window_of_panel() {
    window=$(xdotool search --pid "$panel_pid" 2>/dev/null | head -n 1)
    [ -n "$window" ] || ! kill -0 "$panel_pid" 2>/dev/null
}

# Runs the rest of the line (the panel as it is to run) in folder $1, its
# output in $work/panel.log, and waits for its window. On a loaded machine
# the first connections can still be refused; SDL then falls back to a
# driver that shows nothing and the panel ends at once, so it is started
# again a few times before that counts as a failure.
start_panel() {
    folder=$1
    shift
    for attempt in 1 2 3; do
        (cd "$folder" && exec "$@") > "$work/panel.log" 2>&1 &
        panel_pid=$!
        wait_for 100 window_of_panel
        [ -n "$window" ] && break
        kill -0 "$panel_pid" 2>/dev/null && fail "no panel window appeared"
        [ "$attempt" = 3 ] && fail "the panel ended at start-up"
        sleep 0.5
    done
}
