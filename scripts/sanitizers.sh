#!/usr/bin/env bash
# Builds the data, sync and assistant libraries with their tests under
# AddressSanitizer and UndefinedBehaviorSanitizer, in a build directory of
# their own, and runs those tests with leak checking on: a leak, a use after
# free or undefined behaviour fails the run. Run it inside a session bus with
# an unlocked keyring, as ./test.sh does.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
ASAN_BUILD_DIR="${ASAN_BUILD_DIR:-$here/build-asan}"
folders=(data sync assistant)

if [ ! -f "$ASAN_BUILD_DIR/build.ninja" ]; then
    cmake -S "$here" -B "$ASAN_BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTARVOLEN_SANITIZE=address,undefined
fi
targets=()
for f in "${folders[@]}"; do targets+=("tests/$f/all"); done
cmake --build "$ASAN_BUILD_DIR" --target "${targets[@]}"

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export QT_QPA_PLATFORM=offscreen
status=0
for f in "${folders[@]}"; do
    ctest --test-dir "$ASAN_BUILD_DIR/tests/$f" --output-on-failure -j "$(( $(nproc) * 2 ))" || status=1
done
exit $status
