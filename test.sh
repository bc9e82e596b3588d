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
# TARVOLEN_SANITIZERS=1 adds the whole suite again under ASan and UBSan
# (scripts/sanitizers.sh), in build-asan/: off by default, since a cold build
# and run of it alone takes longer than all the rest.
export TARVOLEN_SANITIZERS="${TARVOLEN_SANITIZERS:-0}" SANITIZERS_SCRIPT="$here/scripts/sanitizers.sh"
exec dbus-run-session -- env TARVOLEN_PRIVATE_BUS=1 bash -c '
    echo -n test | gnome-keyring-daemon --unlock --components=secrets >/dev/null 2>&1 || true
    ctest --test-dir "$BUILD_DIR" --output-on-failure -j "$(( $(nproc) * 2 ))"
    status=$?
    if [ "$TARVOLEN_SANITIZERS" = 1 ]; then
        "$SANITIZERS_SCRIPT" || status=1
    fi
    exit $status
'
