#!/usr/bin/env bash
# Builds the Debian package: a Release build in build-package/ (or $TOLVAN_PACKAGE_DIR),
# then CPack, which leaves tolvan_<version>_<arch>.deb in that folder. Safe to run again.
set -euo pipefail

repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${TOLVAN_PACKAGE_DIR:-$repo/build-package}"

bash "$repo/scripts/install-deps.sh"

# A reproducible package: every time stamped into it (the archive members' times, the
# compressed manual pages') is the last commit's, unless the caller gave one.
# scripts/check-reproducible.sh builds it twice from two clean clones and compares the two.
if [ -z "${SOURCE_DATE_EPOCH:-}" ] && git -C "$repo" rev-parse --git-dir >/dev/null 2>&1; then
  SOURCE_DATE_EPOCH="$(git -C "$repo" log -1 --format=%ct)"
fi
if [ -n "${SOURCE_DATE_EPOCH:-}" ]; then
  export SOURCE_DATE_EPOCH
fi

# The distribution's hardening flags: stack protector, fortified functions (which need the
# preprocessor flags), full RELRO with immediate binding, and position-independent programs.
# Asked from the source folder, so that the file-prefix map names it.
buildflag() { (cd "$repo" && DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get "$1"); }
cppflags="$(buildflag CPPFLAGS)"
cflags="$(buildflag CFLAGS) $cppflags"
cxxflags="$(buildflag CXXFLAGS) $cppflags"
ldflags="$(buildflag LDFLAGS)"

# Tests and benchmarks are not part of the package; leaving them out keeps the build short.
# The flags are given on every run, not only the first, so a folder configured before
# keeps up with them.
cmake -S "$repo" -B "$build" -G Ninja \
  -DCMAKE_BUILD_TYPE=Release -DTOLVAN_GUI=ON -DBUILD_TESTING=OFF -DTOLVAN_BENCH=OFF \
  -DCMAKE_C_FLAGS="$cflags" -DCMAKE_CXX_FLAGS="$cxxflags" \
  -DCMAKE_EXE_LINKER_FLAGS="$ldflags" -DCMAKE_SHARED_LINKER_FLAGS="$ldflags" \
  -DCMAKE_MODULE_LINKER_FLAGS="$ldflags" \
  -DCMAKE_POSITION_INDEPENDENT_CODE=ON
cmake --build "$build"

rm -f "$build"/tolvan_*.deb
(cd "$build" && cpack -G DEB)

shopt -s nullglob
debs=("$build"/tolvan_*.deb)
if [ ${#debs[@]} -ne 1 ]; then
  echo "package.sh: expected one tolvan_*.deb in $build, found ${#debs[@]}" >&2
  exit 1
fi
deb="${debs[0]}"

# A package without the editor would install cleanly and be useless: refuse it here. Without
# the print module it would run, and fail at the first print.
contents="$(dpkg-deb -c "$deb")"
for f in ./usr/bin/tolvan ./usr/bin/tolvanhex ./usr/lib/tolvan/modules/print.so; do
  if ! grep -q " $f\$" <<<"$contents"; then
    echo "package.sh: $deb does not contain $f" >&2
    exit 1
  fi
done

# The linked libraries come from dpkg-shlibdeps, which names only what the binaries really
# load: a library missing here means the editor does not use it (yet), not a broken rule.
named=" $(dpkg-deb -f "$deb" Depends | tr ',|' '\n\n' | awk '{ printf "%s ", $1 }')"
for p in libqt6core6 libqt6gui6 libqt6widgets6 libqt6printsupport6 libfontconfig1 libstdc++6 libacl1 \
  qt6-translations-l10n fonts-dejavu-core fonts-wqy-microhei; do
  if [[ "$named" != *" $p "* ]]; then
    echo "package.sh: warning: Depends does not name $p" >&2
  fi
done

if [[ " $(dpkg-deb -f "$deb" Recommends | tr ',|' '  ') " != *" qt6-wayland "* ]]; then
  echo "package.sh: warning: Recommends does not name qt6-wayland" >&2
fi

dpkg-deb -I "$deb"
echo "$deb"
