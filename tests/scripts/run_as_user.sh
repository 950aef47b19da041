#!/usr/bin/env bash
# ./run as an ordinary user (nobody) on a machine with the editor's packages
# and none of the test ones, as stubs of the package tools say, with an
# exported CDPATH that leads to a decoy of the same name first, called by a
# path relative to another directory: it builds the editor alone and starts
# it in the calling directory. Run as root, to become that user, with an X
# display.
set -uo pipefail
repository=$1
source "$(dirname "$0")/package_stubs.sh"
source "$(dirname "$0")/editor_start.sh"
[ -n "${DISPLAY:-}" ] || { echo "no X display: skipped"; exit 77; }
[ "$(id -u)" -eq 0 ] || { echo "not root, so cannot become another user: skipped"; exit 77; }
user=65534

work=$(mktemp -d)
pid=
trap '[ -z "$pid" ] || { kill "$pid"; wait "$pid"; } 2>/dev/null; rm -rf "$work"' EXIT

# The user's own copy of the sources without the builds, which the user could
# not write and which are tied to the directory they were configured in.
mkdir -p "$work/veltrane" "$work/decoy/veltrane" "$work/elsewhere" "$work/home/config" "$work/home/runtime"
tar -C "$repository" --exclude=./.git --exclude='./build*' -cf - . | tar -C "$work/veltrane" -xf -
make_package_stubs "$work/stubs" 1 "${test_only_packages[@]}"
chmod 700 "$work/home/runtime"
chown -R "$user:$user" "$work"

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# The calling directory and the command from there; the first builds, and
# CDPATH holds a veltrane/ both in the decoy and in the calling directory.
cases=(
    "$work|veltrane/run"
    "$work/elsewhere|../veltrane/run"
)
for case in "${cases[@]}"; do
    from=${case%%|*}
    command=${case#*|}
    (cd "$from" && exec setpriv --reuid=$user --regid=$user --clear-groups \
        env HOME="$work/home" XDG_CONFIG_HOME="$work/home/config" XDG_RUNTIME_DIR="$work/home/runtime" \
        PATH="$work/stubs:$PATH" CDPATH="$work/decoy:." "$command") > "$work/run.log" 2>&1 &
    pid=$!
    if wait_for_editor "$pid" "$work/veltrane/build/app/veltrane" "$work/run.log" 480; then
        started_in=$(readlink "/proc/$pid/cwd")
        [ "$started_in" = "$from" ] || fail "$command from $from: the editor started in $started_in"
    else
        fail "$command from $from"
    fi
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    pid=
done

for package in $(test_packages_in "$work/stubs/asked"); do
    fail "./run asked whether $package is installed"
done
[ ! -f "$work/stubs/apt-get.log" ] || fail "./run called apt-get: $(cat "$work/stubs/apt-get.log")"
# GoogleTest and assimp are on this machine, so a configure that asked for
# them would pass: the cache tells whether it did.
looked_up=$(grep -E '^(GTest|assimp)_DIR' "$work/veltrane/build/CMakeCache.txt" 2>/dev/null)
[ -z "$looked_up" ] || fail "./run's configure looked for test packages: $looked_up"

[ "$failures" -eq 0 ] || exit 1
echo "./run built and started the editor for an ordinary user without the test packages"
