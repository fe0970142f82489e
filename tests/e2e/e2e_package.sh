#!/usr/bin/env bash
# Builds the Debian package from the build folder as a user would (cpack -G DEB), checks it
# with lintian, looks for each file a desktop needs, unpacks it into a temporary folder and
# runs the program from there.
# Usage: e2e_package.sh <build folder> <version>
set -u
build=$1
version=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

if ! (cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out") >"$work/cpack.log" 2>&1; then
    cat "$work/cpack.log"
    echo "FAIL: cpack" >&2
    exit 1
fi
deb=$work/out/lcfilter_${version}_$(dpkg --print-architecture).deb
[ -s "$deb" ] || { echo "FAIL: no $(basename "$deb") in: $(ls "$work/out")" >&2; exit 1; }

lintian --fail-on error --tag-display-limit 0 "$deb" 2>&1 | grep -v 'running with root privileges' | tee "$work/lintian.log"
[ "${PIPESTATUS[0]}" -eq 0 ] || fail "lintian found errors"
! grep -q '^E: ' "$work/lintian.log" || fail "lintian errors"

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
