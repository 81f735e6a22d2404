#!/usr/bin/env bash
# Sets up, builds and runs the game. With a display it opens a window; without
# one it runs headless for a number of frames and saves a screenshot.
#   bash tools/run.sh [marlwick2 options]
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target marlwick2

game=build/release/Code/Game/marlwick2
if [ $# -gt 0 ]; then
  exec "$game" "$@"
elif [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$game"
else
  exec "$game" --headless --frames 120 --screenshot screenshot.png
fi
