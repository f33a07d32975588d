#!/usr/bin/env bash
# Builds the Debian package the Debian way, with dpkg-buildpackage, in a
# scratch copy of the tree, so that the checkout stays as it is:
#   packaging/make-deb.sh [OUT]                (OUT defaults to build/deb)
#   packaging/make-deb.sh OUT --built BUILD    the binaries of BUILD packaged
#                                              as they are, not built again
# OUT then holds uchikomi_VERSION_ARCH.deb, the package of its debugging
# symbols, and the .changes and .buildinfo files of the build. BUILD must be
# built with Debian's flags, as make build does.
set -euo pipefail

src=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
out=${1:-$src/build/deb}
if [ $# -ge 2 ]; then
    [ "$2" = --built ] && [ $# -eq 3 ] && [ -f "$3/CMakeCache.txt" ] ||
        { echo "usage: packaging/make-deb.sh [OUT [--built BUILD]]; BUILD a configured build" >&2; exit 2; }
    UCHIKOMI_BUILT=$(cd -- "$3" && pwd)
    export UCHIKOMI_BUILT
fi
mkdir -p -- "$out"
out=$(cd -- "$out" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/uchikomi-deb.XXXXXX")
trap 'rm -rf -- "$work"' EXIT
tree="$work/uchikomi"
mkdir "$tree"

# The files of the checkout as they stand, builds left out.
if git -C "$src" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git -C "$src" ls-files -z --cached --others --exclude-standard |
        (cd "$src" && while IFS= read -r -d '' file; do
            [ -e "$file" ] && printf '%s\0' "$file"
        done | tar --null -T - -cf -) | tar -xf - -C "$tree"
else
    tar -C "$src" --exclude='./build*' -cf - . | tar -xf - -C "$tree"
fi

cd "$tree"
export DEB_BUILD_OPTIONS="parallel=$(nproc)${DEB_BUILD_OPTIONS:+ $DEB_BUILD_OPTIONS}"
dpkg-buildpackage -b -us -uc

# The package, its debugging symbols and the files that describe the build.
rm -f -- "$out"/uchikomi*_*.deb "$out"/uchikomi_*.changes "$out"/uchikomi_*.buildinfo
mv -- "$work"/uchikomi*_*.deb "$work"/uchikomi_*.changes "$work"/uchikomi_*.buildinfo "$out"/
echo "Built $(cd "$out" && ls uchikomi_*.deb) in $out"
