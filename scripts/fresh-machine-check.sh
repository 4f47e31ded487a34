#!/usr/bin/env bash
# Installs the tolvan package on a minimal Debian 12 root, as a user of a fresh machine
# would, and runs both programs there. No container runtime is needed: the root is made
# with debootstrap and entered with chroot.
#
#   bash scripts/fresh-machine-check.sh [PACKAGE.deb]
#
# Without an argument it takes build-package/tolvan_*.deb, building it with
# scripts/package.sh first when there is none. The minimal root is bootstrapped once and
# kept in $TOLVAN_FRESH_ROOT (default /var/tmp/tolvan-fresh-root); every run installs into
# a throw-away copy of it, so each run starts from the same untouched system, and the
# downloaded packages are kept beside it so that a second run fetches nothing.
#
# The Debian archive is the one this machine's apt already uses (read from its sources at
# run time); $TOLVAN_DEBIAN_MIRROR overrides it.
set -euo pipefail

repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cache="${TOLVAN_FRESH_ROOT:-/var/tmp/tolvan-fresh-root}"
suite=bookworm

if [ "$(id -u)" -ne 0 ]; then
  exec sudo --preserve-env=TOLVAN_FRESH_ROOT,TOLVAN_DEBIAN_MIRROR,TOLVAN_PACKAGE_DIR \
    bash "$0" "$@"
fi

say() { printf '== %s\n' "$*"; }
die() { printf 'fresh-machine-check: %s\n' "$*" >&2; exit 1; }

# --- the package -------------------------------------------------------------------------
deb="${1:-}"
if [ -z "$deb" ]; then
  shopt -s nullglob
  found=("${TOLVAN_PACKAGE_DIR:-$repo/build-package}"/tolvan_*.deb)
  shopt -u nullglob
  if [ ${#found[@]} -eq 0 ]; then
    say "no package yet: building it"
    bash "$repo/scripts/package.sh"
    shopt -s nullglob
    found=("${TOLVAN_PACKAGE_DIR:-$repo/build-package}"/tolvan_*.deb)
    shopt -u nullglob
  fi
  [ ${#found[@]} -eq 1 ] || die "expected one tolvan_*.deb, found ${#found[@]}"
  deb="${found[0]}"
fi
[ -f "$deb" ] || die "no such package: $deb"
deb="$(cd "$(dirname "$deb")" && pwd)/$(basename "$deb")"
case "$(basename "$deb")" in tolvan_*.deb) ;; *) die "not a tolvan_*.deb: $deb" ;; esac

# --- the archive -------------------------------------------------------------------------
# The first "deb" source that carries the suite, from the one-line lists and from the
# deb822 .sources files; apt itself reads only files with these two endings.
mirror_from_apt_sources() {
  local f
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -r "$f" ] || continue
    awk -v suite="$suite" '
      $1 == "deb" {
        i = 2
        if ($i ~ /^\[/) { while (i <= NF && $i !~ /\]$/) i++; i++ }
        if ($(i + 1) == suite) { print $i; exit }
      }' "$f"
  done
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -r "$f" ] || continue
    awk -v suite="$suite" '
      BEGIN { RS = ""; FS = "\n" }
      {
        types = ""; uris = ""; suites = ""; enabled = "yes"
        for (j = 1; j <= NF; j++) {
          line = $j
          if (line ~ /^[ \t]*#/) continue
          k = index(line, ":")
          if (!k) continue
          key = tolower(substr(line, 1, k - 1)); val = substr(line, k + 1)
          gsub(/^[ \t]+|[ \t]+$/, "", val)
          if (key == "types") types = val
          else if (key == "uris") uris = val
          else if (key == "suites") suites = val
          else if (key == "enabled") enabled = tolower(val)
        }
        if (enabled == "no") next
        if ((" " types " ") !~ / deb /) next
        if ((" " suites " ") !~ (" " suite " ")) next
        split(uris, u, /[ \t]+/); print u[1]; exit
      }' "$f"
  done
}
mirror="${TOLVAN_DEBIAN_MIRROR:-$(mirror_from_apt_sources | head -n 1)}"
[ -n "$mirror" ] || die "no Debian source for $suite in /etc/apt/sources.list{,.d}; set TOLVAN_DEBIAN_MIRROR"

# An archive served as a dated snapshot has Release files past their Valid-Until; the
# packages are no less genuine, their signatures are still checked.
apt_opts=(-o Acquire::Check-Valid-Until=false -o Acquire::Check-Date=false)

# --- the minimal root, bootstrapped once -------------------------------------------------
base="$cache/base"
if [ ! -f "$cache/base.complete" ]; then
  if ! command -v debootstrap >/dev/null; then
    say "installing debootstrap"
    apt-get update
    DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends debootstrap
  fi
  say "bootstrapping a minimal Debian 12 ($suite) into $base"
  rm -rf "$base"
  mkdir -p "$cache"
  debootstrap --variant=minbase "$suite" "$base" "$mirror"
  touch "$cache/base.complete"
else
  say "reusing the minimal Debian 12 root in $base"
fi

# --- a throw-away copy of it -------------------------------------------------------------
run="$cache/run"
mounts=()
cleanup() {
  local i
  for ((i = ${#mounts[@]} - 1; i >= 0; i--)); do
    umount "${mounts[i]}" 2>/dev/null || umount -l "${mounts[i]}" 2>/dev/null || true
  done
  rm -rf "$run"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

rm -rf "$run"
mkdir -p "$run/upper" "$run/work" "$run/root" "$cache/apt-archives/partial"
if mount -t overlay overlay \
  -o "lowerdir=$base,upperdir=$run/upper,workdir=$run/work" "$run/root" 2>/dev/null; then
  mounts+=("$run/root")
else
  say "no overlay file system here: copying the root"
  cp -a "$base/." "$run/root/"
fi
root="$run/root"

mount -t proc proc "$root/proc"
mounts+=("$root/proc")
mount --bind /dev "$root/dev"
mounts+=("$root/dev")
if [ -d /dev/pts ] && mountpoint -q /dev/pts; then
  mount --bind /dev/pts "$root/dev/pts"
  mounts+=("$root/dev/pts")
fi
mount --bind "$cache/apt-archives" "$root/var/cache/apt/archives"
mounts+=("$root/var/cache/apt/archives")

cp /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null || true
cp "$deb" "$root/"
pkg="/$(basename "$deb")"

sample=""
for s in "$repo/samples/sample64k.hex" "$repo/samples/image64k.hex" "$repo"/samples/*.hex; do
  if [ -f "$s" ]; then sample="$s"; break; fi
done
if [ -n "$sample" ]; then
  cp "$sample" "$root/sample.hex"
  say "sample: ${sample#"$repo"/}"
else
  # Two 16-byte records and the end-of-file record.
  printf ':10000000000102030405060708090A0B0C0D0E0F78\r\n:10001000101112131415161718191A1B1C1D1E1F68\r\n:00000001FF\r\n' \
    >"$root/sample.hex"
  say "sample: generated, 2 records of 16 bytes"
fi

in_root() { chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root \
  LANG=C.UTF-8 DEBIAN_FRONTEND=noninteractive "$@"; }

# --- the checks --------------------------------------------------------------------------
failures=0
check() {
  local what="$1"
  shift
  say "$what"
  if "$@"; then
    echo "   ok"
  else
    echo "   FAILED (status $?)"
    failures=$((failures + 1))
  fi
}

say "apt-get update"
in_root apt-get "${apt_opts[@]}" -q update
# Without recommends, so that the package's own Depends are shown to be enough.
say "apt-get install -y --no-install-recommends $pkg"
in_root apt-get "${apt_opts[@]}" -q install -y --no-install-recommends "$pkg"

check "tolvanhex info /sample.hex" in_root tolvanhex info /sample.hex
check "tolvan --version (QT_QPA_PLATFORM=offscreen)" \
  in_root timeout 10 env QT_QPA_PLATFORM=offscreen tolvan --version
check "every library the two programs link is installed" \
  in_root sh -c '! ldd /usr/bin/tolvan /usr/bin/tolvanhex | grep "not found"'
# A window that is still up after a few seconds has loaded its platform plugin, fonts and
# the sample; one that cannot start exits long before.
started_and_stayed() {
  local status=0
  in_root timeout 5 env QT_QPA_PLATFORM=offscreen tolvan /sample.hex || status=$?
  [ "$status" -eq 124 ]
}
check "tolvan /sample.hex starts and keeps running (offscreen, 5 s)" started_and_stayed
check "the print module is installed and finds every library it links" \
  in_root sh -c 'test -f /usr/lib/tolvan/modules/print.so && ! ldd /usr/lib/tolvan/modules/print.so | grep -q "not found"'
check "the xcb platform plugin is installed" \
  in_root sh -c 'ls /usr/lib/*/qt6/plugins/platforms/libqxcb.so'
check "the grid and interface fonts are installed" \
  in_root ls /usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf \
  /usr/share/fonts/truetype/wqy/wqy-microhei.ttc
check "Qt's Chinese translations are installed (the file and print dialogs speak Chinese)" \
  in_root sh -c 'ls /usr/share/qt6/translations/qtbase_zh_CN.qm'
check "desktop entry, icons, metainfo and manual pages are installed" \
  in_root ls /usr/share/applications/tolvan.desktop \
  /usr/share/icons/hicolor/16x16/apps/tolvan.png \
  /usr/share/icons/hicolor/32x32/apps/tolvan.png \
  /usr/share/icons/hicolor/48x48/apps/tolvan.png \
  /usr/share/icons/hicolor/64x64/apps/tolvan.png \
  /usr/share/icons/hicolor/128x128/apps/tolvan.png \
  /usr/share/icons/hicolor/256x256/apps/tolvan.png \
  /usr/share/metainfo/invalid.tolvan.tolvan.metainfo.xml \
  /usr/share/man/man1/tolvan.1.gz /usr/share/man/man1/tolvanhex.1.gz
check "the copyright file and the changelog are installed" \
  in_root ls /usr/share/doc/tolvan/copyright /usr/share/doc/tolvan/changelog.gz
check "tolvan --bogus is refused with status 2 and opens no window" \
  in_root sh -c 'status=0; QT_QPA_PLATFORM=offscreen tolvan --bogus 2>/dev/null || status=$?; [ "$status" -eq 2 ]'

if [ "$failures" -ne 0 ]; then
  say "$failures check(s) failed"
  exit 1
fi
say "all checks passed"
