#!/usr/bin/env bash
# Sets up, builds and starts the application.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
export BUILD_DIR="${BUILD_DIR:-$here/build}"
"$here/scripts/setup.sh"
cmake --build "$BUILD_DIR" --target tarvolen
exec "$BUILD_DIR/src/app/tarvolen" "$@"
