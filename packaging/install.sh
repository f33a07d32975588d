#!/usr/bin/env bash
# Installs the game for one user, no root needed:
#   packaging/install.sh DIST [PREFIX]     (PREFIX defaults to $HOME/.local)
#
# The game keeps its records beside its executable, so it lives with dat/ and
# cg/ in a folder of its own that the player can write, PREFIX/share/uchikomi,
# and PREFIX/bin holds launchers that link to it. The desktop entry, the
# AppStream metainfo and the icons go where desktops look for them.
#
# An existing dat/my.dat is kept, and so are the history dat/history.csv and
# a word list dat/name.dat that the player made. Every file and folder the install adds is listed in
# PREFIX/share/uchikomi/.install-manifest for uninstall.sh.
set -euo pipefail

app_id=io.github.uchikomi.Uchikomi
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
assets="$here/../assets"

fail() { echo "install.sh: $*" >&2; exit 1; }

dist=${1:?usage: install.sh DIST [PREFIX]}
prefix=${2:-${PREFIX:-}}
if [ -z "$prefix" ]; then
    [ -n "${HOME:-}" ] || fail "neither PREFIX nor HOME is set"
    prefix="$HOME/.local"
fi
[ -x "$dist/uchikomi" ] || fail "no game in $dist; build it first (make build)"
[ -x "$dist/uchikomi-progress" ] || fail "no uchikomi-progress in $dist; build it first (make build)"

case "$prefix" in *$'\n'*) fail "PREFIX holds a line break" ;; esac
mkdir -p -- "$prefix"
prefix=$(cd -- "$prefix" && pwd)
game="$prefix/share/uchikomi"
manifest="$game/.install-manifest"

# Entries are "d PATH" for a folder the install made, "f PATH" for a file or
# link it put and "c SUM PATH" for the word list it put, whose SHA-256 sum
# tells it from one the player wrote over it; PATH is relative to PREFIX. A
# reinstall keeps the entries of the earlier one, so that uninstalling removes
# what both added.
words_rel=share/uchikomi/dat/name.dat
entries=()
installed_words_sum=""
if [ -f "$manifest" ]; then
    while IFS= read -r entry; do
        case "$entry" in
            "c "*" $words_rel") installed_words_sum=$(cut -d' ' -f2 <<<"$entry") ;;
            *) entries+=("$entry") ;;
        esac
    done <"$manifest"
fi
sum_of() { sha256sum <"$1" | cut -d' ' -f1; }

# The list is written however the install ends, so that an install that
# stopped half-way can still be undone.
entry=""
finish() {
    [ -z "$entry" ] || rm -f -- "$entry"
    if [ -d "$game" ] && [ ${#entries[@]} -gt 0 ]; then
        printf '%s\n' "${entries[@]}" | awk '!seen[$0]++' >"$manifest"
    fi
}
trap finish EXIT

make_dir() {
    local rel=$1 parent
    [ -d "$prefix/$rel" ] && return 0
    parent=$(dirname -- "$rel")
    [ "$parent" = . ] || make_dir "$parent"
    mkdir -- "$prefix/$rel"
    entries+=("d $rel")
}

put_file() {  # put_file SOURCE REL MODE
    make_dir "$(dirname -- "$2")"
    install -m "$3" -- "$1" "$prefix/$2"
    entries+=("f $2")
}

put_link() {  # put_link TARGET REL
    make_dir "$(dirname -- "$2")"
    [ -d "$prefix/$2" ] && [ ! -L "$prefix/$2" ] && fail "$prefix/$2 is a folder"
    ln -sfn -- "$1" "$prefix/$2"
    entries+=("f $2")
}

# Exec takes a quoted path when it holds anything but plain characters;
# within quotes " ` $ \ are escaped, and a desktop file's own escaping then
# doubles every backslash. A % is doubled in any case.
exec_value() {
    local path=${1//%/%%}
    if [[ $path =~ ^[A-Za-z0-9/._+-]+$ ]]; then
        printf '%s' "$path"
        return
    fi
    path=$(printf '%s' "$path" | sed -e 's/[\\"`$]/\\&/g' -e 's/\\/\\\\/g')
    printf '"%s"' "$path"
}

# The game and its tools, its pictures and word list.
put_file "$dist/uchikomi" share/uchikomi/uchikomi 755
put_file "$dist/uchikomi-progress" share/uchikomi/uchikomi-progress 755
if [ -x "$dist/uchikomi-words" ]; then
    put_file "$dist/uchikomi-words" share/uchikomi/uchikomi-words 755
fi
for picture in "$assets"/cg/*.bmp; do
    put_file "$picture" "share/uchikomi/cg/$(basename -- "$picture")" 644
done
# The word lists as text, for uchikomi-words.
for list in "$assets"/words/*.txt; do
    put_file "$list" "share/uchikomi/words/$(basename -- "$list")" 644
done
# A word list that is neither the one shipped now nor the one the last
# install put is the player's own.
words="$prefix/$words_rel"
if [ -f "$words" ] && ! cmp -s "$words" "$assets/dat/name.dat" &&
    [ "$(sum_of "$words")" != "$installed_words_sum" ]; then
    echo "Kept your word list $words"
else
    make_dir share/uchikomi/dat
    install -m 644 -- "$assets/dat/name.dat" "$words"
    entries+=("c $(sum_of "$words") $words_rel")
fi
# The player's records: never overwritten, and never listed, so that
# uninstalling keeps them. The history of the games is the game's to make.
make_dir share/uchikomi/dat
if [ ! -e "$game/dat/my.dat" ]; then
    install -m 644 -- "$assets/dat/my.dat" "$game/dat/my.dat"
fi

# The manual pages, where man looks for the programs of PREFIX/bin.
for page in "$dist"/man/*.6; do
    [ -e "$page" ] || continue
    put_file "$page" "share/man/man6/$(basename -- "$page")" 644
done

# Launchers link to the folder, where the game finds dat/ and cg/ by its
# executable's real path.
put_link "$game/uchikomi" bin/uchikomi
put_link "$game/uchikomi-progress" bin/uchikomi-progress
if [ -e "$game/uchikomi-words" ]; then
    put_link "$game/uchikomi-words" bin/uchikomi-words
fi

# The desktop entry runs the launcher by its full path: PREFIX/bin need not be
# on the desktop session's PATH. Each command keeps its own options: the
# actions start the other paces, the calm screen and uchikomi-progress.
launcher="$prefix/bin/uchikomi"
entry=$(mktemp)
exec_line=$(exec_value "$launcher")
progress_line=$(exec_value "$prefix/bin/uchikomi-progress")
while IFS= read -r line; do
    case "$line" in
        Exec=uchikomi-progress | "Exec=uchikomi-progress "*)
            printf 'Exec=%s%s\n' "$progress_line" "${line#Exec=uchikomi-progress}" ;;
        Exec=uchikomi | "Exec=uchikomi "*) printf 'Exec=%s%s\n' "$exec_line" "${line#Exec=uchikomi}" ;;
        Exec=*) fail "the desktop entry runs something else than the game: $line" ;;
        TryExec=*) printf 'TryExec=%s\n' "${launcher//\\/\\\\}" ;;
        *) printf '%s\n' "$line" ;;
    esac
done <"$here/$app_id.desktop" >"$entry"
put_file "$entry" "share/applications/$app_id.desktop" 644
put_file "$here/$app_id.metainfo.xml" "share/metainfo/$app_id.metainfo.xml" 644

for size in 48x48 64x64 128x128; do
    put_file "$here/icons/$size/$app_id.png" "share/icons/hicolor/$size/apps/$app_id.png" 644
done
put_file "$here/icons/scalable/$app_id.svg" "share/icons/hicolor/scalable/apps/$app_id.svg" 644

# Caches that are there already are brought up to date; none is made, since
# without one the desktop reads the folders themselves.
if [ -f "$prefix/share/icons/hicolor/icon-theme.cache" ] && command -v gtk-update-icon-cache >/dev/null; then
    gtk-update-icon-cache -q -f -t "$prefix/share/icons/hicolor" || true
fi
if [ -f "$prefix/share/applications/mimeinfo.cache" ] && command -v update-desktop-database >/dev/null; then
    update-desktop-database -q "$prefix/share/applications" || true
fi

echo "Installed in $game"
echo "Start it from the desktop's menu, or with $launcher"
echo "How your games went: $prefix/bin/uchikomi-progress (or the menu entry's action)"
if [ -e "$prefix/bin/uchikomi-words" ]; then
    echo "Your own word list: $prefix/bin/uchikomi-words WORDS.txt '$words'"
fi
case ":$PATH:" in
    *":$prefix/bin:"*) ;;
    *) echo "($prefix/bin is not on PATH)" ;;
esac
