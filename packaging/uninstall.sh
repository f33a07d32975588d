#!/usr/bin/env bash
# Removes what install.sh added under PREFIX (default $HOME/.local):
#   packaging/uninstall.sh [PREFIX]
# The records dat/my.dat, the summary file, the history dat/history.csv and
# a word list the player wrote stay, and with them the game's folder.
set -euo pipefail

fail() { echo "uninstall.sh: $*" >&2; exit 1; }

prefix=${1:-${PREFIX:-}}
if [ -z "$prefix" ]; then
    [ -n "${HOME:-}" ] || fail "neither PREFIX nor HOME is set"
    prefix="$HOME/.local"
fi
manifest="$prefix/share/uchikomi/.install-manifest"
if [ ! -f "$manifest" ]; then
    echo "Nothing installed under $prefix"
    exit 0
fi

dirs=()
while IFS= read -r entry; do
    rel=${entry#? }
    sum=""
    if [[ $entry == "c "* ]]; then
        sum=${rel%% *}
        rel=${rel#* }
    fi
    # Only paths inside PREFIX: a damaged list must not reach out of it.
    case "/$rel/" in */../*|*/./*|//) fail "bad entry in $manifest: $entry" ;; esac
    case "$entry" in
        "f "*) rm -f -- "$prefix/$rel" ;;
        "c "*)
            # Removed only as the install left it.
            if [ -f "$prefix/$rel" ] && [ "$(sha256sum <"$prefix/$rel" | cut -d' ' -f1)" = "$sum" ]; then
                rm -f -- "$prefix/$rel"
            fi
            ;;
        "d "*) dirs+=("$rel") ;;
        *) fail "bad entry in $manifest: $entry" ;;
    esac
done <"$manifest"
rm -f -- "$manifest"

# Folders the install made go when nothing else is left in them, the deepest
# first; the game's own folder stays while it holds the records.
if [ ${#dirs[@]} -gt 0 ]; then
    printf '%s\n' "${dirs[@]}" | awk -F/ '{ print NF "\t" $0 }' | sort -rn | cut -f2- |
        while IFS= read -r rel; do
            rmdir -- "$prefix/$rel" 2>/dev/null || true
        done
fi

if [ -f "$prefix/share/icons/hicolor/icon-theme.cache" ] && command -v gtk-update-icon-cache >/dev/null; then
    gtk-update-icon-cache -q -f -t "$prefix/share/icons/hicolor" || true
fi
if [ -f "$prefix/share/applications/mimeinfo.cache" ] && command -v update-desktop-database >/dev/null; then
    update-desktop-database -q "$prefix/share/applications" || true
fi

if [ -d "$prefix/share/uchikomi" ]; then
    echo "Uninstalled; the records stay in $prefix/share/uchikomi"
else
    echo "Uninstalled"
fi
