#!/usr/bin/env bash
# Sets up, builds and starts the game in a window. Extra arguments go to the game
# (try ./run.sh --help).
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release -j"$(nproc)" --target quenmara
exec build/release/quenmara "$@"
