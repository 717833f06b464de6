#!/usr/bin/env bash
# Installs every Debian package that building and testing Quillomore needs.
# Idempotent: when everything is already there it prints nothing and changes nothing.
set -euo pipefail

packages=(
  # toolchain
  build-essential g++ cmake ninja-build pkg-config clang libclang-rt-14-dev
  # test and benchmark frameworks
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  # the whole-application benchmark (bench/app): its bare web view, its X client, its display
  libgtk-3-dev libwebkit2gtk-4.1-dev libx11-dev libxdamage-dev libxtst-dev xvfb openbox x11-utils binutils python3
  # reminder core
  libsqlite3-dev nlohmann-json3-dev libhowardhinnant-date-dev uuid-dev libicu-dev tzdata
  # AI client, its test servers and the keyring
  libcurl4-openssl-dev ca-certificates libcpp-httplib-dev libssl-dev openssl zlib1g-dev
  libsecret-1-dev libglib2.0-dev gnome-keyring dbus dbus-daemon
  # the embedded page: compressed at build time, its script hashes and style nonces
  libbrotli-dev libsodium-dev
  # application context and add-ons: icon decoding at build time, the updater's signer for its tests
  libpng-dev minisign
  # the web front end's browser tests
  chromium
  # the desktop application: GTK 3, WebKitGTK 4.1, X11
  libgtk-3-dev libwebkit2gtk-4.1-dev libsoup-3.0-dev libx11-dev libxext-dev
  # Mesa's drivers, which the web view draws with (in software where there is no GPU)
  libgl1-mesa-dri libegl-mesa0
  # emoji in the page's own texts and in titles people type; without it they draw as nothing
  fonts-noto-color-emoji
  # its virtual display and the end-to-end test's X tools
  xvfb openbox xdotool x11-utils imagemagick
  # the tray icon, global key grabs and the clipboard
  libkeybinder-3.0-dev libdbusmenu-glib-dev
  # an X11 system tray for the tray fallback's test
  trayer
)
# Node.js may come from elsewhere than Debian (with its own npm); Debian's are only a fallback.
if ! command -v npm >/dev/null; then packages+=(nodejs npm); fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then SUDO=sudo; else SUDO=; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq >/dev/null
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
