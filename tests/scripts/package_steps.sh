#!/usr/bin/env bash
# The package step of ./run and ./test, on a copy of the scripts with the
# package tools replaced by stubs, `id` telling the user and cmake stopping
# the script right after that step. No display, no root needed.
set -uo pipefail
repository=$1
source "$(dirname "$0")/package_stubs.sh"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/copy"
cp -a "$repository/run" "$repository/test" "$repository/scripts" "$work/copy/"

# step NAME SCRIPT UID APT_STATUS MISSING...: runs the copy's SCRIPT, for the
# user UID, with the stubs in $work/NAME; its output goes to $work/NAME/output.
step() {
    local stubs=$work/$1 script=$2 uid=$3 apt_status=$4
    shift 4
    make_package_stubs "$stubs" "$apt_status" "$@"
    printf '#!/bin/sh\necho %s\n' "$uid" > "$stubs/id"
    printf '#!/bin/sh\necho "$*" >> "%s/cmake.log"\nexit 1\n' "$stubs" > "$stubs/cmake"
    chmod 755 "$stubs/id" "$stubs/cmake"
    (cd "$work/copy" && PATH="$stubs:$PATH" "./$script") > "$stubs/output" 2>&1
}

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# As root with nothing installed, each script installs what it needs.
step run_as_root run 0 0 '*'
step test_as_root test 0 0 '*'
installed_by_stubs "$work/run_as_root" > "$work/run_installs"
installed_by_stubs "$work/test_as_root" > "$work/test_installs"
for stubs in run_as_root test_as_root; do
    [ -f "$work/$stubs/cmake.log" ] || { fail "$stubs: the package step failed:"; cat "$work/$stubs/output"; }
done
grep -qx g++ "$work/run_installs" || fail "./run installs no compiler: $(cat "$work/run_installs")"
for package in $(test_packages_in "$work/run_installs"); do
    fail "./run installs $package, which only the tests need"
done
while read -r package; do
    grep -qxF "$package" "$work/test_installs" || fail "./run installs $package and ./test does not"
done < "$work/run_installs"
for package in "${test_only_packages[@]}"; do
    grep -qxF "$package" "$work/test_installs" || fail "./test does not install $package"
done
[ ! -f "$work/run_as_root/localedef.log" ] || fail "./run makes a locale: $(cat "$work/run_as_root/localedef.log")"
grep -q de_DE "$work/test_as_root/localedef.log" 2>/dev/null || fail "./test does not make the de_DE locale"

# An ordinary user with the editor's packages and none of the test ones:
# ./run goes on to the build without asking for a test package.
step run_with_editor_packages run 1000 1 "${test_only_packages[@]}"
[ -f "$work/run_with_editor_packages/cmake.log" ] \
    || { fail "./run stopped before the build with the editor's packages there:"; cat "$work/run_with_editor_packages/output"; }
for package in $(test_packages_in "$work/run_with_editor_packages/asked"); do
    fail "./run asked whether $package is installed"
done

# An ordinary user without two of the editor's packages: ./run names them,
# and only them, and stops.
step run_without_editor_packages run 1000 1 qt6-base-dev libglu1-mesa-dev "${test_only_packages[@]}"
output=$work/run_without_editor_packages/output
named=$(sed -n 's/^Missing packages: //p' "$output" | tr ' ' '\n' | sort | tr '\n' ' ')
[ "$named" = "libglu1-mesa-dev qt6-base-dev " ] || { fail "./run named '$named' as missing:"; cat "$output"; }
[ ! -f "$work/run_without_editor_packages/cmake.log" ] || fail "./run went on to the build without qt6-base-dev"
for stubs in run_with_editor_packages run_without_editor_packages; do
    [ ! -f "$work/$stubs/apt-get.log" ] || fail "$stubs: apt-get called by an ordinary user"
done

[ "$failures" -eq 0 ] || exit 1
echo "the package steps ask for what each script needs"
