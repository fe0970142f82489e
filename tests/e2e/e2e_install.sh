#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks what a desktop needs of it: the
# program, its desktop entry and AppStream metadata (both validated), the icon in the hicolor
# theme; --help and --version print without a display and without taking the lock.
# Usage: e2e_install.sh <build folder>
set -u
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

cmake --install "$build" --prefix "$prefix" >"$prefix.log" 2>&1 || { cat "$prefix.log"; rm -f "$prefix.log"; exit 1; }
rm -f "$prefix.log"
id=org.solvarin.lcfilter
share=$prefix/share
for f in bin/lcfilter share/applications/$id.desktop share/metainfo/$id.metainfo.xml \
    share/icons/hicolor/scalable/apps/$id.svg; do
    [ -s "$prefix/$f" ] || fail "not installed: $f"
done
[ -x "$prefix/bin/lcfilter" ] || fail "the program is not executable"
for size in 16 24 32 48 64 128 256; do
    png=$share/icons/hicolor/${size}x$size/apps/$id.png
    if [ -s "$png" ]; then
        got=$(file -b "$png" 2>/dev/null || true)
        [ -z "$got" ] || grep -q "PNG image data, $size x $size" <<<"$got" || fail "$png: $got"
    else
        fail "no $size-pixel icon"
    fi
done

desktop-file-validate "$share/applications/$id.desktop" || fail "desktop-file-validate"
grep -q '^Categories=Science;Electronics;$' "$share/applications/$id.desktop" || fail "categories"
grep -q '^Icon='"$id"'$' "$share/applications/$id.desktop" || fail "the entry names another icon"
appstreamcli validate --no-net "$share/metainfo/$id.metainfo.xml" || fail "appstreamcli validate"

# No display, and a runtime folder of its own: a window or the lock would show.
run=$(mktemp -d)
chmod 700 "$run"
help=$(env -u DISPLAY -u WAYLAND_DISPLAY XDG_RUNTIME_DIR="$run" QT_QPA_PLATFORM=xcb "$prefix/bin/lcfilter" --help 2>&1)
rc=$?
[ "$rc" -eq 0 ] || fail "--help ended with $rc: $help"
grep -q -- '--version' <<<"$help" && grep -q 'LC-фильтров' <<<"$help" || fail "--help printed: $help"
version=$(env -u DISPLAY -u WAYLAND_DISPLAY XDG_RUNTIME_DIR="$run" QT_QPA_PLATFORM=xcb "$prefix/bin/lcfilter" --version 2>&1)
[ "$version" = "lcfilter 1.0" ] || fail "--version printed: $version"
[ -z "$(ls -A "$run")" ] || fail "--help or --version left files in the runtime folder: $(ls -A "$run")"
rm -rf "$run"

if [ "$failures" -ne 0 ]; then
    echo "$failures failure(s)" >&2
    exit 1
fi
echo "installed and validated"
