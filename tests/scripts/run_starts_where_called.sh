#!/usr/bin/env bash
# ./run builds in the repository but starts the editor in the directory it
# was called from, where Export To Engine then writes its files. Run with the
# build already made and an X display.
set -uo pipefail
repository=$1
source "$(dirname "$0")/editor_start.sh"
[ -n "${DISPLAY:-}" ] || { echo "no X display: skipped"; exit 77; }

called_from=$(mktemp -d)
trap 'kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; rm -rf "$called_from" "$called_from.log"' EXIT
(cd "$called_from" && exec "$repository/run") >"$called_from.log" 2>&1 &
pid=$!

wait_for_editor "$pid" "$repository/build/app/veltrane" "$called_from.log" 120 || exit 1
started_in=$(readlink "/proc/$pid/cwd")
rm -f "$called_from.log"
[ "$started_in" = "$(readlink -f "$called_from")" ] || { echo "the editor started in $started_in, not in $called_from"; exit 1; }
[ -z "$(ls -A "$called_from")" ] || { echo "./run left files where it was called:"; ls -A "$called_from"; exit 1; }
grep -qx 'VELTRANE_TESTS:BOOL=ON' "$repository/build/CMakeCache.txt" || { echo "./run turned the tests off in the build ./test made"; exit 1; }
echo "the editor started in the calling directory and the build kept its tests"
