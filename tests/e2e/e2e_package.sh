#!/usr/bin/env bash
# Builds the Debian package as its maintainer would: the preset "package" (no tests, the
# hardening flags of dpkg-buildflags) in build/package of the source, then cpack -G DEB;
# checks it with lintian --pedantic, looks for each file a desktop needs, unpacks it into a
# temporary folder and runs the program from there. The package tree is kept, so the next
# run (the sanitizer build's, a rerun) only brings it up to date.
# Usage: e2e_package.sh <source folder> <version>
set -u
src=$1
version=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
step() {
    local what=$1
    shift
    if ! "$@" >"$work/step.log" 2>&1; then
        cat "$work/step.log"
        echo "FAIL: $what" >&2
        exit 1
    fi
}

# Two test runs at once (the normal and the sanitizer build) take turns with the tree.
mkdir -p "$src/build"
exec 9>"$src/build/package.lock"
flock 9
cd "$src" || exit 1
step "configure" cmake --preset package
step "build" cmake --build --preset package -j"$(nproc)"
step "cpack" cpack -G DEB --config "$src/build/package/CPackConfig.cmake" -B "$work/out"
deb=$work/out/lcfilter_${version}_$(dpkg --print-architecture).deb
[ -s "$deb" ] || { echo "FAIL: no $(basename "$deb") in: $(ls "$work/out")" >&2; exit 1; }

# Every error and warning fails, and so does a missing hardening feature (an I: tag);
# the other I: and P: tags are advice.
lintian --pedantic --display-info --tag-display-limit 0 "$deb" 2>&1 | grep -v 'running with root privileges' | tee "$work/lintian.log"
[ "${PIPESTATUS[0]}" -eq 0 ] || fail "lintian failed"
! grep -Eq '^(E|W): |^I: [^ ]+ hardening-' "$work/lintian.log" || fail "lintian: errors, warnings or hardening"

# The description names every band and response, and the copyright the program's licence.
designs=(low-pass high-pass band-pass band-stop Butterworth Chebyshev Bessel elliptic)
description=$(dpkg-deb --field "$deb" Description)
for word in "${designs[@]}"; do
    grep -q -- "$word" <<<"$description" || fail "Description lacks $word"
done
dpkg-deb --fsys-tarfile "$deb" | tar -xOf - ./usr/share/doc/lcfilter/copyright >"$work/copyright"
grep -qx 'License: GPL-3+' "$work/copyright" || fail "copyright: no GPL-3+ licence"
! grep -q 'LicenseRef' "$work/copyright" || fail "copyright: a LicenseRef licence is left"

depends=$(dpkg-deb --field "$deb" Depends)
for library in libc6 libqt6core6 libqt6widgets6 libqt6charts6 qt6-qpa-plugins; do
    grep -q "$library" <<<"$depends" || fail "Depends lacks $library: $depends"
done

id=org.solvarin.lcfilter
contents=$(dpkg-deb --contents "$deb" | awk '{print $NF}')
for f in usr/bin/lcfilter usr/share/applications/$id.desktop usr/share/metainfo/$id.metainfo.xml \
    usr/share/icons/hicolor/scalable/apps/$id.svg usr/share/man/man1/lcfilter.1.gz \
    usr/share/bash-completion/completions/lcfilter usr/share/doc/lcfilter/copyright \
    usr/share/doc/lcfilter/changelog.gz; do
    grep -qx "./$f" <<<"$contents" || fail "not in the package: $f"
done
for size in 16 24 32 48 64 128 256; do
    grep -qx "./usr/share/icons/hicolor/${size}x$size/apps/$id.png" <<<"$contents" || fail "no $size-pixel icon"
done

# Unpacked, not installed: no display, a runtime folder of its own.
dpkg-deb -x "$deb" "$work/root"
for f in applications/$id.desktop metainfo/$id.metainfo.xml; do
    for word in "${designs[@]}"; do
        grep -q -- "$word" "$work/root/usr/share/$f" || fail "$(basename "$f") lacks the keyword $word"
    done
done
run=$work/run
mkdir -m 700 "$run"
lcfilter() {
    env -u DISPLAY -u WAYLAND_DISPLAY XDG_RUNTIME_DIR="$run" LC_ALL=C.UTF-8 "$work/root/usr/bin/lcfilter" "$@"
}
got=$(lcfilter --version 2>&1)
[ "$got" = "lcfilter $version" ] || fail "--version printed: $got"
got=$(lcfilter design --response chebyshev --ripple 0.5 --order 5 --cutoff 10MHz --series E12 --format csv 2>&1)
rc=$?
[ "$rc" -eq 0 ] || fail "design ended with $rc: $got"
[ "$(grep -c '^L[0-9]\|^C[0-9]' <<<"$got")" -eq 5 ] || fail "design printed: $got"

if [ "$failures" -ne 0 ]; then
    echo "$failures failure(s)" >&2
    exit 1
fi
echo "package $(basename "$deb") built, checked and run"
