#!/usr/bin/env bash
# ./run builds in the repository but starts the editor in the directory it
# was called from, where Export To Engine then writes its files. Run with the
# build already made and an X display.
set -uo pipefail
repository=$1
[ -n "${DISPLAY:-}" ] || { echo "no X display: skipped"; exit 77; }

called_from=$(mktemp -d)
trap 'kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; rm -rf "$called_from" "$called_from.log"' EXIT
(cd "$called_from" && exec "$repository/run") >"$called_from.log" 2>&1 &
pid=$!

# ./run ends in exec, so its process becomes the editor once the build is checked.
program="$repository/build/app/veltrane"
for _ in $(seq 1200); do
    [ "$(readlink "/proc/$pid/exe" 2>/dev/null)" = "$(readlink -f "$program")" ] && break
    kill -0 "$pid" 2>/dev/null || { echo "./run ended before the editor started:"; cat "$called_from.log"; exit 1; }
    sleep 0.1
done
started_in=$(readlink "/proc/$pid/cwd")
rm -f "$called_from.log"
[ "$(readlink "/proc/$pid/exe")" = "$(readlink -f "$program")" ] || { echo "the editor did not start within 120 s"; exit 1; }
[ "$started_in" = "$(readlink -f "$called_from")" ] || { echo "the editor started in $started_in, not in $called_from"; exit 1; }
[ -z "$(ls -A "$called_from")" ] || { echo "./run left files where it was called:"; ls -A "$called_from"; exit 1; }
echo "the editor started in the calling directory"
