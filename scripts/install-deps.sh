#!/usr/bin/env bash
# Installs the Debian 12 packages glidebox needs to build, run and test,
# only those that are missing. Needs root (or sudo) when something is missing.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  qt6-base-dev libgl-dev
  libfreetype-dev libfontconfig-dev libpng-dev
  libsm-dev libice-dev  # the desktop session client, and the tests' session manager
  libxcb1-dev libxcb-shm0-dev  # the X11 window shown from a shared image
  libxcb-damage0-dev  # the start-up benchmark sees the first frame through DAMAGE
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-ipafont-mincho
  # the message boxes' buttons in the desktop's language; the icons drawn from the SVG
  qt6-translations-l10n librsvg2-bin
  # the Debian packages and their test
  dpkg-dev file lintian desktop-file-utils appstream
  # the desktop end-to-end test: a virtual X display, a window manager,
  # input and window control, screenshots
  xvfb openbox xdotool wmctrl imagemagick x11-utils python3
  # the fuzz targets: clang's libFuzzer and sanitizer run-times, a JSON reader
  clang libclang-rt-14-dev nlohmann-json3-dev
  # ... and on Wayland: weston inside Xvfb, Qt's Wayland platform plugin
  weston qt6-wayland
  # the Windows build (MinGW-w64, googletest's sources, the zip) and its tests under Wine
  g++-mingw-w64-x86-64-posix googletest zip wine wine64
  # the browser build (emscripten, and googletest's sources above) and its
  # tests: node with npm (puppeteer-core), and a browser
  emscripten nodejs npm chromium
)

missing=()
for p in "${packages[@]}"; do
  # A node from elsewhere (NodeSource) brings its own npm, which Debian's npm
  # package would conflict with.
  [ "$p" = npm ] && command -v npm >/dev/null && continue
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

# What to tell the user whenever we cannot install the packages ourselves.
give_up() {
  echo "install-deps: $1" >&2
  echo "install-deps: glidebox needs these Debian packages, which are missing:" >&2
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
