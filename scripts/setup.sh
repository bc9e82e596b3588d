#!/usr/bin/env bash
# Installs the Debian packages the build, the app and the tests need, then
# configures the one build directory. Safe to run again: it skips what is there.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${BUILD_DIR:-$here/build}"

packages=(
    cmake ninja-build ccache g++ lld pkg-config git
    qt6-base-dev qt6-base-dev-tools qt6-declarative-dev qt6-declarative-dev-tools
    qt6-shadertools-dev qt6-httpserver-dev qt6-websockets-dev qt6-5compat-dev qt6-svg-dev qt6-l10n-tools
    qml6-module-qtquick qml6-module-qtquick-controls qml6-module-qtquick-layouts qml6-module-qtquick-window
    qml6-module-qtqml-workerscript qml6-module-qtqml-models qml6-module-qtquick-shapes
    qml6-module-qtquick-dialogs qml6-module-qtquick-templates qml6-module-qttest qml6-module-qtqml
    qml6-module-qt5compat-graphicaleffects qml6-module-qt-labs-platform qml6-module-qt-labs-folderlistmodel
    postgresql-15 libpq-dev
    qcoro-qt6-dev libssl-dev qtkeychain-qt6-dev libzip-dev libtesseract-dev tesseract-ocr-rus
    fonts-inter fonts-manrope fonts-noto-color-emoji libbenchmark-dev libcanberra-dev sound-theme-freedesktop
    dbus dbus-x11 gnome-keyring libsecret-tools xvfb xauth sqlite3 libgl1-mesa-dri
    libxss-dev libxtst-dev
    dpkg-dev desktop-file-utils appstream pkexec lintian
    qt6-multimedia-dev qt6-translations-l10n pulseaudio qml6-module-qtmultimedia gstreamer1.0-plugins-good fonts-dejavu-core
    qt6-image-formats-plugins
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# npm fetches the pinned packages; some machines ship it inside their own nodejs build.
command -v npm >/dev/null 2>&1 || missing+=(nodejs npm)
if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    SUDO=""
    [ "$(id -u)" -eq 0 ] || SUDO="sudo"
    $SUDO apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

if [ ! -f "$BUILD_DIR/build.ninja" ]; then
    cmake -S "$here" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
