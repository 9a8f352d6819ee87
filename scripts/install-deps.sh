#!/usr/bin/env bash
# Installs the Debian 12 packages of the sets named, only those that are
# missing; with no set named, every set. Needs root (or sudo) only when
# something is missing: with everything there it asks for nothing.
#
#   scripts/install-deps.sh [--missing] [SET...]
#
# The sets:
#   play      building and playing the game (scripts/play.sh): the compiler,
#             CMake, Qt, FreeType, fontconfig, libpng, libSM and libICE, xcb,
#             the font, the icons drawn from the SVG
#   unit      play, and the unit tests: GoogleTest, Google Benchmark, Python
#   linux     unit, and every other test of the test build: the virtual
#             desktops (X11 and Wayland), the Debian packages' checks
#   package   play, and the Debian packages' build (scripts/package.sh)
#   fuzz      the fuzz build: clang's libFuzzer and sanitizers, a JSON reader
#   windows   the Windows build (MinGW-w64), Wine, the desktop under Wine
#   web       the browser build (emscripten, the icons' renderer, terser,
#             brotli), node with npm, chromium
# --missing prints the missing packages of the sets (one a line) and installs
# nothing: exit code 0 when none is missing, 1 otherwise.
set -euo pipefail

# The compiler and build tools, and what the host tools (the code page 932 and
# glyph tables every cross build takes from a native build) need.
base=(build-essential cmake pkg-config)
text=(libfreetype-dev libfontconfig-dev libpng-dev fonts-ipafont-mincho)
# The desktop window on Qt 6 and its session client, the X11 window shown from
# a shared image, the Wayland one from buffers of our own (the surface through
# Qt's native interface, a private header of Qt's); the message boxes' buttons
# in the desktop's language; the icons drawn from the SVG.
desktop=(qt6-base-dev qt6-base-private-dev libgl-dev libsm-dev libice-dev libxcb1-dev libxcb-shm0-dev libwayland-dev
  qt6-translations-l10n librsvg2-bin)
# A virtual X display, a window manager, input and window control, screenshots.
virtual_desktop=(xvfb openbox xdotool wmctrl imagemagick x11-utils python3)

set_packages() {
  case "$1" in
    play) echo "${base[*]} ${text[*]} ${desktop[*]}" ;;
    # (the start-up benchmark sees the first frame through X DAMAGE)
    unit) echo "$(set_packages play) libgtest-dev libgmock-dev libbenchmark-dev libxcb-damage0-dev python3" ;;
    # ... and on Wayland: weston inside Xvfb, Qt's Wayland platform plugin
    # ... the packages' checks, and man for the manual pages' test
    linux) echo "$(set_packages unit) $(set_packages package) ${virtual_desktop[*]} weston qt6-wayland" \
      "lintian desktop-file-utils appstream man-db" ;;
    package) echo "$(set_packages play) dpkg-dev file" ;;
    fuzz) echo "${base[*]} ${text[*]} clang libclang-rt-14-dev nlohmann-json3-dev" ;;
    # MinGW-w64, googletest's sources, the zip, the installer (NSIS); Wine;
    # ImageMagick compares the pictures with the host's replays.
    windows) echo "${base[*]} ${text[*]} g++-mingw-w64-x86-64-posix googletest zip nsis wine wine64 ${virtual_desktop[*]}" ;;
    # emscripten with googletest's sources; the page's icons drawn from the SVG,
    # its scripts minified, its files compressed; node with npm (puppeteer-core)
    # and a browser
    web) echo "${base[*]} ${text[*]} emscripten googletest librsvg2-bin terser brotli nodejs npm chromium" ;;
    *) return 1 ;;
  esac
}

usage() {
  echo "usage: scripts/install-deps.sh [--missing] [play|unit|linux|package|fuzz|windows|web ...]" >&2
  exit 2
}
only_list=false
sets=()
for argument in "$@"; do
  case "$argument" in
    --missing) only_list=true ;;
    -*) usage ;;
    *) set_packages "$argument" >/dev/null || { echo "install-deps: no set \"$argument\"" >&2; usage; } ;;
  esac
  [ "$argument" = --missing ] || sets+=("$argument")
done
[ ${#sets[@]} -gt 0 ] || sets=(linux fuzz windows web)

packages=()
for name in "${sets[@]}"; do
  read -r -a more <<<"$(set_packages "$name")"
  packages+=("${more[@]}")
done
# Each once, in the order first named.
mapfile -t packages < <(printf '%s\n' "${packages[@]}" | awk '!seen[$0]++')

# (dpkg-query fails when a package is not known at all: missing as well.)
installed="$(dpkg-query -W -f='${Package} ${Status}\n' "${packages[@]}" 2>/dev/null | awk '/ install ok installed$/ {print $1}' || true)"
missing=()
for p in "${packages[@]}"; do
  # A node from elsewhere (NodeSource) brings its own npm, which Debian's npm
  # package would conflict with.
  [ "$p" = npm ] && command -v npm >/dev/null && continue
  grep -qxF "$p" <<<"$installed" || missing+=("$p")
done
if $only_list; then
  [ ${#missing[@]} -eq 0 ] || printf '%s\n' "${missing[@]}"
  exit $((${#missing[@]} > 0))
fi
[ ${#missing[@]} -eq 0 ] && exit 0

# What to tell the user whenever we cannot install the packages ourselves.
give_up() {
  echo "install-deps: $1" >&2
  echo "install-deps: ${sets[*]} needs these Debian packages, which are missing:" >&2
  echo "  ${missing[*]}" >&2
  echo "install-deps: install them as root, then run the command again:" >&2
  echo "  apt-get update && apt-get install --no-install-recommends ${missing[*]}" >&2
  exit 1
}

command -v apt-get >/dev/null || give_up "apt-get was not found (this script expects Debian 12)."

as_root=()
through=""
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || give_up "you are not root and sudo is not installed."
  as_root=(sudo)
  through=" (through sudo)"
  echo "Installing with sudo: ${missing[*]}" >&2
else
  echo "Installing: ${missing[*]}" >&2
fi

"${as_root[@]}" apt-get update -q || give_up "apt-get update${through} failed."
# env inside sudo: sudo drops the caller's environment, DEBIAN_FRONTEND with it.
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}" \
  || give_up "apt-get install${through} failed."
