#!/usr/bin/env bash
# Runs a command on an X server of its own: a private Xvfb on a free display,
# stopped by its process id whatever happens, with Qt's settings (the file
# dialog's history and last directory) and runtime files in a private folder
# too, so that no other run, and no user, changes what a test's dialog shows.
#
#   scripts/own_display.sh COMMAND [ARGUMENTS...]
#
# The screen is 1600 x 1200 at 24 bits, or what VELTRANE_TEST_SCREEN gives in
# Xvfb's WIDTHxHEIGHTxDEPTH form.
#
# ./test runs the whole suite under one; the window tests run each test
# process under one more, because X has one keyboard focus per server and
# they take it. -noreset: by default Xvfb resets itself whenever its last
# client leaves and drops every connection that arrives meanwhile.
set -uo pipefail

session=$(mktemp -d)
mkdir -m 700 "$session/config" "$session/runtime"
Xvfb -displayfd 3 -screen 0 "${VELTRANE_TEST_SCREEN:-1600x1200x24}" -nolisten tcp -noreset 3>"$session/display" 2>/dev/null &
xvfb_pid=$!
trap 'kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null; rm -rf "$session"' EXIT
for _ in $(seq 200); do
    [ -s "$session/display" ] && break
    sleep 0.05
done
[ -s "$session/display" ] || { echo "Xvfb did not start" >&2; exit 1; }

DISPLAY=":$(head -n1 "$session/display")" QT_QPA_PLATFORM=xcb \
    XDG_CONFIG_HOME="$session/config" XDG_RUNTIME_DIR="$session/runtime" "$@"
