#!/usr/bin/env bash
# Sets up, builds everything and runs the whole test suite headless, inside a
# private session bus with an unlocked keyring for the secret-store tests.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
export BUILD_DIR="${BUILD_DIR:-$here/build}"
"$here/scripts/setup.sh"
cmake --build "$BUILD_DIR"
export QT_QPA_PLATFORM=offscreen
# Most tests spend their time waiting (frames, timers, child processes), so
# twice as many run as there are cores.
exec dbus-run-session -- bash -c '
    echo -n test | gnome-keyring-daemon --unlock --components=secrets >/dev/null 2>&1 || true
    ctest --test-dir "$BUILD_DIR" --output-on-failure -j "$(( $(nproc) * 2 ))"
'
