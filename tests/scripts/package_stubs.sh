# Sourced by the script tests: stand-ins for the package tools, so that the
# package step of ./run and ./test can be watched without touching the system.

# What only the tests need, written out here rather than read from
# scripts/packages.sh, so that one moved into the editor's list there is caught.
test_only_packages=(
    libgtest-dev clang libclang-rt-14-dev
    xvfb xauth pkg-config libxcb1-dev libxcb-xtest0-dev locales
    assimp-testmodels assimp-utils libassimp-dev glmark2-data s3d-data
)

# make_package_stubs DIR APT_STATUS MISSING...
# Puts into DIR a dpkg-query that reports the MISSING packages ("*" for every
# one) as not installed and the others as installed, noting each asked for in
# DIR/asked; an apt-get that notes its arguments in DIR/apt-get.log and ends
# with APT_STATUS; a locale that knows no de_DE; a localedef that notes its
# arguments in DIR/localedef.log.
make_package_stubs() {
    local dir=$1 apt_status=$2
    shift 2
    mkdir -p "$dir"
    printf '%s\n' "$@" > "$dir/missing"
    : > "$dir/asked"
    cat > "$dir/dpkg-query" <<STUB
#!/bin/sh
for package; do :; done
echo "\$package" >> "$dir/asked"
if grep -qxF -e "\$package" -e "*" "$dir/missing"; then
    echo "dpkg-query: no packages found matching \$package" >&2
    exit 1
fi
printf 'install ok installed'
STUB
    cat > "$dir/apt-get" <<STUB
#!/bin/sh
echo "\$*" >> "$dir/apt-get.log"
[ $apt_status -eq 0 ] || echo "apt-get must not be called here: \$*" >&2
exit $apt_status
STUB
    printf '#!/bin/sh\nprintf "C\\nC.utf8\\nPOSIX\\n"\n' > "$dir/locale"
    printf '#!/bin/sh\necho "$*" >> "%s/localedef.log"\n' "$dir" > "$dir/localedef"
    chmod 755 "$dir/dpkg-query" "$dir/apt-get" "$dir/locale" "$dir/localedef"
}

# The packages apt-get was asked to install, one a line, from the stubs in DIR.
installed_by_stubs() {
    [ -f "$1/apt-get.log" ] || return 0
    sed -n 's/^install //p' "$1/apt-get.log" | tr ' ' '\n' | grep -v '^-' | grep . | sort -u
}

# The lines of FILE that name a package only the tests need.
test_packages_in() {
    grep -xF -f <(printf '%s\n' "${test_only_packages[@]}") "$1" | sort -u
}
