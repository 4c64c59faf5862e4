#!/usr/bin/env bash
# Installs the Debian packages Kettwerk needs that are not installed yet.
#   install-deps.sh          what building and running the program needs
#   install-deps.sh --test   also what the tests need (virtual X server, xdotool, xprop) and what the package
#                            and its checks need
#   install-deps.sh --package what building the Debian package needs
#   install-deps.sh --windows what building, testing and shipping the Windows program needs (Qt's source
#                            comes from apt-get source, see build-qt-windows.sh)
set -euo pipefail

packages=(cmake ninja-build g++ qt6-base-dev libxkbcommon-dev libxcb1-dev libssl-dev zlib1g-dev qt6-translations-l10n fonts-dejavu-core fonts-wine librsvg2-bin)
if [[ "${1:-}" == "--package" || "${1:-}" == "--test" ]]; then
    # The package build runs the engine's and the offscreen window suites.
    # And makes the picture of the window for software centres under Xvfb; the metainfo is written for the
    # system's AppStream version.
    packages+=(build-essential debhelper dpkg-dev git googletest libgtest-dev libgmock-dev qt6-base-private-dev
        xvfb openbox xdotool x11-utils imagemagick appstream)
fi
if [[ "${1:-}" == "--windows" || "${1:-}" == "--test" ]]; then
    packages+=(dpkg-dev g++-mingw-w64-x86-64-posix libz-mingw-w64-dev wine64 nsis zip unzip xvfb xauth xdotool x11-utils openbox xclip imagemagick
        tesseract-ocr tesseract-ocr-deu locales
        dbus-daemon shared-mime-info)
fi
if [[ "${1:-}" == "--test" ]]; then
    # appstream-compose reads the scalable icon through librsvg's image loader.
    packages+=(clang-format-19 lintian desktop-file-utils appstream appstream-compose librsvg2-common mmdebstrap ccache clang-tidy)
    packages+=(qt6-base-private-dev googletest libgtest-dev libgmock-dev libx11-dev libxtst-dev valgrind strace xfsprogs e2fsprogs at-spi2-core python3-pyatspi
        x11-xkb-utils orca libfuse3-dev fuse3 sway qt6-wayland grim)
fi

# Each once, in the order first named.
declare -A named=()
missing=()
for package in "${packages[@]}"; do
    [[ -n "${named[$package]:-}" ]] && continue
    named[$package]=1
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done

# Qt for Windows is built from the source of the host's own qt6-base, which apt finds only with deb-src entries.
qt_source_listed() {
    apt-cache showsrc qt6-base 2>/dev/null |
        grep -qx "Version: $(dpkg-query -W -f='${source:Version}' qt6-base-dev)"
}
qt_source_missing=false
if [[ "${1:-}" == "--windows" || "${1:-}" == "--test" ]] && dpkg-query -W qt6-base-dev >/dev/null 2>&1 &&
    ! qt_source_listed; then
    qt_source_missing=true
fi
if ((${#missing[@]} == 0)) && ! "$qt_source_missing"; then
    exit 0
fi

# Everything that needs root is done here, at once: a later stage (a cold Qt build takes long) would otherwise
# ask for the password again, past sudo's time-out.
as_root=()
if [[ "$(id -u)" != 0 ]]; then
    if ! command -v sudo >/dev/null || ! sudo -v; then
        command="$(realpath "$0") ${1:-}"
        cat >&2 <<EOF

Kettwerk braucht Debian-Pakete, die hier fehlen, und sie zu installieren braucht Administratorrechte (root oder
sudo), die dieses Konto nicht hat. Eine Administratorin oder ein Administrator führt als root aus:
    $command
Es installiert: ${missing[*]:-(nur die Quelltext-Einträge für Qt)}
Danach läuft der Befehl ohne Administratorrechte.

Kettwerk needs Debian packages that are missing here, and installing them needs administrator rights (root or
sudo), which this account does not have. An administrator runs, as root:
    $command
It installs: ${missing[*]:-(only the source entries for Qt)}
After that the command runs without administrator rights.
EOF
        exit 1
    fi
    as_root=(sudo)
fi

if "$qt_source_missing"; then
    "${as_root[@]}" apt-get update -qq  # the lists may only be old, or gone (a root made by mmdebstrap)
fi
if "$qt_source_missing" && ! qt_source_listed; then
    # Every source apt reads, in both of its formats, as deb-src entries of their own.
    deb822=()
    one_line=()
    for file in /etc/apt/sources.list.d/*.sources; do
        [[ -f "$file" && "$file" != */kettwerk-deb-src.sources ]] && deb822+=("$file")
    done
    for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [[ -f "$file" && "$file" != */kettwerk-deb-src.list ]] && one_line+=("$file")
    done
    if ((${#deb822[@]} > 0)); then
        # A blank line after each file: its last stanza ends there.
        for file in "${deb822[@]}"; do
            sed 's/^Types:.*/Types: deb-src/' "$file"
            echo
        done | "${as_root[@]}" tee /etc/apt/sources.list.d/kettwerk-deb-src.sources >/dev/null
    fi
    if ((${#one_line[@]} > 0)) && grep -qh '^deb ' "${one_line[@]}"; then
        sed -n 's/^deb /deb-src /p' "${one_line[@]}" |
            "${as_root[@]}" tee /etc/apt/sources.list.d/kettwerk-deb-src.list >/dev/null
    fi
fi
if ((${#missing[@]} > 0)); then
    echo "Installing: ${missing[*]}"
fi
"${as_root[@]}" apt-get update -qq
if ((${#missing[@]} > 0)); then
    # Through env: sudo would drop the variable from the environment.
    "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" </dev/null
fi
