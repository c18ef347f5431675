#!/usr/bin/env bash
# Installs the Debian 12 packages the project needs to build and test, and
# generates the locales its tests run under.
# Idempotent: apt-get runs only when something is missing.
set -euo pipefail

packages=(
  cmake g++ ninja-build pkg-config
  libgtest-dev libgmock-dev
  libsqlite3-dev sqlite3
  libcurl4-openssl-dev libxml2-dev
  # the response filter reads gzip and deflate bodies
  zlib1g-dev
  # peers that the network tests start on loopback
  curl tinyproxy dante-server microsocks ncat python3
  # the control panel, wizard and toolbar (wx on GTK 3, GDBus), the
  # browser-close watcher (xcb), and their tests on a virtual display
  libwxgtk3.2-dev libglib2.0-dev libxcb1-dev
  # the GUI tests' on-screen check reads the GTK widgets under wx; their
  # clicks and keys are made by the X server (XTEST)
  libgtk-3-dev libxcb-xtest0-dev
  # the toolkit's theme draws some of its marks from SVG pictures
  librsvg2-common
  xvfb xauth dbus dbus-x11
  # a small notification area, so that the tray icon tests click the icon
  # where a desktop shows it
  trayer
  # a desktop's window manager, which places, frames and stacks the windows
  openbox
  # checks the desktop's autostart entries that the cleaner and settings write
  desktop-file-utils
  # the desktop's proxy setting that the system-browser configurator sets
  gsettings-desktop-schemas
  # the definitions of the user locales that the tests run the code under
  locales
)

# Tests run the programs' code under these locales too (a decimal comma;
# the Turkish dotted and dotless i in UTF-8 and in a one-byte set): input
# definition, character set. Each is generated once.
user_locales=("de_DE UTF-8" "tr_TR UTF-8" "tr_TR ISO-8859-9")

generate_locales() {
  local entry input charmap listed
  for entry in "${user_locales[@]}"; do
    read -r input charmap <<<"$entry"
    # "locale -a" lists "tr_TR.iso88599" for tr_TR.ISO-8859-9.
    listed="$input.$(tr -d '-' <<<"$charmap" | tr 'A-Z' 'a-z')"
    if ! locale -a 2>/dev/null | grep -qx "$listed"; then
      echo "setup: generating locale $input.$charmap"
      $sudo localedef -i "$input" -f "$charmap" "$input.$charmap"
    fi
  done
}

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "setup: all packages present"
  generate_locales
  exit 0
fi

echo "setup: installing ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
generate_locales
