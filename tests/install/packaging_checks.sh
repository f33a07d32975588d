#!/usr/bin/env bash
# The files the install puts in place, checked as they are in the sources:
#   desktop    the desktop entry passes desktop-file-validate, hints included
#   metainfo   the metainfo passes appstreamcli validate with no error, warning
#              or note; of the pedantic remarks only the upper-case letter in
#              the id is allowed, as the id keeps the game's capitalised name
#   icons      the icons are what tools/make_icons.py makes of its level picture
set -euo pipefail

src=$(cd "$(dirname "$0")/../.." && pwd)
app_id=io.github.uchikomi.Uchikomi

fail() { echo "FAIL [packaging $1]: $2" >&2; exit 1; }

case "${1:-}" in
desktop)
    command -v desktop-file-validate >/dev/null || fail desktop "desktop-file-validate is missing (scripts/install-deps test)"
    out=$(desktop-file-validate "$src/packaging/$app_id.desktop" 2>&1) || fail desktop "$out"
    [ -z "$out" ] || fail desktop "$out"
    ;;
metainfo)
    command -v appstreamcli >/dev/null || fail metainfo "appstreamcli is missing (scripts/install-deps test)"
    status=0
    out=$(appstreamcli validate --no-net --pedantic --strict --no-color "$src/packaging/$app_id.metainfo.xml" 2>&1) || status=$?
    echo "$out"
    [ "$status" -eq 0 ] || fail metainfo "appstreamcli failed with status $status"
    remarks=$(grep -E '^[EWIP]: ' <<<"$out" | grep -v '^P: [^ ]* cid-contains-uppercase-letter ' || true)
    [ -z "$remarks" ] || fail metainfo "$remarks"
    ;;
icons)
    out=$(mktemp -d)
    trap 'rm -rf -- "$out"' EXIT
    python3 "$src/tools/make_icons.py" "$src/assets/cg/7.bmp" "$out" >/dev/null
    diff -r "$out" "$src/packaging/icons" || fail icons "packaging/icons differ from what tools/make_icons.py makes"
    ;;
*)
    echo "usage: $0 desktop|metainfo|icons" >&2
    exit 2
    ;;
esac
echo "PASS [packaging $1]"
