#!/usr/bin/env bash
# Builds the package twice, each from a clean clone of the same commit in a folder of its own,
# and checks that the two .deb files are identical byte for byte (cmp). On a difference it says
# which members differ (diffoscope, where installed, says more). The commit is HEAD of this
# repository, or the one given.
#
#   scripts/check-reproducible.sh [COMMIT]
set -euo pipefail

repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
commit="$(git -C "$repo" rev-parse "${1:-HEAD}")"
work="$(mktemp -d "${TMPDIR:-/tmp}/tolvan-repro.XXXXXX")"
trap 'rm -rf "$work"' EXIT

debs=()
for n in 1 2; do
  # Two different paths, so that a build folder's path leaking into the package shows.
  clone="$work/clone-$n/tolvan"
  git clone --quiet --no-local "$repo" "$clone"
  git -C "$clone" checkout --quiet --detach "$commit"
  env -u SOURCE_DATE_EPOCH bash "$clone/scripts/package.sh" >"$work/build-$n.log" 2>&1 || {
    echo "check-reproducible.sh: build $n failed; its log:" >&2
    tail -n 40 "$work/build-$n.log" >&2
    exit 1
  }
  debs+=("$(tail -n 1 "$work/build-$n.log")")
done

if cmp "${debs[0]}" "${debs[1]}"; then
  echo "reproducible: $(basename "${debs[0]}") ($(stat -c %s "${debs[0]}") bytes, sha256 $(sha256sum "${debs[0]}" | cut -d' ' -f1))"
  exit 0
fi
echo "check-reproducible.sh: the two packages differ" >&2
for n in 1 2; do
  mkdir -p "$work/x-$n"
  dpkg-deb -R "${debs[$((n - 1))]}" "$work/x-$n"
done
diff -r "$work/x-1" "$work/x-2" >&2 || true
if command -v diffoscope >/dev/null; then diffoscope "${debs[0]}" "${debs[1]}" >&2 || true; fi
exit 1
