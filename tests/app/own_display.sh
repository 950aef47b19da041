#!/usr/bin/env bash
# Runs a window test on an X server of its own: the tests give their window
# the keyboard focus and press shortcuts, and X has one focus per server, so
# tests that share a server take it from each other.
set -uo pipefail

display_file=$(mktemp)
Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp 3>"$display_file" 2>/dev/null &
xvfb_pid=$!
trap 'kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null; rm -f "$display_file"' EXIT
for _ in $(seq 100); do
    [ -s "$display_file" ] && break
    sleep 0.05
done
[ -s "$display_file" ] || { echo "Xvfb did not start" >&2; exit 1; }

DISPLAY=":$(head -n1 "$display_file")" QT_QPA_PLATFORM=xcb "$@"
