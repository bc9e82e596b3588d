#!/usr/bin/env bash
# Builds everything under AddressSanitizer and UndefinedBehaviorSanitizer, in
# a build directory of its own, and runs the whole test suite there with leak
# checking on: a leak, a use after free or undefined behaviour fails the run.
# Each test reads cmake/ubsan.supp and cmake/lsan.supp (see the README). It
# runs inside a private session bus with an unlocked keyring of its own, as
# ./test.sh does; extra arguments go to ctest (`-L sync`, `-R tst_backup`).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
ASAN_BUILD_DIR="${ASAN_BUILD_DIR:-$here/build-asan}"

if [ "${TARVOLEN_PRIVATE_BUS:-}" != 1 ]; then
    exec dbus-run-session -- env TARVOLEN_PRIVATE_BUS=1 bash -c '
        echo -n test | gnome-keyring-daemon --unlock --components=secrets >/dev/null 2>&1 || true
        exec "$0" "$@"' "${BASH_SOURCE[0]}" "$@"
fi

if [ ! -f "$ASAN_BUILD_DIR/build.ninja" ]; then
    cmake -S "$here" -B "$ASAN_BUILD_DIR" -G Ninja -DTARVOLEN_SANITIZE=address,undefined
fi
cmake --build "$ASAN_BUILD_DIR"

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export QT_QPA_PLATFORM=offscreen
# Instrumented tests wait as the plain ones do: twice as many as cores.
exec ctest --test-dir "$ASAN_BUILD_DIR" --output-on-failure -j "$(( $(nproc) * 2 ))" "$@"
