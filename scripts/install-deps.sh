#!/usr/bin/env bash
# Installs the Debian packages tolvan needs to build, run and test; installs only what is
# missing, so it is safe to run again. Uses sudo when not run as root.
set -euo pipefail

packages=(
  # build
  build-essential cmake ninja-build pkg-config
  qt6-base-dev libgl-dev libx11-dev libxkbcommon-x11-dev libfontconfig-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  # build: a save carries ACLs over through the system's library
  libacl1-dev
  # build: lld links the editor with its start-up code together (app/order/)
  lld
  # benchmarks: the first-paint probe watches the X server's damage (bench/first_paint.sh)
  libxdamage-dev
  # fuzzing (libFuzzer comes with clang's runtime)
  clang libclang-rt-14-dev
  # fonts: monospace grid and the Chinese interface texts
  fonts-dejavu-core fonts-wqy-microhei
  # tests: a real X server, input, screenshots, clipboard, PDF text, objcopy, desktop entry,
  # ACLs on saved files
  xvfb xdotool x11-utils xauth imagemagick xclip poppler-utils binutils desktop-file-utils acl
  python3
  # tests of tolvanhex: HEX files from srec_cat, its bash completion with bash-completion's helpers
  srecord bash-completion
  # tests of tolvanhex merge and computed patches: bootloaders and applications built by real
  # toolchains; CRCs checked against python's crcmod
  gcc-avr avr-libc binutils-avr gcc-arm-none-eabi libnewlib-arm-none-eabi python3-crcmod
  # bench: python's intelhex beside tolvanhex and srec_cat
  python3-intelhex bc
  # tests of tolvanhex: HEX files from the toolchains that write them (ARM Cortex-M, AVR, 8051)
  binutils-arm-none-eabi sdcc
  # tests: the AppStream metainfo
  appstream
  # tests: the manual page rendered as man renders it; a GB18030 locale for file names
  groff-base locales
  # tests: an AT-SPI client reads the running editor on a session bus of its own
  at-spi2-core python3-pyatspi dbus-daemon dbus-bin
  # tests: the dark desktops the themed Qt runs set up (GNOME's dark mode through the gtk3
  # platform theme and the Adwaita-dark GTK theme, qt6ct's dark palette, the Adwaita-Dark style)
  qt6-gtk-platformtheme gnome-themes-extra qt6ct adwaita-qt6
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "Installing: ${missing[*]}"
$SUDO apt-get update
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
