#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the Debian packages (scripts/package.sh, reusing BUILD_DIR), unpacks
# them with dpkg-deb and checks what they hold: lintian, the desktop entry, the
# AppStream file, the icons, the control fields, and the unpacked programs
# themselves, run from Debian's games layout: glidebox --version, and
# glidebox-replay on every regression case, whose reports must match.
#   package_test.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
source_dir="$1"
build="$2"

# The test installs nothing: without a tool it needs it is skipped (exit code
# 77, CTest's SKIP_RETURN_CODE), naming the Debian packages that bring them.
declare -A lacking=()
for tool_package in dpkg-buildflags:dpkg-dev dpkg-shlibdeps:dpkg-dev file:file lintian:lintian \
    desktop-file-validate:desktop-file-utils appstreamcli:appstream; do
  command -v "${tool_package%%:*}" >/dev/null || lacking["${tool_package#*:}"]=1
done
if [ ${#lacking[@]} -gt 0 ]; then
  echo "SKIPPED: the Debian packages' check needs these Debian packages: ${!lacking[*]}"
  exit 77
fi

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

"$source_dir/scripts/package.sh" "$build" >/dev/null
version="$(sed -n 's/^project(glidebox VERSION \([0-9.]*\).*/\1/p' "$source_dir/CMakeLists.txt")"
arch="$(dpkg --print-architecture)"
game_deb="$build/glidebox_${version}_${arch}.deb"
tools_deb="$build/glidebox-tools_${version}_${arch}.deb"
for deb in "$game_deb" "$tools_deb"; do
  [ -f "$deb" ] || { echo "FAIL: $deb was not made" >&2; exit 1; }
done

# The control fields.
field() { dpkg-deb --field "$1" "$2"; }
expect_field() {  # deb field pattern (grep -E)
  field "$1" "$2" | grep -Eq "$3" || fail "$(basename "$1"): $2 is \"$(field "$1" "$2")\", wanted /$3/"
}
expect_field "$game_deb" Package '^glidebox$'
expect_field "$game_deb" Section '^games$'
expect_field "$game_deb" Depends '(^|, )fonts-ipafont-mincho(,|$)'
expect_field "$game_deb" Depends '(^|, )libqt6widgets6 '
expect_field "$game_deb" Recommends '^qt6-translations-l10n$'
expect_field "$tools_deb" Package '^glidebox-tools$'
expect_field "$tools_deb" Section '^games$'
expect_field "$tools_deb" Depends "(^|, )glidebox \\(= ${version//./\\.}\\)(,|$)"
expect_field "$tools_deb" Depends '(^|, )libpng16-16 '

# lintian: no error, no warning (the infos left are explained where the
# packages are described).
lintian_status=0
lintian_report="$(lintian --fail-on error,warning --tag-display-limit 0 "$game_deb" "$tools_deb" 2>&1)" ||
  lintian_status=$?
printf '%s\n' "$lintian_report" | grep -v '^running with root privileges' || true
[ "$lintian_status" -eq 0 ] || fail "lintian reports errors or warnings (exit code $lintian_status)"

root="$build/unpacked"
rm -rf "$root"
mkdir -p "$root"
dpkg-deb --extract "$game_deb" "$root"
dpkg-deb --extract "$tools_deb" "$root"

# What the game's package holds, in Debian's games layout.
id=example.glidebox.glidebox
for file in usr/games/glidebox usr/games/glidebox-replay usr/share/games/glidebox/error_catalogue.txt \
    usr/share/applications/$id.desktop usr/share/metainfo/$id.metainfo.xml \
    usr/share/icons/hicolor/scalable/apps/$id.svg \
    usr/share/man/man6/glidebox.6.gz usr/share/man/man6/glidebox-replay.6.gz \
    usr/share/doc/glidebox/copyright usr/share/doc/glidebox-tools/copyright; do
  [ -f "$root/$file" ] || fail "/$file is in neither package"
done
for size in 16 24 32 48 64 128 256; do
  icon="$root/usr/share/icons/hicolor/${size}x${size}/apps/$id.png"
  file --brief "$icon" | grep -q "PNG image data, $size x $size," || fail "the $size px icon is $(file --brief "$icon")"
done
for program in glidebox glidebox-replay; do
  file --brief "$root/usr/games/$program" | grep -q ', stripped' || fail "$program is not stripped"
done

desktop-file-validate "$root/usr/share/applications/$id.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$root/usr/share/metainfo/$id.metainfo.xml" || fail "appstreamcli validate"
grep -q "<release version=\"$version\"" "$root/usr/share/metainfo/$id.metainfo.xml" ||
  fail "the AppStream file has no release entry for version $version"
# The version is written in a few more places than the build's project line.
for package in glidebox glidebox-tools; do
  zcat "$root/usr/share/doc/$package/changelog.gz" | head -n 1 | grep -q "^glidebox ($version) " ||
    fail "the changelog of $package does not begin with version $version"
done
for page in glidebox glidebox-replay; do
  zcat "$root/usr/share/man/man6/$page.6.gz" | grep -q "^\.TH .* \"glidebox $version\"" ||
    fail "the manual page $page(6) is not the one of version $version"
done

# The programs, run where the packages put them; no display needed for these.
version_line="$(env -u DISPLAY -u WAYLAND_DISPLAY "$root/usr/games/glidebox" --version | head -n 1)" ||
  fail "glidebox --version failed"
[ "$version_line" = "glidebox $version" ] || fail "glidebox --version says \"$version_line\""
env -u DISPLAY -u WAYLAND_DISPLAY "$root/usr/games/glidebox" --help | grep -q '^usage: glidebox' ||
  fail "glidebox --help shows no usage"
[ "$("$root/usr/games/glidebox-replay" --version | head -n 1)" = "glidebox-replay $version" ] ||
  fail "glidebox-replay --version"

# Every regression case gives its recorded report; the data folder is found
# (a missing error catalogue would be named on standard error).
cases="$source_dir/tests/replay/cases"
replayed=0
for script in "$cases"/*.script; do
  name="$(basename "$script" .script)"
  extra=()
  # Every line of the case's further options, not only the first.
  if [ -f "$cases/$name.args" ]; then read -r -a extra < <(tr '\n' ' ' < "$cases/$name.args"); fi
  status=0
  "$root/usr/games/glidebox-replay" --script "$script" "${extra[@]}" >"$build/$name.json" 2>"$build/$name.err" ||
    status=$?
  [ "$status" -eq 0 ] || fail "replay of $name exited with $status: $(cat "$build/$name.err")"
  [ ! -s "$build/$name.err" ] || fail "replay of $name said: $(cat "$build/$name.err")"
  cmp -s "$cases/$name.json" "$build/$name.json" || {
    diff -u "$cases/$name.json" "$build/$name.json" | head -n 40 >&2 || true
    fail "the report of $name differs"
  }
  replayed=$((replayed + 1))
done
[ "$replayed" -gt 0 ] || fail "no regression case found in $cases"

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "both packages built, unpacked and checked; $replayed replays match their reports"
