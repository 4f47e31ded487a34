#!/bin/sh
# Runs a Qt test program with an AT-SPI bus of its own, the way accessibility_e2e.py sets one
# up for the editor: started inside the session bus of dbus-run-session, under the X server of
# xvfb-run, with Qt's bridge always on. Exits 77 (skipped), saying why, when the bus cannot be
# had; the program is then told that a bridge is there, so an inactive one fails its tests.
#   dbus-run-session -- with_accessibility_bus.sh PROGRAM [ARG...]
for launcher in /usr/libexec/at-spi-bus-launcher /usr/lib/at-spi2-core/at-spi-bus-launcher; do
  [ -x "$launcher" ] && break
done
if [ ! -x "$launcher" ]; then
  echo "[  SKIPPED ] no AT-SPI bus launcher: apt-get install at-spi2-core"
  exit 77
fi
if ! command -v dbus-send >/dev/null; then
  echo "[  SKIPPED ] dbus-send is missing: apt-get install dbus-bin"
  exit 77
fi
"$launcher" --launch-immediately >/dev/null 2>&1 &
bus=$!
trap 'kill "$bus" 2>/dev/null' EXIT
tries=0
until dbus-send --session --dest=org.a11y.Bus --print-reply /org/a11y/bus \
    org.a11y.Bus.GetAddress >/dev/null 2>&1; do
  tries=$((tries + 1))
  if [ "$tries" -gt 50 ]; then
    echo "the AT-SPI bus did not start in this session" >&2
    exit 1
  fi
  sleep 0.2
done
QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 TOLVAN_TEST_ACCESSIBILITY_BRIDGE=1 "$@"
