#!/usr/bin/env bash
# Installs the Debian packages Kettwerk needs that are not installed yet.
#   install-deps.sh          what building and running the program needs
#   install-deps.sh --test   also what the tests need (virtual X server, xdotool, xprop) and what the package
#                            and its checks need
#   install-deps.sh --package what building the Debian package needs
#   install-deps.sh --windows what building, testing and shipping the Windows program needs (Qt's source
#                            comes from apt-get source, see build-qt-windows.sh)
set -euo pipefail

packages=(cmake ninja-build g++ qt6-base-dev libxkbcommon-dev libxcb1-dev qt6-translations-l10n fonts-dejavu-core fonts-wine librsvg2-bin)
if [[ "${1:-}" == "--package" || "${1:-}" == "--test" ]]; then
    # The package build runs the engine's and the offscreen window suites.
    # And makes the picture of the window for software centres under Xvfb; the metainfo is written for the
    # system's AppStream version.
    packages+=(build-essential debhelper dpkg-dev git googletest libgtest-dev libgmock-dev qt6-base-private-dev
        xvfb openbox xdotool x11-utils imagemagick appstream)
fi
if [[ "${1:-}" == "--windows" || "${1:-}" == "--test" ]]; then
    packages+=(dpkg-dev g++-mingw-w64-x86-64-posix wine64 nsis zip unzip xvfb xauth xdotool x11-utils openbox xclip imagemagick
        tesseract-ocr tesseract-ocr-deu locales
        dbus-daemon shared-mime-info)
fi
if [[ "${1:-}" == "--test" ]]; then
    # appstream-compose reads the scalable icon through librsvg's image loader.
    packages+=(clang-format-19 lintian desktop-file-utils appstream appstream-compose librsvg2-common mmdebstrap)
    packages+=(qt6-base-private-dev googletest libgtest-dev libgmock-dev libx11-dev libxtst-dev valgrind strace xfsprogs e2fsprogs at-spi2-core python3-pyatspi
        x11-xkb-utils orca libfuse3-dev fuse3 sway qt6-wayland)
fi

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done
if ((${#missing[@]} == 0)); then
    exit 0
fi

as_root=()
if [[ "$(id -u)" != 0 ]]; then
    as_root=(sudo)
fi
echo "Installing: ${missing[*]}"
"${as_root[@]}" apt-get update -qq
# Through env: sudo would drop the variable from the environment.
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" </dev/null
