#!/usr/bin/env bash
# Builds the Debian source package and the binary package kettwerk_<version>_<arch>.deb into build/package (or
# the folder given), with the .changes that lists them, from a copy of the tree (what git tracks, plus new files
# that are not ignored) with Debian's build flags (debian/rules: hardening=+all), stripped, its Depends found by
# dpkg-shlibdeps. Installs what building it needs. Prints the .deb's path last.
#   package.sh [OUTPUT_FOLDER]
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh --package
version="$(dpkg-parsechangelog -S Version)"
out="$(realpath -m "${1:-build/package}")"
rm -rf "$out"
mkdir -p "$out/src/kettwerk-$version"
git ls-files -z --cached --others --exclude-standard | tar --null -T - -cf - | tar -xf - -C "$out/src/kettwerk-$version"
(cd "$out/src/kettwerk-$version" && dpkg-buildpackage -us -uc >"$out/build.log" 2>&1) ||
    { tail -n 40 "$out/build.log"; exit 1; }
find "$out/src" -maxdepth 1 -type f -exec mv -t "$out" {} +
echo "$out/$(cd "$out" && ls kettwerk_"$version"_*.deb)"
