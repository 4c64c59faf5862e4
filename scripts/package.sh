#!/usr/bin/env bash
# Builds the Debian package kettwerk_<version>_<arch>.deb into build/package, from a copy of the tree (what
# git tracks, plus new files that are not ignored) with Debian's build flags (debian/rules: hardening=+all),
# stripped, its Depends found by dpkg-shlibdeps. Installs what building it needs.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh --package
version="$(dpkg-parsechangelog -S Version)"
out="$PWD/build/package"
rm -rf "$out"
mkdir -p "$out/src/kettwerk-$version"
git ls-files -z --cached --others --exclude-standard | tar --null -T - -cf - | tar -xf - -C "$out/src/kettwerk-$version"
(cd "$out/src/kettwerk-$version" && dpkg-buildpackage -b -us -uc >"$out/build.log" 2>&1) ||
    { tail -n 40 "$out/build.log"; exit 1; }
mv "$out"/src/*.deb "$out"/
echo "$out/$(cd "$out" && ls kettwerk_"$version"_*.deb)"
